/*
 * Checks how parse_mrsool_xlsx turns a workbook of single orders into one Statement with total
 * sales and order count, and a child statement for each branch. Most tests describe sheets as
 * lists of cells, which the test class writes to a temporary workbook and reads back; refusals are
 * compared by their message. Two tests do without that: one reads workbooks saved by common
 * spreadsheet writers, the other streams a huge sheet to disk to hold the reader to limits of time
 * and memory.
 */
#include "parsers/mrsool_xlsx.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "support/print.h"

#include "common/error.h"
#include "support/peak_memory.h"
#include "support/xlsx_book.h"
#include "support/zip_bombs.h"

using namespace corvane;
using corvane::test::BookCell;
using corvane::test::BookSheet;
using corvane::test::Formula;
using corvane::test::write_book;

namespace {

const QString FIXTURES = CORVANE_FIXTURES;
using Cells = std::vector<BookCell>;

// All six columns must be present or the workbook is refused, even the two fee columns, whose
// values do not show in any expected figure.
const Cells HEADER = {QString("Order Status"), QString("Order Type"),  QString("Grand Total"),
                      QString("Branch Name"),  QString("Mrsool Fees"), QString("Payment Processing")};

// An order: status, grand total and branch in the usual columns.
Cells order(BookCell status, BookCell total, BookCell branch = QString("Rafha")) {
    // The cells follow the order of HEADER. A test that moves columns has to write its own rows.
    return {status, QString("Delivery"), total, branch, 1.0, 0.5};
}

struct Branch {
    QString name;
    double sales;
    long long orders;
};

// GoogleTest makes a new object for each test, so each has its own directory, removed when the
// test ends. Repeated reads within one test write to the same path.
class MrsoolXlsxTest : public ::testing::Test {
  protected:
    // Writes the workbook and reads it under its own name.
    Statement read(const std::vector<BookSheet>& sheets) {
        const QString path = dir.filePath("Mrsool_Orders.xlsx");
        write_book(path, sheets);
        auto out = parse_mrsool_xlsx(path, "shown.xlsx");
        EXPECT_EQ(out.size(), 1u);
        return out.front();
    }
    Statement read_rows(const std::vector<Cells>& rows) { return read({{"Invoice Details", rows}}); }
    // The message of the failure that reading gives.
    std::string failure(const std::vector<BookSheet>& sheets) {
        try {
            read(sheets);
        } catch (const Error& e) {
            return e.message().toStdString();
        }
        // Returned when nothing was thrown, so a refusal that fails to come shows up as a mismatch
        // with the expected message.
        return "no failure";
    }
    QTemporaryDir dir;
};

void expect_totals(const Statement& st, double sales, long long orders, const std::vector<Branch>& branches) {
    EXPECT_EQ(st.app, "mrsool");
    EXPECT_EQ(st.kind, "orders");
    EXPECT_EQ(st.sales_inc, sales);
    EXPECT_EQ(st.orders, orders);
    // The size must match before the loop indexes both lists. Children are compared by position,
    // so their order counts too. A failure here leaves only this helper, not the test that called
    // it.
    ASSERT_EQ(st.children.size(), branches.size());
    for (size_t i = 0; i < branches.size(); ++i) {
        const Statement& child = st.children[i];
        EXPECT_EQ(child.branch, branches[i].name);
        EXPECT_EQ(child.sales_inc, branches[i].sales) << child.branch.toStdString();
        EXPECT_EQ(child.orders, branches[i].orders) << child.branch.toStdString();
        EXPECT_EQ(child.app, "mrsool");
        EXPECT_EQ(child.kind, "orders");
        EXPECT_EQ(child.file, st.file);
    }
}

// A workbook whose details sheet holds `rows` rows of `columns` numbers, written without ever holding the
// sheet whole: a few hundred KB that inflate to over a hundred MiB of XML.
void write_numbers_book(const QString& path, int rows, int columns) {
    // The smallest set of parts that leads to a sheet: the workbook names it and gives rId1, and
    // the relationships turn rId1 into worksheets/sheet1.xml. The ids in the two parts have to
    // agree.
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Invoice Details\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    // The cells carry no reference of their own, so a cell's place in the row gives its column.
    const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(columns) + "</row>";
    test::write_deflated_zip(
        path,
        {{"xl/workbook.xml", test::once(workbook)},
         {"xl/_rels/workbook.xml.rels", test::once(rels)},
         {"xl/worksheets/sheet1.xml",
          test::repeated("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                         "<sheetData>",
                         row, rows, "</sheetData></worksheet>")}});
}

}  // namespace

