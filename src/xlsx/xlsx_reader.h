// A small read-only XLSX reader: the sheets of a workbook with their titles, and a sheet's rows as cell
// values placed by their references. Formula cells give the value stored at their last calculation.
// It reads untrusted files, so it refuses document type declarations and bounds every size it meets.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <variant>
#include <vector>

namespace corvane {

// Empty, a number (dates are numbers too), a boolean, or a text (also error values such as "#N/A").
using XlsxValue = std::variant<std::monostate, double, bool, QString>;

struct XlsxSheet {
    QString title;
    int first_row = 1;  // the sheet's row number of rows[0]
    // From the first row that the sheet holds to its last, gaps included; every row as wide as the sheet.
    std::vector<std::vector<XlsxValue>> rows;
};

// What a workbook may ask of memory before it is refused. The workbook read is an order export, and a
// busy chain's month is tens of thousands of orders by about 30 columns; the defaults hold several
// times that, and a sheet within them costs about 100 MB.
struct XlsxLimits {
    // One inflated part, read as it inflates and never held whole: the sheet XML of the largest sheet
    // below is about 150 MiB.
    qint64 part_bytes = 256LL << 20;
    // Rows times columns of one sheet, the empty cells between included, since every row comes as wide
    // as the sheet: 100,000 orders by 30 columns, 32 bytes a cell.
    qint64 cells = 3'000'000;
    // Columns of one sheet: an export has about 30, and 256 is as wide as spreadsheets went before 2007.
    int columns = 256;
    // Characters of text, 2 bytes each: those a sheet holds in its own cells (inline strings, formula
    // texts), and those of the shared strings. An order has about 100 characters of text, so 32 Mi are
    // three times the text of 100,000 orders.
    qint64 text_chars = 1LL << 25;
};

class XlsxReader {
  public:
    // Opens the workbook and reads its sheet list and shared strings. Throws Error.
    explicit XlsxReader(const QString& path, XlsxLimits limits = {});
    // The same for a file named by the system's own bytes, which a QString cannot hold when they are no
    // UTF-8.
    explicit XlsxReader(const std::filesystem::path& file, XlsxLimits limits = {});
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // Sheet titles in workbook order.
    const QStringList& titles() const;
    // The rows of the sheet at that place in titles(). Throws Error.
    XlsxSheet sheet(int index) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The text a cell shows: empty, a number without a needless ".0" (12, 12.5), TRUE or FALSE, or the text.
QString xlsx_text(const XlsxValue& value);

}  // namespace corvane
