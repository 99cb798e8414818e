// Writes small workbooks with libxlsxwriter, a real writer, for the tests of the workbook reader.
#pragma once

#include <xlsxwriter.h>

#include <QFile>
#include <QString>
#include <stdexcept>
#include <variant>
#include <vector>

namespace corvane::test {

// A formula with the value a spreadsheet program stored at its last calculation.
struct Formula {
    const char* formula;
    double cached;
};
using BookCell = std::variant<std::monostate, double, bool, QString, Formula>;

struct BookSheet {
    QString title;
    std::vector<std::vector<BookCell>> rows;  // empty cells are left out of the file
};

// In constant-memory mode libxlsxwriter writes its texts as inline strings, otherwise as shared ones.
inline void write_book(const QString& path, const std::vector<BookSheet>& sheets,
                       bool inline_strings = false) {
    lxw_workbook_options options{};
    options.constant_memory = inline_strings ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) throw std::runtime_error("workbook_new_opt failed");
    for (const BookSheet& sheet : sheets) {
        const QByteArray title = sheet.title.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(book, title.constData());
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                const BookCell& cell = sheet.rows[r][c];
                if (const auto* d = std::get_if<double>(&cell))
                    worksheet_write_number(ws, row, col, *d, nullptr);
                if (const auto* b = std::get_if<bool>(&cell))
                    worksheet_write_boolean(ws, row, col, *b, nullptr);
                if (const auto* s = std::get_if<QString>(&cell))
                    worksheet_write_string(ws, row, col, s->toUtf8().constData(), nullptr);
                if (const auto* f = std::get_if<Formula>(&cell))
                    worksheet_write_formula_num(ws, row, col, f->formula, nullptr, f->cached);
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("workbook_close failed");
}

}  // namespace corvane::test
