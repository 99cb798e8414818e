// Builds text rows in code: each text is one row, its cells split at " | ", left edges 100 apart,
// rows 20 units apart from the top of page 1.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "pdf/rows.h"

namespace corvane::test {

inline std::vector<TextRow> make_rows(const QStringList& texts, int page = 1) {
    std::vector<TextRow> rows;
    double y = 800;
    for (const QString& text : texts) {
        TextRow row;
        row.page = page;
        row.y = y;
        int x = 40;
        for (const QString& cell : text.split(QStringLiteral(" | "))) {
            row.cells.emplace_back(x, cell);
            x += 100;
        }
        rows.push_back(std::move(row));
        y -= 20;
    }
    return rows;
}

}  // namespace corvane::test
