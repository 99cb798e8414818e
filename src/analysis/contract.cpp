/*
 * Measures the commission that a row really paid and holds it against the agreed rates.
 * contract_from turns agreed rates into a Contract; alerts looks up the row's app there and
 * compares its rate with what commission_rate gives. An app without an entry can still raise the
 * no-sales alert.
 */
#include "analysis/contract.h"

#include "common/numbers.h"

namespace corvane {

namespace {

// The contract table keeps a label with each agreement as data; no screen shows it.
const QString KEETA_CONTRACT_LABEL = QStringLiteral("عقد كيتا: 22% (12 منصة + 10 توصيل)");

}  // namespace

const Contract DEFAULT_CONTRACT = {
    {QStringLiteral("keeta"), {KEETA_COMMISSION_RATE, KEETA_CONTRACT_LABEL}},
};

// An app given twice keeps its last rate, and an app not given has no entry, even one with a
// built-in agreement.
Contract contract_from(const std::vector<std::pair<QString, double>>& rates) {
    Contract out;
    for (const auto& [app, rate] : rates) {
        const auto built_in = DEFAULT_CONTRACT.find(app);
        out[app] = {rate, built_in != DEFAULT_CONTRACT.end() ? built_in->second.label : QString()};
    }
    return out;
}

std::optional<double> commission_rate(const Row& row) {
    if (!row.sales_inc || *row.sales_inc == 0.0) return std::nullopt;
    const double commission_inc = row.ratio_line(QStringLiteral("commission")) * (1 + VAT_RATE);
    // Sales of 115 are 100 without VAT, so a commission of 20 becomes 23 with VAT and the rate is
    // 23.0; against an agreed 22 that only equals the limit of 23 and raises nothing.
    return round_to(commission_inc * 100 / (*row.sales_inc / (1 + VAT_RATE)), 2);
}

std::vector<Alert> alerts(const Row& row, const Contract& contract) {
    std::vector<Alert> out;
    const auto entry = contract.find(row.app);
    const auto rate = commission_rate(row);
    if (entry != contract.end() && entry->second.commission_rate && rate &&
        *rate > *entry->second.commission_rate + OVER_CONTRACT_TOLERANCE) {
        out.push_back({AlertKind::over_contract, row.app, row.month, rate, entry->second.commission_rate});
    }
    if (!row.sales_inc && row.total_ex() > 0) out.push_back({AlertKind::no_sales, row.app, row.month});
    return out;
}

std::vector<Alert> alerts(const std::vector<Row>& rows, const Contract& contract) {
    std::vector<Alert> out;
    for (const Row& row : rows)
        for (Alert& alert : alerts(row, contract)) out.push_back(std::move(alert));
    return out;
}

}  // namespace corvane
