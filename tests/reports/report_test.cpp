// The PDF report, read back with our own PDF reader: page size, texts and direction in each language, the
// tables' figures, the alerts, and writes that fail without leaving a file behind.
#include "reports/report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "common/error.h"
#include "parsers/apps.h"
#include "pdf/rows.h"
#include "reports/report_loader.h"
#include "reports/workbook.h"
#include "shell/build_info.h"
#include "shell/i18n.h"
#include "support/platform.h"
#include "support/print.h"

using namespace corvane;

namespace {

// The report needs a GUI application, as in the window. Never destroyed: at exit Qt's own globals may already
// be gone, and tearing the application down after them crashes the test binary on its way out.
void gui() {
    static int argc = 1;
    static char name[] = "report_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

Statement invoice(const QString& app, double commission, double vat, std::optional<double> sales) {
    Statement st;
    st.app = app;
    st.kind = "invoice";
    st.month = "2025-03";
    st.file = "/in/2025-03/" + app + ".pdf";
    st.branch = "Olaya";  // a branch never shows in the report
    st.add("Commission", "commission", commission);
    st.vat = vat;
    st.sales_inc = sales;
    return st;
}

// Jahez: commission 100.00 shows as 115.00; payment fees of 10.0049 show as 11.51 (11.50 if rounded before
// the VAT); the recorded VAT makes the total 126.50, not the cells' 126.51; its commission rate is 13.22%
// (computed, it lands just below 13.225). Keeta charges 34.5% against a contract of 22% (VAT of 40.00
// recorded); The Chefz has no sales. Two alerts in 2025-03, of two apps: one row can't raise both, since one
// needs sales and the other their absence.
std::vector<Statement> march() {
    Statement jahez = invoice("jahez", 100.0, 16.5, 1000.0);
    jahez.add("Card fees", "payment_fees", 10.0049);
    return {jahez, invoice("keeta", 300.0, 40.0, 1150.0), invoice("chefz", 50.0, 7.5, std::nullopt)};
}

// Every app in every month of a year, with figures in the millions: a report of three pages or more.
std::vector<Statement> year() {
    std::vector<Statement> out;
    for (int month = 1; month <= 12; ++month)
        for (const App& app : apps()) {
            Statement st = invoice(app.key, 123456.78, 18518.52, 1234567.89);
            st.month = QString("2025-%1").arg(month, 2, 10, QChar('0'));
            st.add("Delivery", "delivery_offer", 54321.0);
            st.add("Refund", "other", -9876.54);
            out.push_back(st);
        }
    return out;
}

const QString JAHEZ_FIGURES = "2025-03 1,000.00 115.00 0.00 11.51 0.00 0.00 126.50 12.65% 13.22% 87.35";

// Qt writes Arabic as presentation forms in logical order and its blanks as tabs: NFKC and single blanks make
// a row comparable with the catalogue, without the left-to-right marks in front of numbers should a reader
// return them. Cells are joined by a blank, as narrow columns may share one.
QString plain(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC).remove(QChar(0x200E)).simplified();
}

QString words(const TextRow& row) {
    QStringList texts;
    for (const auto& cell : row.cells) texts << cell.second;
    return plain(texts.join(u' '));
}

std::vector<QString> all_words(const std::vector<TextRow>& rows) {
    std::vector<QString> out;
    for (const TextRow& row : rows) out.push_back(words(row));
    return out;
}

// The rows after the first row that reads `heading`, up to the row that reads `until` (or the end).
std::vector<QString> section(const std::vector<QString>& rows, const QString& heading,
                             const QString& until = {}) {
    auto from = std::find(rows.begin(), rows.end(), plain(heading));
    if (from == rows.end()) return {};
    auto to = until.isEmpty() ? rows.end() : std::find(from + 1, rows.end(), plain(until));
    return {from + 1, to};
}

std::vector<QString> starting_with(const std::vector<QString>& rows, const QStringList& prefixes) {
    std::vector<QString> out;
    for (const QString& row : rows)
        if (std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const QString& p) { return row.startsWith(p + ' '); }))
            out.push_back(row);
    return out;
}

// The characters of the rows but blanks, sorted: a table's header wraps its texts over several rows, and
// within words too ("(compensation/" "penalties)").
QString sorted_letters(const std::vector<QString>& rows) {
    QString out;
    for (const QString& row : rows) out += QString(row).remove(u' ');
    std::sort(out.begin(), out.end());
    return out;
}

// The catalogue keys of a table's headings.
QStringList header_keys(bool with_month) {
    QStringList keys = {"app", "month", "sales",     "commission", "delivery_offer", "payment_fees",
                        "ads", "other", "total_ded", "ded_pct",    "comm_rate",      "net100"};
    if (!with_month) keys.removeOne("month");
    return keys;
}

