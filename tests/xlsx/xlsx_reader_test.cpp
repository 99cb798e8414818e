/*
 * Checks the workbook reader from two sides: sound books must come back cell for cell, and damaged
 * or oversized ones must end in an Error with an exact message. The sound books come from
 * write_book, from stored fixtures and from XML written by hand for layouts a usual writer does
 * not produce. For the last kind, workbook_xml, sheet_xml, sst and package build the members,
 * write_zip packs them, and the reader turns them into rows of XlsxValue. Results are compared by
 * value, and show prints the rows when a comparison fails. Each test writes into its own temporary
 * directory and opens its files again by name.
 */
#include "xlsx/xlsx_reader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/print.h"

#include "common/error.h"
#include "support/files.h"
#include "support/xlsx_book.h"

using namespace corvane;
using corvane::test::BookCell;
using corvane::test::Formula;
using corvane::test::write_book;
using corvane::test::write_file;
using corvane::test::write_zip;

namespace {

const QString FIXTURES = CORVANE_FIXTURES;
using Row = std::vector<XlsxValue>;
// Stands both for a cell without a value and for a gap between cells, so an expected row can be
// written out at its full width.
const XlsxValue E;  // an empty cell

// The prefix keeps the type visible: a text and a number with the same digits would otherwise
// print alike, and the failure would seem to compare equal values.
std::string show(const XlsxValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "·";
    if (std::holds_alternative<double>(v)) return "n:" + xlsx_text(v).toStdString();
    if (std::holds_alternative<bool>(v)) return "b:" + xlsx_text(v).toStdString();
    // Cut to 40 characters because one test holds a text of 32767; two texts that differ further
    // on print the same here.
    return "s:" + xlsx_text(v).left(40).toStdString();
}

std::string show(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) {
        for (const XlsxValue& v : r) out += show(v) + " ";
        out += "\n";
    }
    return out;
}

const char* MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray workbook_xml(const QByteArray& sheets) {
    // Starting from a QByteArray makes each + a concatenation; two plain char pointers cannot be
    // added.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + MAIN_NS +
           "\" xmlns:r=\"" + REL_NS + "\"><sheets>" + sheets + "</sheets></workbook>";
}

// What is passed as before lands between the worksheet's opening tag and its sheetData, the place
// of a dimension element.
QByteArray sheet_xml(const QByteArray& data, const QByteArray& before = {}) {
    return QByteArray("<?xml version=\"1.0\"?><worksheet xmlns=\"") + MAIN_NS + "\">" + before +
           "<sheetData>" + data + "</sheetData></worksheet>";
}

// The targets are relative to xl/, the folder of workbook.xml, and rId1 is the id that package
// gives its one sheet. The strings relationship stays even when package adds no strings member, so
// the reader has to accept a target that is absent as long as no cell needs it.
const QByteArray WORKBOOK_RELS =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";

