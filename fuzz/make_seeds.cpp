// Makes the seed corpora of the fuzz targets from the repository's fixtures and samples:
//   make_seeds <repository> <corpus folder>
// pdf: the PDFs as they are; rows: their text lines in the rows target's format; cache: the cache entries
// of their parse results; zip and xlsx: the fixture workbooks as archives and as part lists, and a few
// archives of the kinds owners send; settings: settings files of every shape the loader meets.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>
#include <utility>

#include "common.h"
#include "intake/ingest.h"
#include "pdf/rows.h"
#include "shell/settings.h"

using namespace corvane;

namespace {

constexpr qint64 MAX_SEED = 256 << 10;

QStringList files_below(const QString& root, const QStringList& folders, const QStringList& patterns) {
    QStringList out;
    for (const QString& folder : folders) {
        QDirIterator it(root + u'/' + folder, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (QFileInfo(f).size() <= MAX_SEED) out << f;
        }
    }
    out.sort();
    return out;
}

// A seed's name: its source's path with the folders folded into it.
QString seed_name(const QString& root, const QString& file) {
    return QDir(root).relativeFilePath(file).replace(u'/', u'_');
}

void save(const QString& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    fuzz::write_file(folder + u'/' + name, bytes);
}

QByteArray lines_text(const std::vector<std::vector<TextLine>>& pages) {
    QByteArray out;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const TextLine& l : pages[p]) {
            out += QByteArray::number(static_cast<qulonglong>(p + 1)) + ' ' +
                   QByteArray::number(l.y0, 'g', 17) + '\t' + QByteArray::number(l.x0, 'g', 17) + ' ' +
                   l.text.toUtf8() + '\n';
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds <repository> <corpus folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QStringList sources = {QStringLiteral("tests/fixtures"), QStringLiteral("samples")};

    const QString display = QStringLiteral("/in/2025-03/archive.zip::jahez.pdf");
    const QByteArray header = [&] {
        const QByteArray empty = encode_entry(display, QStringLiteral("[]"), PdfResult{});
        return empty.left(empty.size() - 4 - 1 - 32);
    }();
    int pdfs = 0;
    for (const QString& pdf : files_below(root, sources, {QStringLiteral("*.pdf")})) {
        const QString name = seed_name(root, pdf);
        save(out + "/pdf", name, fuzz::read_file(pdf));
        ++pdfs;
        try {
            save(out + "/rows", name + ".txt", lines_text(read_lines(pdf)));
        } catch (const PdfError&) {
        }
        // Both of the cache target's forms: after the header, and whole; neither with its digest.
        const QByteArray entry = encode_entry(display, QStringLiteral("[]"), parse_pdf(pdf, display));
        save(out + "/cache", name + ".body", '\0' + entry.mid(header.size()).chopped(32));
        save(out + "/cache", name + ".whole", '\1' + entry.chopped(32));
    }

    // Pages whose content is large in the ways that cost our interpreter and layout: glyphs without end on
    // one line, tens of thousands of lines, deep arrays and saved states, numbers at the edge of a double.
    const std::pair<const char*, QByteArray> contents[] = {
        {"long-line", "BT /F1 12 Tf 10 700 Td {{R20000:(x) Tj }}ET"},
        {"many-lines", "BT /F1 10 Tf {{R5000:1 0 0 1 10 $i Tm (row $i 12.50) Tj }}ET"},
        {"many-boxes", "BT /F1 8 Tf {{R3000:1 0 0 1 $i $i Tm (b$i) Tj }}ET"},
        {"deep-arrays", "BT /F1 12 Tf {{R100000:[}}(x) TJ ET"},
        {"saved-states", "{{R3000:q 2 0 0 2 0 0 cm }}BT /F1 12 Tf (x) Tj ET"},
        {"huge-numbers", "BT /F1 1e308 Tf 1e308 0 0 1e308 -1e308 1e308 Tm 1e308 Tc 1e308 Tz (xy) Tj ET"},
    };
    for (const auto& [name, content] : contents) {
        const QByteArray pdf =
            "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
            "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
            "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>\nendobj\n"
            "4 0 obj\n<< >>\nstream\n" +
            content +
            "\nendstream\nendobj\n"
            "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
            "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
        save(out + "/pdf", QStringLiteral("grown-%1.pdf").arg(QLatin1String(name)), pdf);
    }

    QByteArray sheet_parts;
    for (const QString& book : files_below(root, sources, {QStringLiteral("*.xlsx")})) {
        const QString name = seed_name(root, book);
        const QByteArray parts = fuzz::describe_archive(book);
        save(out + "/xlsx", name, fuzz::read_file(book));
        save(out + "/xlsx", name + ".parts", parts);
        save(out + "/zip", name, fuzz::read_file(book));
        if (parts.contains("</sheetData>")) sheet_parts = parts;
    }
    // The same workbook grown in the ways hostile ones grow: a wide row, many rows, a cell at the far
    // corner, rows numbered one by one, deep nesting.
    const std::pair<const char*, QByteArray> grown[] = {
        {"wide", "<row>{{R20000:<c><v>1</v></c>}}</row>"},
        {"tall", "{{R50000:<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>}}"},
        {"corner", "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"},
        {"numbered", "{{R100000:<row r=\"$i\"><c r=\"C$i\"><v>$i</v></c></row>}}"},
        {"deep", "<row><c><v>{{R200000:<x>}}</v></c></row>"},
    };
    for (const auto& [name, rows] : grown) {
        if (sheet_parts.isEmpty()) break;
        QByteArray parts = sheet_parts;
        parts.replace("</sheetData>", rows + "</sheetData>");
        save(out + "/xlsx", QStringLiteral("grown-%1.parts").arg(QLatin1String(name)), parts);
    }

    // What owners send in archives: invoices in month folders, a workbook, folders, a member that needs a
    // password, names that climb out of the archive, and archives of many members.
    const QByteArray mixed =
        "@@ d 2025-03/jahez-2503001234.pdf\n%PDF-1.4\n%%EOF\n"
        "@@ s 2025-03/Mrsool_Orders_2025-03.xlsx\nPK\n"
        "@@ / 2025-04/\n"
        "@@ d ../../escape.pdf\n%PDF-1.7\n"
        "@@ d \xd9\x81\xd8\xa7\xd8\xaa\xd9\x88\xd8\xb1\xd8\xa9.PDF\n%PDF-1.4\n"
        "@@ b notes.txt\nhello\n"
        "@@ e locked.pdf\n%PDF-1.4\n";
    save(out + "/zip", "mixed.parts", mixed);
    save(out + "/zip", "many.parts", "{{R20000:@@ s $i.txt\nx\n}}");
    save(out + "/zip", "many-pdfs.parts", "{{R300:@@ s $i.pdf\n%PDF\n}}");
    save(out + "/zip", "large.parts", "@@ d big.pdf\n%PDF-1.4\n{{R4000000:0}}");
    const QString raw = fuzz::scratch() + "/mixed.zip";
    if (fuzz::write_input_archive(raw, mixed)) save(out + "/zip", "mixed.zip", fuzz::read_file(raw));

    const char* const settings[] = {
        R"({"language": "ar", "theme": "dark", "last_dir": "/home/owner", "keeta_cap": 25, "branch_rules": []})",
        R"({"zeta": {"x": [1, 2]}, "theme": "light", "alpha": true, "keeta_cap": 25})",
        R"({"branch_rules": [{"pattern": "Olaya", "branch": "العليا"}], "keeta_cap": 1e308, "language": null})",
        R"({"language": "en", "theme": )",
        R"([{"language": "en"}])",
        R"({"language": "\ud800", "last_dir": "\u0000"})",
        R"({"deep": {{R100000:[}}1{{R100000:]}}})",
        R"({"list": [{{R200000:1,}}1]})",
    };
    int i = 0;
    for (const char* s : settings) save(out + "/settings", QStringLiteral("seed-%1.json").arg(i++), s);
    Settings defaults(fuzz::scratch() + "/settings.json");
    defaults.save();
    save(out + "/settings", "defaults.json", fuzz::read_file(fuzz::scratch() + "/settings.json"));

    std::printf("seeds from %d PDFs\n", pdfs);
    return pdfs > 0 ? 0 : 1;
}