QString header_letters(bool with_month) {
    std::vector<QString> texts;
    for (const QString& key : header_keys(with_month)) texts.push_back(plain(tr(key)));
    return sorted_letters(texts);
}

// The words of a text. A line may break after a slash, and Qt writes an Arabic parenthesis as its mirror
// image: slashes separate words, and parentheses count for nothing.
QStringList tokens(const QString& text) {
    static const QRegularExpression separators("[\\s/]+");
    return plain(text).remove(QRegularExpression("[()]")).split(separators, Qt::SkipEmptyParts);
}

class Report : public ::testing::Test {
  protected:
    void SetUp() override {
        gui();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { set_lang("ar"); }

    // Writes the report in the language and reads it back. CORVANE_REPORT_DIR keeps the reports there, for a
    // look at them.
    std::vector<TextRow> write(const QString& language, const std::vector<Statement>& statements,
                               const QString& name) {
        set_lang(language);
        const QString kept = qEnvironmentVariable("CORVANE_REPORT_DIR");
        path_ = QDir(kept.isEmpty() ? dir_.path() : kept).filePath(name + "-" + language + ".pdf");
        EXPECT_EQ(to_pdf(path_, statements, DEFAULT_CONTRACT), path_);
        return read_rows(path_);
    }

    // Expects `to_pdf` to refuse the path with its reason, and nothing new below the test's folder.
    void expect_refused(const QString& path) {
        const QStringList before = entries();
        try {
            to_pdf(path, march(), DEFAULT_CONTRACT);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            const QString prefix = "cannot write " + path + ": ";
            EXPECT_TRUE(e.message().startsWith(prefix) && e.message().size() > prefix.size())
                << e.message().toStdString();
        }
        EXPECT_EQ(entries(), before);
    }

    QStringList entries() const {
        QStringList out;
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next();
        out.sort();
        return out;
    }

    QTemporaryDir dir_;
    QString path_;
};

}  // namespace

TEST_F(Report, ReadsRightToLeftInArabicAndLeftToRightOtherwise) {
    struct Case {
        const char* language;
        const char* publisher;
        const char* other_publisher;
        bool right_to_left;
    };
    for (const Case& c :
         {Case{"ar", PUBLISHER, PUBLISHER_EN, true}, Case{"en", PUBLISHER_EN, PUBLISHER, false},
          Case{"fr", PUBLISHER_EN, PUBLISHER, false}}) {
        SCOPED_TRACE(c.language);
        const std::vector<TextRow> rows = write(c.language, march(), "march");
        ASSERT_GE(rows.size(), 3u);

        const auto pages = page_sizes(path_);
        ASSERT_FALSE(pages.empty());
        for (const PageSize& page : pages) {
            EXPECT_NEAR(page.width, 842, 1);
            EXPECT_NEAR(page.height, 595, 1);
        }

        EXPECT_EQ(words(rows[0]), plain(tr("report_title")));
        // The publisher's name opens its cell in either direction; the product and version follow it.
        const QString publisher = QString::fromUtf8(c.publisher);
        EXPECT_TRUE(std::any_of(rows[1].cells.begin(), rows[1].cells.end(), [&](const auto& cell) {
            return plain(cell.second).startsWith(publisher);
        })) << words(rows[1]).toStdString();
        EXPECT_TRUE(words(rows[1]).contains("Corvane 1.0.0"));
        EXPECT_FALSE(words(rows[1]).contains(QString::fromUtf8(c.other_publisher)));

        // Title and headings stand against the right margin in Arabic, against the left one otherwise.
        const auto heading = std::find_if(
            rows.begin(), rows.end(), [](const TextRow& r) { return words(r) == plain(tr("tab_monthly")); });
        ASSERT_NE(heading, rows.end());
        for (const TextRow* row : {&rows[0], &*heading}) {
            if (c.right_to_left)
                EXPECT_GT(row->cells.front().first, pages[0].width / 2) << words(*row).toStdString();
            else
                EXPECT_LT(row->cells.front().first, pages[0].width / 4) << words(*row).toStdString();
        }

        // The tables run in the report's direction too: the app's column stands at the right in Arabic.
        const auto jahez = std::find_if(heading, rows.end(), [](const TextRow& r) {
            return words(r).startsWith(plain(app_name("jahez")) + ' ') ||
                   words(r).endsWith(' ' + plain(app_name("jahez")));
        });
        ASSERT_NE(jahez, rows.end());
        QStringList cells = (app_name("jahez") + ' ' + JAHEZ_FIGURES).split(u' ');
        if (c.right_to_left) std::reverse(cells.begin(), cells.end());
        EXPECT_EQ(words(*jahez), plain(cells.join(u' ')));
        const auto& app = c.right_to_left ? jahez->cells.back() : jahez->cells.front();
        EXPECT_EQ(plain(app.second), plain(app_name("jahez")));
    }
}

