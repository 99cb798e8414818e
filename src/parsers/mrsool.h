// Mrsool tax invoices: fee rows of six SAR amounts whose descriptions stand on the rows around them.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

std::vector<Statement> parse_mrsool(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
