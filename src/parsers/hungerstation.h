// HungerStation commission tax invoices: the brand's invoice page, one invoice page per branch with its
// credit sales on the page after, and the charges that no branch page accounts for. Advertising
// invoices are handed to parse_hs_ads.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

// The category of a fee label by its keywords ("free delivery", "bank fee", "commission" …, in any
// case); "other" when none is found.
QString hs_category(const QString& label);

// Adds the fee lines of one page to the statement: each amount row (quantity, rate, amount) takes its
// label from the fee words on up to three rows above it.
void hs_lines(const std::vector<TextRow>& rows, Statement& statement);

std::vector<Statement> parse_hs(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
