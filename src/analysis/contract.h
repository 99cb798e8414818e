// The effective commission rate of a row and the alerts raised against the restaurant's contract.
#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "analysis/rows.h"

namespace corvane {

struct ContractEntry {
    std::optional<double> commission_rate;  // agreed commission in percent; absent in an empty entry
    QString label;
};
using Contract = std::map<QString, ContractEntry>;

// Keeta's agreed commission: 12 points for the platform and 10 for delivery.
inline constexpr double KEETA_COMMISSION_RATE = 22.0;

// Keeta at KEETA_COMMISSION_RATE; the only built-in agreement.
extern const Contract DEFAULT_CONTRACT;

// Commission with VAT over sales without VAT, in percent, rounded to 2 decimals; absent without sales. A
// total row's rate stands on its months with sales (Row::ratio_basis).
std::optional<double> commission_rate(const Row& row);

// The over-contract alert (beyond one point of tolerance) and the no-sales alert, in Arabic.
std::vector<QString> flags(const Row& row, const Contract& contract);

}  // namespace corvane
