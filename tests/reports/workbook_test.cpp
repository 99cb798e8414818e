#include "reports/workbook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "common/error.h"
#include "model/branches.h"
#include "shell/i18n.h"
#include "support/locale.h"
#include "support/print.h"
#include "xlsx/xlsx_reader.h"

using namespace corvane;

namespace {

struct LangGuard {
    explicit LangGuard(const QString& code) { set_lang(code); }
    ~LangGuard() { set_lang("ar"); }
};

// What a real spreadsheet reader (openpyxl) sees in the file. It runs in the machine's Python, which a
// Windows test under Wine cannot start and read; there scripts/test-windows compares the cells of the
// Windows program's workbook with the Linux one's instead.
#ifdef _WIN32
#define NEEDS_OPENPYXL() GTEST_SKIP() << "needs the machine's Python (openpyxl)"
#else
#define NEEDS_OPENPYXL()
#endif
QJsonArray inspect(const QString& path) {
    QProcess p;
    p.start("/usr/bin/python3", {INSPECT_XLSX, path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The writer stores widths with Excel's cell padding added (12 -> 12.71); Excel shows the whole part.
double shown_width(const QJsonObject& sheet, const QString& column) {
    return std::floor(sheet["widths"].toObject()[column].toDouble());
}

bool empty(const QJsonValue& v) {
    return v.isNull() || v.isUndefined();
}

QJsonObject cell(const QJsonObject& sheet, const QString& ref) {
    for (const auto& c : sheet["cells"].toArray())
        if (c.toObject()["ref"].toString() == ref) return c.toObject();
    return {};
}

std::vector<Statement> statements() {
    Statement jahez;
    jahez.app = "jahez";
    jahez.kind = "invoice";
    jahez.file = "/in/2025-03/archive.zip::inner/jahez.pdf";
    jahez.invoice_no = "2503001234";
    jahez.month = "2025-03";
    jahez.period_from = QDate(2025, 3, 1);
    jahez.period_to = QDate(2025, 3, 31);
    jahez.add("Commission", "commission", 1000.0);
    jahez.vat = 150.0;
    jahez.total_inc = 1150.0;
    jahez.sales_inc = 12345.5;

    Statement keeta;
    keeta.app = "keeta";
    keeta.kind = "invoice";
    keeta.file = "C:\\in\\keeta.pdf";
    keeta.month = "2025-03";
    keeta.add("Commission", "commission", 230.0);
    keeta.sales_inc = 1150.0;
    keeta.warnings = {{WarningCode::sum_mismatch, {230.0, 0.0, 1.0}},
                      {WarningCode::vat_mismatch, {230.0, 0.0}}};

    Statement odd;
    odd.app = "talabat";
    odd.kind = "invoice";
    odd.file = "/in/talabat.pdf";
    odd.month = "2025-04";
    odd.add("Fee", "other", 50.0);
    return {jahez, keeta, odd};
}

const std::vector<Skipped> SKIPPED = {
    {"/in/orders.xlsx", {SkipCode::orders}, ""},
    {"/in/b.pdf", {SkipCode::duplicate, "identical copy of a.pdf"}, "jahez"},
    {"/in/x.pdf", {SkipCode::statement, "Keeta: commission breakdown not found", "keeta"}, ""},
};

}  // namespace

TEST(Workbook, ArabicWorkbookAsASpreadsheetReaderSeesIt) {
    NEEDS_OPENPYXL();
    LangGuard lang("ar");
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    EXPECT_EQ(to_excel(path, statements(), SKIPPED, DEFAULT_CONTRACT), path);
    const QJsonArray sheets = inspect(path);
    ASSERT_EQ(sheets.size(), 5);
    QStringList titles;
    for (const auto& s : sheets) titles << s.toObject()["title"].toString();
    EXPECT_EQ(titles, QStringList({"الملخص", "شهريًا", "الفروع", "المستندات", "ملاحظات"}));
    for (const auto& s : sheets) {
        EXPECT_TRUE(s.toObject()["rtl"].toBool());
        EXPECT_EQ(s.toObject()["freeze"].toString(), "A2");
        // On paper: A4 on its side, one page wide, the header row on top of every page.
        const QJsonObject page = s.toObject()["page"].toObject();
        EXPECT_EQ(page["orientation"].toString(), "landscape");
        EXPECT_EQ(page["paper"].toInt(), 9);  // A4
        EXPECT_TRUE(page["fit"].toBool());
        EXPECT_EQ(page["fit_width"].toInt(), 1);
        EXPECT_EQ(page["fit_height"].toInt(), 0);
        EXPECT_EQ(page["title_rows"].toString(), "$1:$1");
    }

    const QJsonObject monthly = sheets[1].toObject();
    const QJsonObject head = cell(monthly, "A1");
    EXPECT_EQ(head["value"].toString(), tr("app"));
    EXPECT_TRUE(head["bold"].toBool());
    EXPECT_EQ(head["fill"].toString(), "FFF58A1F");
    EXPECT_EQ(head["color"].toString(), "FFFFFFFF");
    EXPECT_EQ(head["h"].toString(), "center");
    EXPECT_EQ(head["v"].toString(), "center");
    EXPECT_TRUE(head["wrap"].toBool());
    // Rows sort by month then app: jahez, keeta (March), talabat (April).
    EXPECT_EQ(cell(monthly, "A2")["value"].toString(), "جاهز");
    EXPECT_EQ(cell(monthly, "D2")["value"].toDouble(), 12345.5);
    EXPECT_EQ(cell(monthly, "D2")["format"].toString(), "#,##0.00");
    EXPECT_TRUE(empty(cell(monthly, "E2")["value"]));         // orders absent: empty cell
    EXPECT_EQ(cell(monthly, "G2")["value"].toDouble(), 0.0);  // a real zero is still formatted
    EXPECT_EQ(cell(monthly, "G2")["format"].toString(), "#,##0.00");
    EXPECT_EQ(cell(monthly, "P2")["type"].toString(), "int");
    EXPECT_EQ(cell(monthly, "P2")["format"].toString(), "General");
    EXPECT_EQ(cell(monthly, "A4")["value"].toString(), "talabat");  // unknown apps show their key
    EXPECT_TRUE(empty(cell(monthly, "D4")["value"]));
    EXPECT_TRUE(empty(cell(monthly, "M4")["value"]));
    EXPECT_EQ(cell(monthly, "N3")["value"].toDouble(), 26.45);  // the percentage as its number of percent
    EXPECT_EQ(cell(monthly, "N3")["format"].toString(), "#,##0.00\"%\"");
    EXPECT_EQ(cell(monthly, "O3")["format"].toString(), "#,##0.00");  // per 100 SAR is an amount
    // The commission rate's long header wraps in a taller row instead of being cut by its column.
    EXPECT_GE(monthly["header_height"].toDouble(), 30.0);

    EXPECT_EQ(shown_width(monthly, "A"), 12.0);  // short headers get 12
    const int comm_rate_len = tr("comm_rate").toUcs4().size();
    EXPECT_EQ(shown_width(monthly, "N"), std::clamp(comm_rate_len + 4, 12, 40));

    const QJsonObject docs = sheets[3].toObject();
    EXPECT_EQ(cell(docs, "E1")["value"].toString(), "من/From");
    EXPECT_EQ(cell(docs, "F1")["value"].toString(), "إلى/To");
    EXPECT_EQ(cell(docs, "H1")["value"].toString(), "Ex VAT");
    EXPECT_EQ(cell(docs, "B2")["value"].toString(), "فاتورة عمولة");
    EXPECT_EQ(cell(docs, "E2")["value"].toString(), "2025-03-01");
    EXPECT_EQ(cell(docs, "K2")["value"].toString(), "jahez.pdf");
    EXPECT_EQ(cell(docs, "K3")["value"].toString(), "keeta.pdf");
    EXPECT_EQ(cell(docs, "L2")["value"].toString(), tr("ok"));
    // Each warning in Arabic with its figures, each figure marked left to right.
    EXPECT_EQ(cell(docs, "L3")["value"].toString(),
              QString::fromUtf8("البنود \u200e230.0 + الضريبة \u200e0.0 لا تساوي الإجمالي \u200e1.0; "
                                "الضريبة \u200e0.0 ليست 15% من البنود \u200e230.0"));
    EXPECT_EQ(shown_width(docs, "K"), 50.0);
    EXPECT_EQ(shown_width(docs, "L"), 30.0);

    const QJsonObject notes = sheets[4].toObject();
    // Every text of the notes in Arabic, but a reader's own message after its lead-in.
    EXPECT_EQ(cell(notes, "C1")["value"].toString(), QString::fromUtf8("التفاصيل"));
    EXPECT_EQ(cell(notes, "B2")["value"].toString(), tr("reason_orders"));
    EXPECT_EQ(cell(notes, "C2")["value"].toString(),
              QString::fromUtf8("بيانات طلبات؛ تُؤخذ المبيعات من الفواتير"));
    EXPECT_EQ(cell(notes, "B3")["value"].toString(), tr("reason_duplicate"));
    EXPECT_EQ(cell(notes, "C3")["value"].toString(), QString::fromUtf8("نسخة مطابقة تمامًا للملف a.pdf"));
    EXPECT_EQ(cell(notes, "B4")["value"].toString(), tr("reason_statement"));
    EXPECT_EQ(cell(notes, "C4")["value"].toString(),
              QString::fromUtf8("رسالة القارئ: Keeta: commission breakdown not found"));
    EXPECT_EQ(shown_width(notes, "A"), 60.0);
    // After the files set aside, each document read that does not add up, with its figures.
    EXPECT_EQ(cell(notes, "A5")["value"].toString(), "keeta.pdf");
    EXPECT_EQ(cell(notes, "B5")["value"].toString(), QString::fromUtf8("أرقام غير متطابقة"));
    EXPECT_EQ(cell(notes, "C5")["value"].toString(), cell(docs, "L3")["value"].toString());
    // One empty row, then the alerts of the monthly rows in their order.
    EXPECT_TRUE(cell(notes, "A6").isEmpty());
    EXPECT_EQ(cell(notes, "A7")["value"].toString(), "كيتا");
    EXPECT_EQ(cell(notes, "D7")["value"].toString(), "عمولة أعلى من العقد (26.45% > 22.0%)");
    EXPECT_EQ(cell(notes, "A8")["value"].toString(), "talabat");
    EXPECT_EQ(cell(notes, "B8")["value"].toString(), "2025-04");
    EXPECT_EQ(cell(notes, "D8")["value"].toString(), "لا توجد مبيعات في المستندات");
    EXPECT_FALSE(cell(notes, "D7")["bold"].toBool());
}

TEST(Workbook, EnglishSheetsRunLeftToRightAndEmptyReadsStillWrite) {
    NEEDS_OPENPYXL();
    LangGuard lang("en");
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.xlsx");
    to_excel(path, {}, SKIPPED, DEFAULT_CONTRACT);
    const QJsonArray sheets = inspect(path);
    ASSERT_EQ(sheets.size(), 5);
    EXPECT_EQ(sheets[0].toObject()["title"].toString(), "Summary");
    for (const auto& s : sheets) EXPECT_FALSE(s.toObject()["rtl"].toBool());
    EXPECT_EQ(cell(sheets[3].toObject(), "A1")["value"].toString(), "App");
    EXPECT_TRUE(cell(sheets[3].toObject(), "A2").isEmpty());
    EXPECT_EQ(cell(sheets[4].toObject(), "A4")["value"].toString(), "x.pdf");
    EXPECT_TRUE(cell(sheets[4].toObject(), "A6").isEmpty());
}

TEST(Workbook, AFolderThatCannotBeWrittenFailsWithoutLeavingAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/out.xlsx");
    try {
        to_excel(path, statements(), {}, DEFAULT_CONTRACT);
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("cannot write " + path + ": ")) << e.what();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(Workbook, AnInfiniteFigureStaysReadable) {
    NEEDS_OPENPYXL();
    LangGuard lang("en");
    QTemporaryDir dir;
    Statement st = statements().front();
    st.total_inc = std::numeric_limits<double>::infinity();  // a figure of hundreds of digits reads as this
    const QString path = dir.filePath("inf.xlsx");
    to_excel(path, {st}, {}, DEFAULT_CONTRACT);
    const QJsonArray sheets = inspect(path);
    ASSERT_EQ(sheets.size(), 5);
    EXPECT_EQ(cell(sheets[3].toObject(), "J2")["value"].toString(), "inf");
}

// The window's toolkit turns the user's locale on, and the writer prints numbers through the C library: a
// German desktop must still write 12345.5, not 12345,5, which spreadsheet readers refuse.
TEST(Workbook, TheUserLocaleChangesNoNumber) {
    LangGuard lang("en");
    QTemporaryDir dir;
    const QString in_comma_locale = dir.filePath("comma.xlsx"), in_c_locale = dir.filePath("c.xlsx");
    {
        test::DecimalCommaLocale comma;
        if (!comma.active()) GTEST_SKIP() << comma.reason();
        to_excel(in_comma_locale, statements(), SKIPPED, DEFAULT_CONTRACT);
    }
    to_excel(in_c_locale, statements(), SKIPPED, DEFAULT_CONTRACT);
#ifdef _WIN32
    // Our own reader takes "12345,5" for no number.
    const XlsxReader comma_book(in_comma_locale), c_book(in_c_locale);
    ASSERT_EQ(comma_book.titles().size(), 5);
    EXPECT_EQ(comma_book.sheet(1).rows.at(1).at(3), XlsxValue(12345.5));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(comma_book.sheet(i).rows, c_book.sheet(i).rows) << i;
#else
    const QJsonArray sheets = inspect(in_comma_locale);
    ASSERT_EQ(sheets.size(), 5);
    EXPECT_EQ(cell(sheets[1].toObject(), "D2")["value"].toDouble(), 12345.5);
    EXPECT_EQ(sheets, inspect(in_c_locale));
#endif
}

// A cell holds at most 32,767 UTF-16 units and only characters XML allows: the writer drops a longer text
// and writes a forbidden character raw, which spreadsheet programs refuse. Long texts are cut with "…",
// forbidden characters become U+FFFD.
TEST(Workbook, LongTextsAreCutAndForbiddenCharactersReplaced) {
    NEEDS_OPENPYXL();
    LangGuard lang("en");
    QTemporaryDir dir;
    const QString bad = QStringLiteral("\uFFFD");
    Statement st = statements().front();
    st.file = "/in/a.zip::docs/" + QString(40000, u'x') + ".pdf";
    st.invoice_no = QString("A") + QChar(0) + "B" + QChar(0x1F) + "C";
    st.branch = QString("b") + QChar(0xD800) + "c";  // a lone surrogate
    // A cut that would fall between the halves of a pair keeps the pair out whole.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const std::vector<Skipped> skipped = {
        {"/in/bad" + QString(QChar(0xFFFF)) + QChar(0xFFFE) + ".pdf",
         {SkipCode::unknown, QString(32765 - 18, u'r') + emoji + "tail"},  // after "reader's message: "
         ""},
    };
    const QString path = dir.filePath("odd.xlsx");
    to_excel(path, {st}, skipped, DEFAULT_CONTRACT);
    const QJsonArray sheets = inspect(path);
    ASSERT_EQ(sheets.size(), 5);

    const QJsonObject docs = sheets[3].toObject();
    EXPECT_EQ(cell(docs, "K2")["value"].toString(), QString(32766, u'x') + "…");
    EXPECT_EQ(cell(docs, "C2")["value"].toString(), "A" + bad + "B" + bad + "C");
    EXPECT_EQ(cell(sheets[2].toObject(), "C2")["value"].toString(), "b" + bad + "c");
    const QJsonObject notes = sheets[4].toObject();
    EXPECT_EQ(cell(notes, "A2")["value"].toString(), "bad" + bad + bad + ".pdf");
    EXPECT_EQ(cell(notes, "C2")["value"].toString(), "reader's message: " + QString(32765 - 18, u'r') + "…");
}

// More notes than a sheet has rows: the export fails and names the cell instead of dropping what is past
// the last row.
TEST(Workbook, ACellPastTheLastRowFailsTheExport) {
    LangGuard lang("en");
    QTemporaryDir dir;
    const QString path = dir.filePath("full.xlsx");
    // Empty records write no cell, so the sheet's 1,048,576 rows run out cheaply: header, records and the
    // empty row fill it, and the alert of the fees without sales falls on the row past the last.
    const std::vector<Skipped> skipped(1'048'574, Skipped{});
    Statement st = statements()[2];
    try {
        to_excel(path, {st}, skipped, DEFAULT_CONTRACT);
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("cannot write " + path + ": ")) << e.what();
        EXPECT_TRUE(e.message().contains("A1048577")) << e.what();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(Workbook, AlertsAndWarningsInEachLanguage) {
    const Alert over{AlertKind::over_contract, "keeta", "2025-03", 26.45, 22.0};
    const Alert none{AlertKind::no_sales, "keeta", "2025-03"};
    const Warning vat{WarningCode::vat_mismatch, {-23.0, 1.5}};
    struct Case {
        const char* lang;
        QString over, none, vat;
    };
    const Case cases[] = {
        // Arabic alerts read exactly as they always have.
        {"ar", QString::fromUtf8("عمولة أعلى من العقد (26.45% > 22.0%)"),
         QString::fromUtf8("لا توجد مبيعات في المستندات"),
         QString::fromUtf8("الضريبة \u200e1.5 ليست 15% من البنود \u200e-23.0")},
        {"en", "Commission above the contract (26.45% > 22.0%)", "No sales in the documents",
         QString::fromUtf8("VAT \u200e1.5 is not 15% of the lines \u200e-23.0")},
        {"fr", "Commission supérieure au contrat (26.45 % > 22.0 %)", "Aucune vente dans les documents",
         QString::fromUtf8("La TVA \u200e1.5 n'est pas 15 % des lignes \u200e-23.0")},
    };
    for (const auto& c : cases) {
        LangGuard lang(c.lang);
        EXPECT_EQ(alert_text(over), c.over) << c.lang;
        EXPECT_EQ(alert_text(none), c.none) << c.lang;
        EXPECT_EQ(warning_text(vat), c.vat) << c.lang;
    }
}

// Each detail a reader gives, in each language: the fixed ones from the catalogue with their names and
// numbers kept, the damaged document's library words kept in brackets, and anything else after the
// lead-in that says whose words they are.
TEST(Workbook, AReasonsDetailReadsInTheUsersLanguage) {
    struct Case {
        const char* lang;
        Reason reason;
        const char* shown;
    };
    const Case cases[] = {
        {"en", {SkipCode::duplicate, "identical copy of a b.pdf"}, "identical copy of a b.pdf"},
        {"ar", {SkipCode::duplicate, "identical copy of a b.pdf"}, "نسخة مطابقة تمامًا للملف a b.pdf"},
        {"fr", {SkipCode::duplicate, "same invoice number as x.pdf"}, "même numéro de facture que x.pdf"},
        {"ar", {SkipCode::duplicate, "same document as p.pdf"}, "المستند نفسه في p.pdf"},
        {"ar",
         {SkipCode::unreadable, "no text layer (scanned PDF)"},
         "لا توجد فيه طبقة نصية (ملف PDF ممسوح ضوئيًا)"},
        {"fr", {SkipCode::unreadable, "bad zip"}, "archive ZIP endommagée ou invalide"},
        {"ar", {SkipCode::unreadable, "the document is damaged (xref broken)"}, "المستند تالف (xref broken)"},
        {"ar", {SkipCode::unreadable, "the document is damaged"}, "المستند تالف"},
        {"en",
         {SkipCode::unreadable, "page 12 cannot be read (bad object)"},
         "page 12 cannot be read (bad object)"},
        {"ar", {SkipCode::unreadable, "page 12 cannot be read"}, "تعذّرت قراءة الصفحة 12"},
        {"fr",
         {SkipCode::unreadable, "the document is too large to read (page 3)"},
         "le document est trop grand pour être lu (page 3)"},
        {"ar", {SkipCode::unreadable, "not a regular file"}, "ليس ملفًا عاديًا"},
        {"ar", {SkipCode::unreadable, "the document is protected by a password"}, "المستند محمي بكلمة مرور"},
        // The system's words, and a reader's, stay as they were said.
        {"ar", {SkipCode::unreadable, "Permission denied: a.pdf"}, "رسالة النظام: Permission denied: a.pdf"},
        {"fr",
         {SkipCode::unknown, "Jahez: table not found", "jahez"},
         "message du lecteur : Jahez: table not found"},
        // A detail only starts like a fixed one: no match.
        {"en", {SkipCode::unreadable, "bad zip entry 3"}, "system message: bad zip entry 3"},
        // No detail: what the code means for this file.
        {"ar", {SkipCode::unknown}, "لم يُتعرَّف على أي تطبيق في نص المستند"},
        {"en", {SkipCode::summary}, "a summary of an invoice; the invoice itself is read instead"},
    };
    for (const Case& c : cases) {
        LangGuard lang(c.lang);
        EXPECT_EQ(reason_detail(c.reason), QString::fromUtf8(c.shown)) << c.lang << " " << c.shown;
    }
}

// The branch of charges a document leaves unallocated is one stored text, shown in the reader's language.
TEST(Workbook, TheUnallocatedBranchReadsInTheUsersLanguage) {
    for (const char* code : {"ar", "en", "fr"}) {
        LangGuard lang(code);
        EXPECT_EQ(branch_name(UNALLOCATED_BRANCH), tr("unallocated")) << code;
        EXPECT_EQ(branch_name(QString()), tr("unallocated")) << code;
        EXPECT_EQ(branch_name("Riyadh"), "Riyadh") << code;
    }
}