// The smallest package: one sheet titled Data, the given sheet and shared strings.
std::vector<std::pair<QString, QByteArray>> package(const QByteArray& sheet, const QByteArray& strings = {}) {
    std::vector<std::pair<QString, QByteArray>> members = {
        {"xl/workbook.xml", workbook_xml("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>")},
        {"xl/_rels/workbook.xml.rels", WORKBOOK_RELS},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    // Empty strings leave the member out altogether. That differs from passing sst(""), which adds
    // a table holding no strings.
    if (!strings.isEmpty()) members.push_back({"xl/sharedStrings.xml", strings});
    return members;
}

QByteArray sst(const QByteArray& items) {
    return QByteArray("<sst xmlns=\"") + MAIN_NS + "\">" + items + "</sst>";
}

// Reads every sheet, as a caller that trusts nothing would.
std::vector<XlsxSheet> read_all(const QString& path, XlsxLimits limits = {}) {
    // An Error may come from opening the book or from reading one of its sheets. Both happen in
    // here and pass through to the caller, so a test need not know which step refuses.
    XlsxReader book(path, limits);
    std::vector<XlsxSheet> out;
    for (int i = 0; i < book.titles().size(); ++i) out.push_back(book.sheet(i));
    return out;
}

class XlsxReaderTest : public ::testing::Test {
  protected:
    QString at(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(XlsxReaderTest, ReadsWhatLibxlsxwriterWrites) {
    // The longest text a cell may hold; the refusal test below uses 32768, one more.
    const QString long_text(32767, u'x');
    // The rows differ in length on purpose: 5, 5, 4 and 2 cells, the third starting with three
    // blanks. The formula carries its stored result beside its text.
    const std::vector<test::BookSheet> sheets = {
        {"Summary", {{QString("Mrsool"), 3.0}}},
        {"Invoice Details 2025-03",
         {{QString("Order Status"), QString("Grand Total"), QString("Branch"), QString("Flag"),
           QString("Twice")},
          {QString("Successful"), 12.5, QString("حفر الباطن"), true, Formula{"=B2*2", 25.0}},
          {BookCell{}, BookCell{}, BookCell{}, false},
          {long_text, -0.125}}},
        {"Empty", {}},
    };
    // Each row comes back as wide as the widest, 5 cells: the third gains one empty cell at its
    // end and the last gains three. The formula reads as its stored 25, not as its text.
    const std::vector<Row> want = {
        {QString("Order Status"), QString("Grand Total"), QString("Branch"), QString("Flag"),
         QString("Twice")},
        {QString("Successful"), 12.5, QString("حفر الباطن"), true, 25.0},
        {E, E, E, false, E},
        {long_text, -0.125, E, E, E},
    };
    // Texts kept in the shared table and texts kept in the cells must read alike. Both passes use
    // the same path; the reader lives inside the loop body, so it is gone before the file is
    // written again.
    for (bool inline_strings : {false, true}) {
        write_book(at("book.xlsx"), sheets, inline_strings);
        XlsxReader book(at("book.xlsx"));
        EXPECT_EQ(book.titles(), QStringList({"Summary", "Invoice Details 2025-03", "Empty"}));
        const XlsxSheet details = book.sheet(1);
        EXPECT_EQ(details.title, "Invoice Details 2025-03");
        EXPECT_EQ(details.first_row, 1);
        EXPECT_EQ(details.rows, want) << "inline strings: " << inline_strings << "\n" << show(details.rows);
        // Sheets are asked for in the order 1, 0, 2, so reading one must not depend on having read
        // those before it.
        EXPECT_EQ(book.sheet(0).rows, std::vector<Row>({{QString("Mrsool"), 3.0}}));
        EXPECT_TRUE(book.sheet(2).rows.empty());
    }
}

TEST_F(XlsxReaderTest, ReadsWhatLibreOfficeAndOpenpyxlWrite) {
    XlsxReader office(FIXTURES + "/mrsool/orders-libreoffice.xlsx");
    EXPECT_EQ(office.titles(), QStringList({"Notes", "Invoice Details 2025-02"}));
    const XlsxSheet details = office.sheet(1);
    // An ASSERT, since the lines below index into the rows and would run past the end of a shorter
    // list.
    ASSERT_EQ(details.rows.size(), 10u);
    for (const Row& r : details.rows) EXPECT_EQ(r.size(), 11u);
    // The double space is part of the stored heading: the reader hands texts over as they are, and
    // tidying them is left to the caller.
    EXPECT_EQ(details.rows[0][2], XlsxValue(QString("Order  Status")));
    EXPECT_EQ(details.rows[1][7], XlsxValue(129.5));  // a formula's stored result
    EXPECT_EQ(details.rows[5][2], E);                 // an order without a status
    EXPECT_EQ(details.rows[7][7], E);
    // An amount stored as text stays text and is not turned into the number 45.1.
    EXPECT_EQ(details.rows[8][7], XlsxValue(QString("45.10")));

    XlsxReader py(FIXTURES + "/mrsool/orders-openpyxl.xlsx");
    EXPECT_EQ(py.titles(), QStringList({"Invoice Details"}));
    const XlsxSheet same = py.sheet(0);
    ASSERT_EQ(same.rows.size(), 10u);
    EXPECT_EQ(same.rows[1][7], XlsxValue(129.5));
    // A boolean in a column of amounts keeps its type instead of becoming 0.
    EXPECT_EQ(same.rows[9][7], XlsxValue(false));
}

TEST_F(XlsxReaderTest, PlacesCellsByReferenceAndReadsEveryKindOfValue) {
    // A package laid out unlike the usual writers: the workbook found through the package relationships,
    // prefixed element names, relative and absolute targets, cells with and without references.
    const QByteArray strings =
        sst("<si><t>plain</t></si>"
            "<si><r><t>rich </t></r><r><rPr><b/></rPr><t>text</t></r><rPh sb=\"0\" "
            "eb=\"1\"><t>guide</t></rPh></si>"
            "<si><t>line_x000D_break &amp; more</t></si>");
    // A cell without a reference follows the one before it: after B2 comes C2, while E2 leaves D2
    // empty. The row without a number follows row 2, so it is row 3 and starts at column A. The
    // next is row 6, which leaves 4 and 5 blank. The dimension says B2:E6, yet A3 and A6 hold
    // values, so it must not be used to cut the cells.
    const QByteArray one =
        QByteArray("<x:worksheet xmlns:x=\"") + MAIN_NS +
        "\"><x:dimension ref=\"B2:E6\"/><x:sheetData>"
        "<x:row r=\"2\"><x:c r=\"B2\" t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c>"
        "<x:c r=\"E2\" t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\"> inline </x:t></x:is></x:c>"
        "</x:row>"
        "<x:row><x:c><x:v>3.5</x:v></x:c><x:c t=\"b\"><x:v>1</x:v></x:c>"
        "<x:c t=\"str\"><x:f>A3&amp;\"x\"</x:f><x:v>cached text</x:v></x:c>"
        "<x:c t=\"e\"><x:v>#N/A</x:v></x:c><x:c s=\"3\"><x:f>1+1</x:f></x:c></x:row>"
        "<x:row r=\"6\"><x:c r=\"A6\" t=\"s\"><x:v>2</x:v></x:c><x:c r=\"C6\"><x:v>1E3</x:v></x:c>"
        "</x:row>"
        "</x:sheetData></x:worksheet>";
    // "/book/main.xml" counts from the package root, the other targets from book/:
    // "../book/sheets/./two.xml" comes out as book/sheets/two.xml. The workbook and the strings
    // have unusual names, so they are found through the relationships.
    write_zip(
        at("odd.xlsx"),
        {
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"a\" Target=\"/book/main.xml\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\"/>"
             "</Relationships>"},
            {"book/main.xml", workbook_xml("<sheet name=\"One\" sheetId=\"1\" r:id=\"s1\"/>"
                                           "<sheet name=\"Two\" sheetId=\"2\" r:id=\"s2\"/>")},
            {"book/_rels/main.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"s1\" Target=\"sheets/one.xml\" Type=\"x/worksheet\"/>"
             "<Relationship Id=\"s2\" Target=\"../book/sheets/./two.xml\" Type=\"x/worksheet\"/>"
             "<Relationship Id=\"t\" Target=\"strings.xml\" Type=\"x/sharedStrings\"/>"
             "</Relationships>"},
            {"book/strings.xml", strings},
            {"book/sheets/one.xml", one},
            {"book/sheets/two.xml", sheet_xml("")},
        });
    const auto sheets = read_all(at("odd.xlsx"));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].title, "One");
    // Blank rows above the first used one are dropped and first_row says where the rest begins:
    // rows[4] is sheet row 2 + 4 = 6. Columns are not shifted that way, so column A stays as an
    // empty cell in the first row.
    EXPECT_EQ(sheets[0].first_row, 2);
    // The rich runs are joined into one text and the phonetic guide is left out; _x000D_ is the
    // format's escape for a carriage return. An error value reads as its text, and a formula
    // without a stored result as an empty cell.
    const std::vector<Row> want = {
        {E, QString("plain"), QString("rich text"), E, QString(" inline ")},
        {3.5, true, QString("cached text"), QString("#N/A"), E},
        {E, E, E, E, E},
        {E, E, E, E, E},
        {QString("line\rbreak & more"), E, 1000.0, E, E},
    };
    EXPECT_EQ(sheets[0].rows, want) << show(sheets[0].rows);
    EXPECT_EQ(sheets[1].title, "Two");
    EXPECT_TRUE(sheets[1].rows.empty());

    // Rows out of order, and a cell before any row element, still land where their references say.
    write_zip(at("order.xlsx"),
              package(sheet_xml("<c r=\"B3\"><v>3</v></c><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
                                "<row r=\"1\"><c><v>1</v></c></row>")));
    // The cell in row 1 has no reference and goes to A1 although B3 and A2 were read before it:
    // the column count starts anew with each row.
    EXPECT_EQ(read_all(at("order.xlsx"))[0].rows, (std::vector<Row>{{1.0, E}, {2.0, E}, {E, 3.0}}));
}