TEST_F(MrsoolXlsxTest, CountsSuccessfulOrdersPerBranch) {
    // The sheet is found by the start of its name, not by text in a cell of "Summary". Status
    // ignores case and outer blanks but must be the whole word, so "Success" does not count.
    // Blank, zero, false and empty totals still count as orders, worth 0. That gives 100 + 15 =
    // 115 in two orders, 20.50 + 12 = 32.5 in five, and one order without a branch. English and
    // Arabic names of a branch fall together under the Arabic one.
    const Statement st = read({
        {"Summary", {{QString("Invoice Details are on the next sheet")}}},
        {"Invoice Details 2025-03",
         {
             HEADER,
             order(QString("Successful"), 100.0, QString("Hafr Al-Batin")),
             order(QString(" successful "), QString(" 20.50 "), QString("رفحاء")),
             order(QString("SUCCESSFUL"), Formula{"=10+5", 15.0}, QString("حفر الباطن")),
             order(QString("Success"), 1000.0),
             order(QString("Cancelled"), 1000.0),
             order(BookCell{}, 1000.0),
             {},
             order(QString("Successful"), BookCell{}, BookCell{}),
             order(QString("Successful"), 0.0),
             order(QString("Successful"), false),
             order(QString("Successful"), QString("")),
             order(QString("Successful"), QString("١٢")),  // Arabic-Indic digits
         }},
    });
    EXPECT_EQ(st.file, "shown.xlsx");
    expect_totals(st, 147.5, 8, {{"حفر الباطن", 115.0, 2}, {"رفحاء", 32.5, 5}, {"", 0.0, 1}});
    EXPECT_TRUE(st.invoice_no.isEmpty() && st.lines.empty() && st.warnings.empty());
    EXPECT_FALSE(st.vat || st.total_inc || st.issued || st.period_from);
    EXPECT_EQ(st.month, "");
}

TEST_F(MrsoolXlsxTest, RoundsOnlyAtTheEnd) {
    // 1.005 is stored a little below itself: each order rounded alone would give 1.00.
    const Statement st =
        read_rows({HEADER, order(QString("Successful"), 1.005), order(QString("Successful"), 1.005)});
    // Adding first gives 2.01; rounding each order to 1.00 first would give 2.00.
    expect_totals(st, 2.01, 2, {{"رفحاء", 2.01, 2}});
}

// The columns stand in another order here, so fixed positions would fail. The total must be 40
// from "Grand Total", not 46 from "Grand Total (SAR)" to its right. The number and the false among
// the headers must not disturb the search.
TEST_F(MrsoolXlsxTest, FindsColumnsByTheStartOfTheirHeaders) {
    // Doubled blanks, capitals and suffixes still name a column; the leftmost of two candidates wins.
    const Statement st = read_rows({
        {QString("Branch Name (EN)"), QString("ORDER  STATUS"), QString(" Order\tType "),
         QString("Grand Total"), QString("Grand Total (SAR)"), QString("Mrsool Fees incl. VAT"),
         QString("Payment Processing"), 0.0, false},
        {QString("Riyadh"), QString("Successful"), QString("Pickup"), 40.0, 46.0, 1.0, 1.0},
    });
    expect_totals(st, 40.0, 1, {{"الرياض", 40.0, 1}});
}

TEST_F(MrsoolXlsxTest, ADetailsSheetWithOnlyItsHeaderHasNoSales) {
    // With a header but no orders the sales are a known 0, not an unset value; a sheet without
    // even a header is refused in the next test.
    expect_totals(read_rows({HEADER}), 0.0, 0, {});
}

