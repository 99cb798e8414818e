// The Mrsool orders workbook: sales and order counts per branch, read from its details sheet.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"

namespace corvane {

// Reads the workbook at `source`; `shown` becomes the statements' file. Throws Error on any failure.
std::vector<Statement> parse_mrsool_xlsx(const QString& source, const QString& shown);

}  // namespace corvane