TEST_F(XlsxReaderTest, RefusesWhatIsNoSoundWorkbook) {
    // A real workbook cut short, and one whose sheet bytes no longer match their checksum.
    write_book(at("real.xlsx"), {{"Invoice Details", {{QString("Order Status"), 1.0}}}});
    QFile real(at("real.xlsx"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    // A ZIP archive keeps its directory at the end, so half the file has none and is refused as no
    // archive at all.
    write_file(at("truncated.xlsx"), bytes.left(bytes.size() / 2));
    write_zip(at("crc.xlsx"), package(sheet_xml("<row r=\"1\"><c r=\"A1\"><v>12345</v></c></row>")));
    QFile crc_file(at("crc.xlsx"));
    ASSERT_TRUE(crc_file.open(QIODevice::ReadOnly));
    QByteArray crc = crc_file.readAll();
    // The same number of digits keeps the sizes and offsets in the archive right, so the checksum
    // alone is wrong. The digits can be found in the bytes only while write_zip stores its members
    // uncompressed; with compression this would change nothing.
    crc.replace("12345", "12346");
    write_file(at("crc.xlsx"), crc);

    // Each further level of such entities would multiply the text by ten. One level, 30
    // characters, is enough here because the declaration itself is refused, whatever it would
    // expand to.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>";
    // Shows shared string 0. The dimension cases supply a single empty string for it, so that the
    // dimension is the one thing left to refuse.
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";

    struct Case {
        const char* what;
        QString file;
        std::vector<std::pair<QString, QByteArray>> members;  // written as a ZIP when not empty
        const char* message;
        // Given by position: bytes a member may inflate to, cells, columns, characters of text.
        // The second bounds the cells counted and also the rows times columns they span.
        XlsxLimits limits = {};
    };
    // Many cases sit just past a bound: XFD is column 16384 and the last, so XFE is one too far,
    // as is row 1048577 after 1048576. Others pass each part and fail the sum: two runs of 20000
    // make 40000 characters, and two texts of 6 make 12 against a limit of 10. Two cells at A1 and
    // Z99 span 99 × 26 = 2574 places, over the 1000 allowed. The million nested elements are left
    // unclosed, so the depth has to be refused before the mismatched end tag is reached.
    const Case cases[] = {
        {"text", "text.xlsx", {}, "XLSX: not a workbook (the file is no ZIP archive)"},
        {"truncated", "truncated.xlsx", {}, "XLSX: not a workbook (the file is no ZIP archive)"},
        {"zip without a workbook",
         "nobook.xlsx",
         {{"hello.txt", "hi"}},
         "XLSX: not a workbook (the archive holds no xl/workbook.xml)"},
        {"checksum", "crc.xlsx", {}, "XLSX: xl/worksheets/sheet1.xml is damaged (CRC error)"},
        {"entities in the workbook",
         "dtd1.xlsx",
         {{"xl/workbook.xml", laughs + "<workbook><sheets><sheet name=\"&lol2;\"/></sheets></workbook>"}},
         "XLSX: xl/workbook.xml: document type declarations are not allowed"},
        {"entities in the strings", "dtd2.xlsx",
         package(sheet_xml(cell), laughs + "<sst><si><t>&lol2;</t></si></sst>"),
         "XLSX: xl/sharedStrings.xml: document type declarations are not allowed"},
        {"dimension too wide", "dim1.xlsx",
         package(sheet_xml(cell, "<dimension ref=\"A1:XFE1\"/>"), sst("<si/>")),
         "XLSX: xl/worksheets/sheet1.xml: cell reference XFE1 lies beyond the sheet"},
        {"dimension too tall", "dim2.xlsx",
         package(sheet_xml(cell, "<dimension ref=\"A1:A99999999999\"/>"), sst("<si/>")),
         "XLSX: xl/worksheets/sheet1.xml: cell reference A99999999999 lies beyond the sheet"},
        {"cell beyond the last row", "ref.xlsx",
         package(sheet_xml("<row><c r=\"A1048577\"><v>1</v></c></row>")),
         "XLSX: xl/worksheets/sheet1.xml: cell reference A1048577 lies beyond the sheet"},
        {"row beyond the last", "row.xlsx", package(sheet_xml("<row r=\"1048577\"><c><v>1</v></c></row>")),
         "XLSX: xl/worksheets/sheet1.xml: row 1048577 lies beyond the sheet"},
        {"string longer than a cell", "long.xlsx",
         package(sheet_xml(cell), sst("<si><t>" + QByteArray(32768, 'x') + "</t></si>")),
         "XLSX: xl/sharedStrings.xml: a text longer than 32767 characters"},
        {"rich runs longer than a cell", "runs.xlsx",
         package(sheet_xml(cell), sst("<si><r><t>" + QByteArray(20000, 'x') + "</t></r><r><t>" +
                                      QByteArray(20000, 'y') + "</t></r></si>")),
         "XLSX: xl/sharedStrings.xml: a text longer than 32767 characters"},
        {"missing shared string", "sst.xlsx", package(sheet_xml(cell), sst("")),
         "XLSX: xl/worksheets/sheet1.xml cell 1:1: no shared string 0"},
        {"number that is none", "num.xlsx", package(sheet_xml("<row><c><v>1,5</v></c></row>")),
         "XLSX: xl/worksheets/sheet1.xml cell 1:1: 1,5 is no number"},
        {"malformed XML", "xml.xlsx", package(sheet_xml("<row><c><v>1</c></row>")),
         "XLSX: xl/worksheets/sheet1.xml: malformed XML at line 1 (Opening and ending tag mismatch.)"},
        {"member beyond the size limit", "big.xlsx",
         package(sheet_xml(QByteArray(2 << 20, ' ') + "<row><c><v>1</v></c></row>")),
         "XLSX: xl/worksheets/sheet1.xml inflates beyond 1 MiB", XlsxLimits{1 << 20, 100}},
        {"more cells than allowed", "cells.xlsx",
         package(sheet_xml("<row><c/><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>")),
         "XLSX: sheet 'Data' holds more cells than allowed", XlsxLimits{1 << 20, 2}},
        {"cells spread too far", "spread.xlsx",
         package(sheet_xml(
             "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"99\"><c r=\"Z99\"><v>1</v></c></row>")),
         "XLSX: sheet 'Data' is too large (99 rows by 26 columns)", XlsxLimits{1 << 20, 1000}},
        {"cells wider than allowed", "wide.xlsx", package(sheet_xml("<row><c r=\"D1\"><v>1</v></c></row>")),
         "XLSX: sheet 'Data' is wider than 3 columns", XlsxLimits{1 << 20, 1000, 3}},
        {"more text in cells than allowed", "cell-text.xlsx",
         package(sheet_xml("<row><c t=\"inlineStr\"><is><t>123456</t></is></c>"
                           "<c t=\"str\"><f>A1</f><v>123456</v></c></row>")),
         "XLSX: sheet 'Data' holds more than 10 characters of text", XlsxLimits{1 << 20, 1000, 3, 10}},
        {"more shared text than allowed", "shared.xlsx",
         package(sheet_xml(cell), sst("<si><t>123456</t></si><si><t>123456</t></si>")),
         "XLSX: xl/sharedStrings.xml: more than 10 characters of text", XlsxLimits{1 << 20, 1000, 3, 10}},
        {"elements nested a million deep", "deep.xlsx",
         package(sheet_xml("<row><c t=\"inlineStr\"><is>" + QByteArray("<t>").repeated(1000000) +
                           "</is></c></row>")),
         "XLSX: xl/worksheets/sheet1.xml: elements nested deeper than 100"},
        {"a megabyte without markup", "run.xlsx",
         package(sheet_xml("<row>" + QByteArray((1 << 20) + 1, ' ') + "</row>")),
         "XLSX: xl/worksheets/sheet1.xml: more than 1 MiB without markup"},
    };
    // Plain text under a workbook's name: the content decides, not the ending.
    write_file(at("text.xlsx"), "Order Status,Grand Total\nSuccessful,12\n");
    for (const auto& c : cases) {
        // The text, truncated and checksum cases have no members; their files must already be in
        // the directory when the loop starts.
        if (!c.members.empty()) write_zip(at(c.file), c.members);
        try {
            read_all(at(c.file), c.limits);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no refusal: " << c.what;
        } catch (const Error& e) {
            // The whole message is compared, with the member or sheet it names; rewording one in
            // the reader means changing it in the table too.
            EXPECT_EQ(e.message().toStdString(), c.message) << c.what;
        }
    }
    // A shared text counts once, however many cells show it.
    write_zip(at("shown.xlsx"),
              package(sheet_xml("<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(3) + "</row>"),
                      sst("<si><t>123456</t></si>")));
    // Three cells show 3 × 6 = 18 characters, yet the stored text counts 6 against the limit of
    // 10. The row is also exactly as wide as the 3 columns allowed, which must pass.
    EXPECT_EQ(read_all(at("shown.xlsx"), XlsxLimits{1 << 20, 1000, 3, 10})[0].rows,
              std::vector<Row>({{QString("123456"), QString("123456"), QString("123456")}}));
}