// A credit above the fees makes every figure of the Ninja row negative but the sales and the commission.
// Right to left, a minus sign and a month after Arabic letters move unless they are kept left to right.
TEST_F(Report, KeepsSignsInFrontAndMonthsInOrderInEveryLanguage) {
    Statement ninja = invoice("ninja", 100.0, 15.0, 1000.0);
    ninja.add("Refund", "other", -200.0);
    std::vector<Statement> statements = march();
    statements.push_back(ninja);
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        const auto rows = all_words(write(language, statements, "credit"));
        for (const auto& table : {section(rows, tr("tab_summary"), tr("tab_monthly")),
                                  section(rows, tr("tab_monthly"), tr("flags"))}) {
            const auto found = std::find_if(table.begin(), table.end(), [](const QString& row) {
                return row.contains(plain(app_name("ninja")));
            });
            ASSERT_NE(found, table.end());
            const QStringList figures = found->split(u' ');
            for (const char* figure : {"-230.00", "-85.00", "-8.50%", "108.50"})
                EXPECT_TRUE(figures.contains(figure)) << figure << " in " << found->toStdString();
        }
        const auto alerts = section(rows, tr("flags"));
        ASSERT_EQ(alerts.size(), 2u);
        for (const QString& alert : alerts)
            EXPECT_TRUE(alert.contains("2025-03") && !alert.contains("03-2025")) << alert.toStdString();
    }
}

// Qt puts 2 cm of its own inside the writer's margins unless the document has the writer's page: the text
// must reach within 15 mm of the top and of the side it starts from, and stay inside the 12 mm margins.
TEST_F(Report, KeepsTwelveMillimetreMargins) {
    constexpr double MM = 72 / 25.4;
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        write(language, march(), "margins");
        const auto pages = read_lines(path_);
        ASSERT_FALSE(pages.empty());
        double left = 1e9, right = 0, top = 0, bottom = 1e9;
        for (const TextLine& line : pages[0]) {
            left = std::min(left, line.x0);
            right = std::max(right, line.x1);
            bottom = std::min(bottom, line.y0);
            top = std::max(top, line.y1);
        }
        const double width = 297 * MM, height = 210 * MM;
        EXPECT_GT(left, 11 * MM);
        EXPECT_LT(right, width - 11 * MM);
        EXPECT_GT(bottom, 11 * MM);
        EXPECT_LT(top, height - 11 * MM);
        EXPECT_GT(top, height - 15 * MM);
        if (QString(language) == "ar")
            EXPECT_GT(right, width - 15 * MM);
        else
            EXPECT_LT(left, 15 * MM);
    }
}

TEST_F(Report, ShowsTotalsMonthsAndAlerts) {
    {
        QFile old(QDir(dir_.path()).filePath("march-en.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older report");
    }
    const auto rows = all_words(write("en", march(), "march"));
    EXPECT_EQ(rows[2], plain(tr("vat_note")));

    const QStringList apps = {"Jahez", "Keeta", "The Chefz"};
    // Under the summary, a line says that its percentages stand on the months with sales.
    EXPECT_EQ(section(rows, "Summary", "Monthly").back(),
              "The summary's percentages cover only the months with sales.");
    EXPECT_EQ(starting_with(section(rows, "Summary", "Monthly"), apps),
              (std::vector<QString>{
                  "Keeta 1,150.00 345.00 0.00 0.00 0.00 0.00 340.00 29.57% 34.50% 70.43",
                  "Jahez 1,000.00 115.00 0.00 11.51 0.00 0.00 126.50 12.65% 13.22% 87.35",
                  "The Chefz — 57.50 0.00 0.00 0.00 0.00 57.50 — — —",
              }));
    EXPECT_EQ(starting_with(section(rows, "Monthly", "Alerts"), apps),
              (std::vector<QString>{
                  "The Chefz 2025-03 — 57.50 0.00 0.00 0.00 0.00 57.50 — — —",
                  "Jahez " + JAHEZ_FIGURES,
                  "Keeta 2025-03 1,150.00 345.00 0.00 0.00 0.00 0.00 340.00 29.57% 34.50% 70.43",
              }));

    // One item per alert, in row order, each opening with the app and the month, in the report's language.
    const auto alerts = section(rows, "Alerts");
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(alerts[0].startsWith("The Chefz 2025-03: ")) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains("No sales in the documents")) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[1].startsWith("Keeta 2025-03: ")) << alerts[1].toStdString();
    EXPECT_TRUE(alerts[1].contains("34.5")) << alerts[1].toStdString();

    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              QStringList{"march-en.pdf"});  // replaced, no part left
}

