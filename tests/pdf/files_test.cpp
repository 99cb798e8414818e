// Documents that cannot be read, documents without text, reading from several threads or in the user's
// locale, a read asked to stop, and the tool.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <future>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "pdf/reader_api.h"
#include "pdf/rows.h"
#include "support/locale.h"
#include "support/pdf_writer.h"

using namespace corvane;

namespace {

const QString DIR = QStringLiteral(CORVANE_FIXTURES "/pdf/");

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The message of the PdfError reading the file throws; empty when it reads.
QString failure(const QString& path) {
    try {
        read_rows(path);
    } catch (const PdfError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

TEST(ReadRows, UnreadableDocumentsFailWithAReason) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray good = bytes_of(DIR + "chromium_invoice.pdf");
    ASSERT_FALSE(good.isEmpty());
    write(tmp.filePath("empty.pdf"), {});
    write(tmp.filePath("letter.pdf"), "Dear customer,\nthis is not a PDF.\n");
    write(tmp.filePath("truncated.pdf"), good.left(good.size() / 2));
    write(tmp.filePath("garbage.pdf"), "%PDF-1.7\n" + QByteArray(4000, '\x7f'));
    QDir(tmp.path()).mkdir("folder.pdf");
    // A well-formed document whose page tree is empty.
    QByteArray no_pages = "%PDF-1.4\n";
    const qsizetype catalog = no_pages.size();
    no_pages += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const qsizetype tree = no_pages.size();
    no_pages += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const qsizetype xref = no_pages.size();
    no_pages += QStringLiteral("xref\n0 3\n0000000000 65535 f \n%1 00000 n \n%2 00000 n \n")
                    .arg(catalog, 10, 10, QChar(u'0'))
                    .arg(tree, 10, 10, QChar(u'0'))
                    .toLatin1();
    no_pages += "trailer << /Root 1 0 R /Size 3 >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(tmp.filePath("no_pages.pdf"), no_pages);

    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {tmp.filePath("empty.pdf"), "the file is empty"},
        {tmp.filePath("letter.pdf"), "not a PDF document"},
        {tmp.filePath("truncated.pdf"), "the document is damaged"},
        {tmp.filePath("garbage.pdf"), "the document is damaged"},
        {DIR + "damaged.pdf", "the document is damaged"},
        {DIR + "password.pdf", "the document is protected by a password"},
        {tmp.filePath("missing.pdf"), "the file does not exist"},
        {tmp.filePath("folder.pdf"), "not a file"},
        {tmp.filePath("no_pages.pdf"), "the document has no pages"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(failure(c.path).startsWith(c.reason))
            << c.path.toStdString() << ": " << failure(c.path).toStdString();
}

// Pages may share one content stream: a file of a few MiB could otherwise ask for gigabytes of content.
TEST(ReadRows, ContentSharedByThousandsOfPagesIsRefusedSoon) {
    const int pages = 300;
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> at;
    const auto object = [&](const QByteArray& body) {
        at.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(at.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    const QByteArray content = QByteArray("% filler\n").repeated(120000);  // about 1 MiB
    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(4 + i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    for (int i = 0; i < pages; ++i)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R >>");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qsizetype(at.size()) + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : at) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer << /Root 1 0 R /Size " + QByteArray::number(qsizetype(at.size()) + 1) +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QTemporaryDir tmp;
    write(tmp.filePath("shared.pdf"), pdf);
    EXPECT_TRUE(failure(tmp.filePath("shared.pdf")).startsWith("the document is too large to read"))
        << failure(tmp.filePath("shared.pdf")).toStdString();
}

// Found by fuzzing: a page stream repeating "trailer" with a dictionary that never closes. Poppler rebuilds
// the damaged index by reading on from every trailer to the end of the file: 135 KiB took 13 seconds and
// a MiB 49. Both roads refuse it soon, and an ordinary document with many incremental saves still reads.
TEST(ReadRows, AnIndexRebuiltFromTrailersThatNeverEndIsRefusedSoon) {
    const QByteArray endless =
        "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
        "4 0 obj\n<< >>\nstream\n" +
        QByteArray("q 2 0 0 2 0 0 cm\ntrailer\n<< /Ro0 0 2 0 0 cm\n").repeated(3000) +
        "BT (x) Tj ET\nendstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    QTemporaryDir tmp;
    write(tmp.filePath("endless.pdf"), endless);
    EXPECT_EQ(failure(tmp.filePath("endless.pdf")), "the document is damaged (reading it does not end)");
    try {
        read_rows_from_bytes(endless);
        ADD_FAILURE() << "read from memory";
    } catch (const PdfError& e) {
        EXPECT_EQ(e.message(), "the document is damaged (reading it does not end)");
    }

    // The same page saved again and again: each save adds a trailer that closes at once.
    QByteArray saved = bytes_of(DIR + "qt_invoice.pdf");
    for (int i = 0; i < 3000; ++i) saved += "\ntrailer\n<< /Size 1 >>\n";
    write(tmp.filePath("saved.pdf"), saved);
    EXPECT_EQ(read_rows(tmp.filePath("saved.pdf")), read_rows(DIR + "qt_invoice.pdf"));
}

// The fuzz targets read documents from memory; that road must give what the file gives, rows or reason.
TEST(ReadRows, BytesInMemoryReadAsTheirFile) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray good = bytes_of(DIR + "chromium_invoice.pdf");
    write(tmp.filePath("letter.pdf"), "Dear customer,\nthis is not a PDF.\n");
    write(tmp.filePath("truncated.pdf"), good.left(good.size() / 2));
    write(tmp.filePath("empty.pdf"), {});
    QStringList files = {tmp.filePath("letter.pdf"), tmp.filePath("truncated.pdf"),
                         tmp.filePath("empty.pdf")};
    for (const QString& name : QDir(DIR).entryList({"*.pdf"}, QDir::Files)) files << DIR + name;
    ASSERT_GE(files.size(), 10);
    for (const QString& file : files) {
        const QByteArray bytes = bytes_of(file);
        QString from_memory;
        std::vector<TextRow> rows;
        try {
            rows = read_rows_from_bytes(bytes);
        } catch (const PdfError& e) {
            from_memory = e.message();
        }
        EXPECT_EQ(from_memory, failure(file)) << file.toStdString();
        if (from_memory.isEmpty()) {
            EXPECT_EQ(rows, read_rows(file)) << file.toStdString();
        }
    }
}

TEST(ReadRows, ADocumentWithoutTextGivesNoRows) {
    const auto pages = read_lines(DIR + "image_only.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].empty());
    EXPECT_TRUE(read_rows(DIR + "image_only.pdf").empty());
}

TEST(ReadRows, ThreadsReadDocumentsSideBySide) {
    const QStringList files = {DIR + "qt_invoice.pdf", DIR + "chromium_invoice.pdf",
                               DIR + "cairo_statement.pdf", DIR + "damaged.pdf"};
    std::vector<std::vector<TextRow>> alone;
    std::vector<QString> alone_failures;
    for (const auto& f : files) {
        alone_failures.push_back(failure(f));
        alone.push_back(alone_failures.back().isEmpty() ? read_rows(f) : std::vector<TextRow>{});
    }
    // Every thread reads every file, each starting at a different one.
    std::vector<std::future<bool>> runs;
    for (int t = 0; t < 4; ++t) {
        runs.push_back(std::async(std::launch::async, [&, t] {
            bool same = true;
            for (int round = 0; round < 3; ++round) {
                for (int k = 0; k < files.size(); ++k) {
                    const int i = (k + t) % files.size();
                    const QString why = failure(files[i]);
                    same = same && why == alone_failures[i] &&
                           (!why.isEmpty() || read_rows(files[i]) == alone[i]);
                }
            }
            return same;
        }));
    }
    for (auto& r : runs) EXPECT_TRUE(r.get());
}

// A read asked to stop ends at the next page with its own error, from a file as from memory; unasked, the
// same token reads every page.
TEST(ReadRows, AStopEndsTheDocumentAtThePageWithItsOwnError) {
    QTemporaryDir tmp;
    const QByteArray pdf = test::long_pdf(40, 5);
    write(tmp.filePath("long.pdf"), pdf);
    const std::filesystem::path file = QFile::encodeName(tmp.filePath("long.pdf")).toStdString();
    std::stop_source stop;
    EXPECT_EQ(read_rows_from_bytes(pdf, stop.get_token()).back().page, 40);
    EXPECT_EQ(read_rows(file, stop.get_token()).back().page, 40);
    stop.request_stop();
    EXPECT_THROW(read_rows_from_bytes(pdf, stop.get_token()), ReadStopped);
    EXPECT_THROW(read_rows(file, stop.get_token()), ReadStopped);
}

// The reader module carries each end of a read across as an outcome of its own: a stop asked for in the
// page callback is no failure of the document.
TEST(ReaderModule, CarriesEachEndAcrossAsItsOwnOutcome) {
    const PdfReaderApi* api = corvane_pdf_reader();
    ASSERT_EQ(api->version, PDF_READER_API_VERSION);
    const QByteArray pdf = test::tiny_pdf({"one line"});
    struct Case {
        const char* what;
        QByteArray bytes;
        PageDone page;
        ReadOutcome want;
        const char* error;
    };
    const Case cases[] = {
        {"a document", pdf, [](PageGlyphs&&) {}, ReadOutcome::Read, ""},
        {"no document", "just text", [](PageGlyphs&&) {}, ReadOutcome::PdfError, "not a PDF document"},
        {"a stop", pdf, [](PageGlyphs&&) { throw ReadStopped(); }, ReadOutcome::Stopped, ""},
        {"another failure", pdf, [](PageGlyphs&&) { throw std::runtime_error("out of memory"); },
         ReadOutcome::OtherError, "out of memory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(api->read_bytes(c.bytes, c.page, &error), c.want) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// The window's toolkit turns the user's locale on; a German desktop must read the same text. Lines, not rows:
// their boxes keep the last bits of the numbers read from the file (glyph widths, font matrices), which rows
// mostly lose. The first read is in that locale, so that nothing read once and kept comes from the C locale.
TEST(ReadLines, TheUserLocaleChangesNothing) {
    const QStringList files = {"chromium_invoice.pdf", "pdflatex_table.pdf"};
    std::vector<std::vector<std::vector<TextLine>>> in_comma_locale;
    {
        test::DecimalCommaLocale comma;
        if (!comma.active()) GTEST_SKIP() << comma.reason();
        for (const QString& file : files) in_comma_locale.push_back(read_lines(DIR + file));
    }
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(in_comma_locale[static_cast<size_t>(i)], read_lines(DIR + files[i]))
            << files[i].toStdString();
}

TEST(RowsTool, PrintsRowsAsJsonAndFailsWithAMessage) {
    QProcess tool;
    tool.start(QStringLiteral(CORVANE_ROWS_TOOL), {"--json", DIR + "chromium_invoice.pdf"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    // The reference rows were written by Python's json.dumps: the same text line for line.
    QList<QByteArray> want = bytes_of(DIR + "chromium_invoice.rows.json").split('\n');
    want = want.mid(1, want.size() - 3);  // the rows between the opening and closing lines
    for (auto& w : want)
        if (w.endsWith(',')) w.chop(1);
    QList<QByteArray> got = tool.readAllStandardOutput().split('\n');
    got.removeAll({});
    EXPECT_EQ(got, want);

    tool.start(QStringLiteral(CORVANE_ROWS_TOOL), {DIR + "password.pdf"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(tool.readAllStandardError().contains("password"));
}

// The tool writes a text as Python's json.dumps does with non-ASCII kept: short escapes, other control
// characters as \u00xx, everything else raw UTF-8. A code that names half a surrogate pair gives that half
// alone, which is written as "?"; two halves in a row make their pair.
TEST(RowsTool, WritesEveryCharacterAsPythonsJsonDoes) {
    // One line shown in a font whose codes are their own Unicode values.
    const QByteArray codes =
        "0041 0000 0022 005C 0001 0008 0009 000A 000C 000D 001F 007F D800 0042 DC00 0646 D83D DE00 0043";
    const QByteArray content = "BT /F1 12 Tf 72 700 Td <" + codes + "> Tj ET";
    const QByteArray pdf = test::pdf_of({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /Plain /Encoding /Identity-H /DescendantFonts [6 0 R] "
        "/ToUnicode /Identity-H >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Plain "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 >>",
    });
    QTemporaryDir tmp;
    write(tmp.filePath("controls.pdf"), pdf);
    const QByteArray text = QByteArray(R"("A\u0000\"\\\u0001\b\t\n\f\r\u001f)") + "\x7f" + "?B?" + "ن😀C\"";
    const std::pair<const char*, QByteArray> modes[] = {
        {"--lines", "\"text\": " + text + "}\n"},
        {"--json", "\"cells\": [[72, " + text + "]]}\n"},
    };
    for (const auto& [mode, ending] : modes) {
        QProcess tool;
        tool.start(QStringLiteral(CORVANE_ROWS_TOOL), {mode, tmp.filePath("controls.pdf")});
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << mode << ": " << tool.readAllStandardError().toStdString();
        const QByteArray out = tool.readAllStandardOutput();
        EXPECT_EQ(out.count('\n'), 1) << mode;
        EXPECT_TRUE(out.endsWith(ending)) << mode << ": " << out.toStdString();
    }
}
