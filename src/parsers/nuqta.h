// Nuqta payout reports (period, sales, deductions and a table by branch) and Nuqta tax invoices (the fees
// of a half or whole month, whose period only the month folder and the file name tell).
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

// A payout report (it holds "Nugttah fees:") by parse_nuqta_payout, any other document by
// parse_nuqta_invoice.
std::vector<Statement> parse_nuqta(const std::vector<TextRow>& rows, const QString& path);

std::vector<Statement> parse_nuqta_payout(const std::vector<TextRow>& rows, const QString& path);

std::vector<Statement> parse_nuqta_invoice(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
