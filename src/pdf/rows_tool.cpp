// corvane-rows: shows the text rows (or lines) the parsers would see in a PDF, for writing and checking
// parsers. Usage: corvane-rows [--json | --lines] <file.pdf>
#include <QString>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "common/native_file.h"
#include "common/numbers.h"
#include "pdf/rows.h"

using namespace corvane;

namespace {

void out(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
}

// A JSON string as Python's json.dumps writes it with non-ASCII kept: the short escapes for quote, backslash,
// newline, carriage return, tab, backspace and form feed, other control characters as \u00xx in lower-case
// hex, everything else raw UTF-8. Qt writes a lone surrogate as "?", so the UTF-8 is always valid; the
// replacing handler only makes sure that no text could ever end the tool with an exception.
QString json_string(const QString& s) {
    const nlohmann::json text = s.toStdString();
    return QString::fromStdString(text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int usage() {
    std::fputs(
        "usage: corvane-rows [--json | --lines] <file.pdf>\n"
        "  rows with their page, height and cells; --json: one JSON object per row;\n"
        "  --lines: the text lines before grouping, one JSON object per line\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    binary_stdout();
    QString mode, path;
    for (const std::filesystem::path& arg : native_arguments(argc, argv)) {
        const QString a = shown_path(arg);
        if (a == QLatin1String("--json") || a == QLatin1String("--lines"))
            mode = a;
        else if (a.startsWith(u'-') || !path.isEmpty())
            return usage();
        else
            path = a;
    }
    if (path.isEmpty()) return usage();
    try {
        if (mode == QLatin1String("--lines")) {
            const auto pages = read_lines(path);
            for (size_t p = 0; p < pages.size(); ++p) {
                for (const auto& l : pages[p]) {
                    out(QStringLiteral(
                            "{\"page\": %1, \"x0\": %2, \"y0\": %3, \"x1\": %4, \"y1\": %5, \"text\": %6}\n")
                            .arg(p + 1)
                            .arg(num_text(l.x0), num_text(l.y0), num_text(l.x1), num_text(l.y1),
                                 json_string(l.text)));
                }
            }
            return 0;
        }
        const auto rows = read_rows(path);
        for (const auto& row : rows) {
            if (mode == QLatin1String("--json")) {
                QString cells;
                for (const auto& [x, text] : row.cells) {
                    if (!cells.isEmpty()) cells += QStringLiteral(", ");
                    cells += QStringLiteral("[%1, %2]").arg(x).arg(json_string(text));
                }
                out(QStringLiteral("{\"page\": %1, \"y\": %2, \"cells\": [%3]}\n")
                        .arg(row.page)
                        .arg(num_text(row.y), cells));
            } else {
                QString line = QStringLiteral("%1  %2 ").arg(row.page).arg(row.y, 7, 'f', 2);
                for (const auto& [x, text] : row.cells) line += QStringLiteral(" [%1] %2").arg(x).arg(text);
                out(line + QStringLiteral("\n            %1\n").arg(row.text()));
            }
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "corvane-rows: %s: %s\n", argv[argc - 1], e.what());
        return 1;
    }
    return 0;
}