TEST_F(MrsoolXlsxTest, RefusesWhatItCannotRead) {
    // Replaces one header with a blank or with a shorter text. "Total" for "Grand Total" must
    // fail, since a header has to begin with the full column name.
    auto without = [](int column, const QString& instead = {}) {
        Cells header = HEADER;
        header[static_cast<size_t>(column)] = instead.isEmpty() ? BookCell{} : BookCell{instead};
        return std::vector<BookSheet>{{"Invoice Details", {header, order(QString("Successful"), 1.0)}}};
    };
    // The sheet name is case-sensitive, unlike the column names. Row numbers count the header as
    // row 1, so the first order is row 2. The last case names row 3 because the "n/a" above it
    // belongs to a cancelled order, whose total is never judged. False and empty text pass as 0 in
    // the counting test, but TRUE and text of blanks alone are refused here.
    const std::pair<std::vector<BookSheet>, const char*> cases[] = {
        {{{"invoice details", {HEADER}}}, "Mrsool workbook: details sheet not found"},
        {{{"Orders", {HEADER}}}, "Mrsool workbook: details sheet not found"},
        {without(0, "Status"), "Mrsool workbook: column 'Order Status' missing"},
        {without(1), "Mrsool workbook: column 'Order Type' missing"},
        {without(2, "Total"), "Mrsool workbook: column 'Grand Total' missing"},
        {without(3, "Branch"), "Mrsool workbook: column 'Branch Name' missing"},
        {without(4), "Mrsool workbook: column 'Mrsool Fees' missing"},
        {without(5, "Payment"), "Mrsool workbook: column 'Payment Processing' missing"},
        {{{"Invoice Details", {{QString("Order Type"), QString("Grand Total")}}}},
         "Mrsool workbook: column 'Order Status' missing"},
        {{{"Invoice Details", {}}}, "Mrsool workbook: the details sheet has no header row"},
        {{{"Invoice Details", {HEADER, order(QString("Successful"), QString("12,50"))}}},
         "Mrsool workbook: Grand Total '12,50' in row 2 is not a number"},
        {{{"Invoice Details", {HEADER, order(QString("Successful"), QString("  "))}}},
         "Mrsool workbook: Grand Total '  ' in row 2 is not a number"},
        {{{"Invoice Details",
           {HEADER, order(QString("Cancelled"), QString("n/a")), order(QString("Successful"), true)}}},
         "Mrsool workbook: Grand Total 'TRUE' in row 3 is not a number"},
    };
    for (const auto& [sheets, message] : cases) EXPECT_EQ(failure(sheets), message);
    // A PDF is no zip archive; even so the failure has to arrive as the program's own Error.
    EXPECT_THROW(parse_mrsool_xlsx(FIXTURES + "/mrsool/mrsool-invoice.pdf", "x"), Error);
}

TEST_F(MrsoolXlsxTest, ReadsTheWorkbooksOfRealWriters) {
    // LibreOffice keeps Grand Total as formulas with their results; openpyxl wrote the same orders as values.
    for (const char* name : {"orders-libreoffice.xlsx", "orders-openpyxl.xlsx"}) {
        const QString path = FIXTURES + "/mrsool/" + name;
        const auto out = parse_mrsool_xlsx(path, path);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].file, path);
        // The branches add up to the whole: 217.75 + 156.99 + 45.1 = 419.84, in 2 + 3 + 1 = 6
        // orders. Orders without a branch keep a child with an empty name.
        expect_totals(out[0], 419.84, 6, {{"حفر الباطن", 217.75, 2}, {"رفحاء", 156.99, 3}, {"", 45.1, 1}});
    }
}

TEST_F(MrsoolXlsxTest, AWorkbookFarWiderThanAnyExportIsRefusedSoon) {
    // 8,192 rows of 1,024 numbers: 126 MiB of XML in a file of a few hundred KB.
    const QString path = dir.filePath("Mrsool_Orders.xlsx");
    write_numbers_book(path, 8192, 1024);
    // Guards the premise of the test: the file must stay under 1 MiB, so that its packed size
    // gives no hint of what it inflates to.
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    // Made after the workbook is written, so the cost of writing it is not laid to the reader.
    test::PeakMemory memory;
    QElapsedTimer clock;
    clock.start();
    try {
        parse_mrsool_xlsx(path, path);
        ADD_FAILURE() << "no refusal";
    } catch (const Error& e) {
        // The very first row already has 1,024 cells against a limit of 256, so the reader can
        // refuse long before the end of the sheet.
        EXPECT_EQ(e.message(), "XLSX: sheet 'Invoice Details' is wider than 256 columns");
    }
    // The clock counts milliseconds, so the refusal has two seconds. The memory bound starts from
    // 32 MiB, far less than the inflated sheet, so holding the sheet whole would break it.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_LT(memory.growth(), test::memory_bound(32 << 20));
}
