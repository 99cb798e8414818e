// The effective commission rate of a row and the alerts raised against the restaurant's contract.
#pragma once

#include <QString>
#include <map>
#include <optional>
#include <utility>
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

// The contract of the given agreed rates (app key -> percent): one entry each, with the built-in label where
// the built-in contract has one.
Contract contract_from(const std::vector<std::pair<QString, double>>& rates);

// Commission with VAT over sales without VAT, in percent, rounded to 2 decimals; absent without sales. A
// total row's rate stands on its months with sales (Row::ratio_basis).
std::optional<double> commission_rate(const Row& row);

// What an alert is about; each kind has its text in the catalogue ("alert_" and the kind).
enum class AlertKind { over_contract, no_sales };

// One alert on a row per app and month, as data: the window, the workbook and the report word it in the
// user's language.
struct Alert {
    AlertKind kind = AlertKind::no_sales;
    QString app;
    QString month;
    std::optional<double> rate = std::nullopt;  // over_contract: the row's commission rate
    std::optional<double> cap = std::nullopt;   // over_contract: the agreed rate
    bool operator==(const Alert&) const = default;
};

// How far, in percentage points, a row's rate may go above the agreed one before it raises an alert: only a
// clear overcharge is worth the owner's attention.
inline constexpr double OVER_CONTRACT_TOLERANCE = 1.0;

// The over-contract alert (beyond OVER_CONTRACT_TOLERANCE) and the no-sales alert of one row, in that
// order; empty when there is nothing to report.
std::vector<Alert> alerts(const Row& row, const Contract& contract);

// The alerts of every row, row by row in the rows' order.
std::vector<Alert> alerts(const std::vector<Row>& rows, const Contract& contract);

}  // namespace corvane
