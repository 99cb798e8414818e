// Keeta commission tax invoices; Keeta's account statements are refused, since they bill nothing new.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

std::vector<Statement> parse_keeta(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
