// HungerStation advertising invoices (promoted places): one child per promoted branch.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

// Never refuses: what the invoice does not show stays empty or absent.
Statement parse_hs_ads(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
