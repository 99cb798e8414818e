#include "analysis/contract.h"

#include "common/numbers.h"

namespace corvane {

namespace {

// Texts that analysis keeps in its data, not display texts: the contract table holds its label (shown
// nowhere), and flags() returns its alerts, which the notes tab, the workbook and the report show as they
// are, in Arabic whatever the interface language.
const QString KEETA_CONTRACT_LABEL = QStringLiteral("عقد كيتا: 22% (12 منصة + 10 توصيل)");
// %1 is the row's rate, %2 the agreed one.
const QString OVER_CONTRACT_ALERT = QStringLiteral("عمولة أعلى من العقد (%1% > %2%)");
const QString NO_SALES_ALERT = QStringLiteral("لا توجد مبيعات في المستندات");

// How far, in percentage points, a row's rate may go above the agreed one before it raises an alert: only a
// clear overcharge is worth the owner's attention.
constexpr double OVER_CONTRACT_TOLERANCE = 1.0;

}  // namespace

const Contract DEFAULT_CONTRACT = {
    {QStringLiteral("keeta"), {KEETA_COMMISSION_RATE, KEETA_CONTRACT_LABEL}},
};

std::optional<double> commission_rate(const Row& row) {
    if (!row.sales_inc || *row.sales_inc == 0.0) return std::nullopt;
    const double commission_inc = row.ratio_line(QStringLiteral("commission")) * (1 + VAT_RATE);
    return round_to(commission_inc * 100 / (*row.sales_inc / (1 + VAT_RATE)), 2);
}

std::vector<QString> flags(const Row& row, const Contract& contract) {
    std::vector<QString> out;
    const auto entry = contract.find(row.app);
    const auto rate = commission_rate(row);
    if (entry != contract.end() && entry->second.commission_rate && rate &&
        *rate > *entry->second.commission_rate + OVER_CONTRACT_TOLERANCE) {
        out.push_back(OVER_CONTRACT_ALERT.arg(num_text(*rate), num_text(*entry->second.commission_rate)));
    }
    if (!row.sales_inc && row.total_ex() > 0) out.push_back(NO_SALES_ALERT);
    return out;
}

}  // namespace corvane
