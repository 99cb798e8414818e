#include "analysis/contract.h"

#include "common/numbers.h"

namespace corvane {

const Contract& DEFAULT_CONTRACT() {
    static const Contract contract = {
        {QStringLiteral("keeta"), {22.0, QStringLiteral("عقد كيتا: 22% (12 منصة + 10 توصيل)")}},
    };
    return contract;
}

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
        *rate > *entry->second.commission_rate + 1.0) {
        out.push_back(QStringLiteral("عمولة أعلى من العقد (") + num_text(*rate) + QStringLiteral("% > ") +
                      num_text(*entry->second.commission_rate) + QStringLiteral("%)"));
    }
    if (!row.sales_inc && row.total_ex() > 0) out.push_back(QStringLiteral("لا توجد مبيعات في المستندات"));
    return out;
}

}  // namespace corvane
