// Ninja tax invoices: one row per charge, with the restaurant's sales and order count among the charges.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

std::vector<Statement> parse_ninja(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