TEST_F(Report, WithoutAlertsEndsAfterTheMonthlyTable) {
    const auto rows = all_words(write("en", {march()[0]}, "jahez"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "Jahez " + JAHEZ_FIGURES);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Alerts"), 0);
}

// A year of every app fills several pages: each page begins with the monthly table's headings, every word of
// them whole, and every row holds its app's name whole (Qt breaks a word that does not fit its column).
TEST_F(Report, RepeatsTheHeadingsOnEveryPageAndBreaksNoWord) {
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        const std::vector<TextRow> rows = write(language, year(), "year");
        ASSERT_FALSE(rows.empty());
        const int pages = rows.back().page;
        EXPECT_GE(pages, 3);
        QStringList heading;
        for (const QString& key : header_keys(true)) heading << tokens(tr(key));
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            QStringList on_page;
            const TextRow* first = nullptr;
            for (const TextRow& row : rows) {
                if (row.page != page) continue;
                if (!first) first = &row;
                on_page << tokens(words(row));
            }
            ASSERT_NE(first, nullptr);
            if (page > 1) {
                EXPECT_TRUE(tokens(words(*first)).contains(plain(tr("app")))) << words(*first).toStdString();
            }
            for (const QString& word : heading) EXPECT_TRUE(on_page.contains(word)) << word.toStdString();
        }
        const bool arabic = QString(language) == "ar";
        int months = 0;
        for (const TextRow& row : rows) {
            const QString text = words(row);
            if (!text.contains("2025-")) continue;
            ++months;
            EXPECT_TRUE(std::any_of(apps().begin(), apps().end(), [&](const App& app) {
                const QString name = plain(app_name(app.key));
                return arabic ? text.endsWith(' ' + name) : text.startsWith(name + ' ');
            })) << text.toStdString();
        }
        EXPECT_EQ(months, 12 * static_cast<int>(apps().size()));
    }
}

TEST_F(Report, AnEmptyListGivesTheHeadAndTwoHeaderRows) {
    const auto rows = all_words(write("en", {}, "empty"));
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], "Delivery apps commission report");
    EXPECT_EQ(rows[1], QString::fromUtf8(PUBLISHER_EN) + " — Generated by Corvane 1.0.0");
    EXPECT_EQ(rows[2], plain(tr("vat_note")));
    EXPECT_EQ(rows[3], "Summary");
    EXPECT_EQ(sorted_letters(section(rows, "Summary", tr("report_months_note"))), header_letters(false));
    EXPECT_TRUE(section(rows, tr("report_months_note"), "Monthly").empty());
    EXPECT_EQ(sorted_letters(section(rows, "Monthly")), header_letters(true));
}

// The command line replaces a PDF only when it is a report of ours, since another may be an invoice named by
// swapped arguments: a report must be known again from its first bytes, and no other PDF pass for one.
TEST_F(Report, IsKnownFromItsFirstBytes) {
    const auto head = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(REPORT_HEAD_BYTES) : QByteArray();
    };
    for (const char* language : {"ar", "en"}) {
        write(language, march(), "own");
        EXPECT_TRUE(is_report(head(path_))) << language;
        EXPECT_FALSE(is_report(head(path_).mid(1))) << "not a PDF";
    }
    for (const char* other : {"qt_invoice.pdf", "reportlab_invoice.pdf", "chromium_invoice.pdf"})
        EXPECT_FALSE(is_report(head(QStringLiteral(CORVANE_FIXTURES "/pdf/") + other))) << other;
    EXPECT_FALSE(is_report("%PDF-1.4 Corvane"));
}

TEST_F(Report, AWriteThatFailsThrowsAndLeavesNoFile) {
    const QDir dir(dir_.path());
    ASSERT_TRUE(dir.mkdir("folder"));
    {
        QFile file(dir.filePath("file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString path;
        const char* why;
    };
    const Case cases[] = {
        {dir.filePath("missing/report.pdf"), "the folder does not exist"},
        {dir.filePath("file/report.pdf"), "the folder is a file"},
        {dir.filePath("folder"), "the target is a folder: the finished report cannot take its place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        expect_refused(c.path);
    }
}

TEST_F(Report, AReadOnlyFolderThrowsAndLeavesNoFile) {
#ifdef _WIN32
    POSIX_ONLY("permission bits (a folder's read-only mark stops no writer on Windows)");
#endif
    const QString locked = QDir(dir_.path()).filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFileInfo(locked).isWritable();
    if (!writable) expect_refused(locked + "/report.pdf");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable) GTEST_SKIP() << "this user writes into read-only folders";
}
