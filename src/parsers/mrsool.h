// Mrsool tax invoices: fee rows of six SAR amounts whose descriptions stand on the rows around them.
#pragma once

#include <QString>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

// A category and its keyword groups: a group matches when all its words are found in a fee's description.
struct MrsoolRule {
    QString category;
    std::vector<std::vector<QString>> groups;
};

// Tried in order; the first rule with a matching group files the fee.
const std::vector<MrsoolRule>& MRSOOL_RULES();

std::vector<Statement> parse_mrsool(const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
