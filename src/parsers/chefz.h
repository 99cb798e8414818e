// Chefz commission tax invoices.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

std::vector<Statement> parse_chefz(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
