// The Mrsool orders workbook: sales and order counts per branch, read from its details sheet.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "model/statement.h"

namespace corvane {

// Reads the workbook at `source`; `shown` becomes the statements' file. Throws Error on any failure.
std::vector<Statement> parse_mrsool_xlsx(const QString& source, const QString& shown);

// The same for a file named by the system's own bytes, which a QString cannot hold when they are no UTF-8.
std::vector<Statement> parse_mrsool_xlsx(const std::filesystem::path& source, const QString& shown);

}  // namespace corvane
