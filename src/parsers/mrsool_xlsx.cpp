// Mrsool's order export: one row per order on a sheet titled "Invoice Details …". Only successful orders
// count; their grand totals give the sales, per branch and in all, rounded once at the end.
#include "parsers/mrsool_xlsx.h"

#include <QFile>
#include <array>
#include <cmath>

#include "common/error.h"
#include "common/native_file.h"
#include "common/numbers.h"
#include "model/branches.h"
#include "parsers/toolkit.h"
#include "xlsx/xlsx_reader.h"

namespace corvane {

namespace {

// Order matters: parse_mrsool_xlsx() reads the status, the grand total and the branch by their
// places 0, 2 and 3 here. The other three columns only have to be present for the sheet to be
// accepted.
const std::array<QString, 6> REQUIRED = {"Order Status", "Order Type",  "Grand Total",
                                         "Branch Name",  "Mrsool Fees", "Payment Processing"};

// Nothing in the cell, a zero or FALSE. An empty text does not count as blank here, so amount_of()
// tests for it on its own.
bool is_blank(const XlsxValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return true;
    if (const auto* d = std::get_if<double>(&v)) return *d == 0.0;
    if (const auto* b = std::get_if<bool>(&v)) return !*b;
    return false;
}

// A heading that is 0 or FALSE becomes an empty text and so matches no required column.
// simplified() turns line breaks and runs of blanks into one blank, so a heading wrapped inside
// its cell still matches.
QString header_text(const XlsxValue& v) {
    return is_blank(v) ? QString() : xlsx_text(v).simplified();
}

// A row may hold fewer cells than the header, so a column beyond its end gives a shared empty
// value. The result is a reference into `row`, which must outlive it.
const XlsxValue& cell(const std::vector<XlsxValue>& row, int col) {
    static const XlsxValue empty;
    return col >= 0 && col < static_cast<int>(row.size()) ? row[static_cast<size_t>(col)] : empty;
}

// A grand total: empty, zero and false are nothing sold; a text must hold a number and nothing else.
double amount_of(const XlsxValue& v, int row_number) {
    if (is_blank(v)) return 0.0;
    if (const auto* d = std::get_if<double>(&v)) return *d;
    // TRUE is no amount: refused like any other text that is no number.
    const QString shown = xlsx_text(v);
    // An empty text is an empty cell; blanks alone are a text that holds no number.
    if (shown.isEmpty()) return 0.0;
    QString text = shown.trimmed();
    for (QChar& c : text)  // Arabic-Indic digits read as their values
        if (c.isDigit() && c.unicode() > 127) c = QChar(u'0' + c.digitValue());
    bool ok = false;
    // Only a text is parsed. Any other value that gets here, such as TRUE, leaves `ok` false and
    // is refused below.
    const double d = std::holds_alternative<QString>(v) ? text.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(d)) {
        // One unreadable total stops the whole workbook, because skipping the order would lower
        // the sales without a sign.
        throw Error(QStringLiteral("Mrsool workbook: Grand Total '%1' in row %2 is not a number")
                        .arg(shown)
                        .arg(row_number));
    }
    return d;
}

// The running sums of one branch, kept unrounded until all rows are read.
struct Branch {
    QString name;
    double sales = 0.0;
    long long orders = 0;
};

}  // namespace

std::vector<Statement> parse_mrsool_xlsx(const QString& source, const QString& shown) {
    return parse_mrsool_xlsx(native_path(source), shown);
}

// Finds the details sheet, maps the required headings to columns, then sums the orders in one
// pass. The result is one statement for all branches with a child for each; without successful
// orders it has zero sales, zero orders and no children.
std::vector<Statement> parse_mrsool_xlsx(const std::filesystem::path& source, const QString& shown) {
    const XlsxReader book(source);
    int details = -1;
    for (int i = 0; i < book.titles().size() && details < 0; ++i)
        if (book.titles()[i].contains(QLatin1String("Invoice Details"))) details = i;
    if (details < 0) throw Unrecognised(QStringLiteral("Mrsool workbook: details sheet not found"));

    const XlsxSheet sheet = book.sheet(details);
    if (sheet.rows.empty())
        throw Error(QStringLiteral("Mrsool workbook: the details sheet has no header row"));

    std::array<int, REQUIRED.size()> at{};
    const auto& header = sheet.rows.front();
    for (size_t k = 0; k < REQUIRED.size(); ++k) {
        at[k] = -1;
        const QString want = REQUIRED[k].toLower();
        // The leftmost heading that begins with the wanted name wins, whatever its case, so "Grand
        // Total (SAR)" serves for "Grand Total".
        for (size_t c = 0; c < header.size() && at[k] < 0; ++c)
            if (header_text(header[c]).toLower().startsWith(want)) at[k] = static_cast<int>(c);
        if (at[k] < 0)
            throw Unrecognised(QStringLiteral("Mrsool workbook: column '%1' missing").arg(REQUIRED[k]));
    }
    const int status_col = at[0], total_col = at[2], branch_col = at[3];

    Statement st = new_statement(QStringLiteral("mrsool"), QStringLiteral("orders"), shown);
    double sales = 0.0;
    long long orders = 0;
    std::vector<Branch> branches;
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        const XlsxValue& status = cell(row, status_col);
        if (row.empty() || std::holds_alternative<std::monostate>(status)) continue;
        // The whole status is compared, not a part of it, so "Unsuccessful" is not counted while "
        // Successful " is.
        if (xlsx_text(status).trimmed().toLower() != QLatin1String("successful")) continue;
        // The row number is only for the error message and follows the sheet's own numbering: with
        // first_row 3, r = 2 is reported as row 5. Only successful orders get this far, so a bad
        // total on another order does no harm.
        const double amount = amount_of(cell(row, total_col), sheet.first_row + static_cast<int>(r));
        const XlsxValue& branch_cell = cell(row, branch_col);
        // An order without a branch is still counted, under the name normalise_branch() gives an
        // empty text, so the branches' orders add up to the total.
        const QString name = normalise_branch(
            std::holds_alternative<std::monostate>(branch_cell) ? QString() : xlsx_text(branch_cell));
        // Branches are compared by normalised name and stay in the order in which they first
        // appear.
        auto it =
            std::find_if(branches.begin(), branches.end(), [&](const Branch& b) { return b.name == name; });
        if (it == branches.end()) it = branches.insert(branches.end(), Branch{name});
        it->sales += amount;
        ++it->orders;
        sales += amount;
        ++orders;
    }

    // Rounded from the unrounded sum, so it can differ from the sum of the rounded branches: two
    // branches of 10.004 show 10.00 each, but 20.01 together.
    st.sales_inc = round_to(sales, 2);
    st.orders = orders;
    for (const Branch& b : branches) {
        Statement child = new_statement(st.app, st.kind, shown);
        child.branch = b.name;
        child.sales_inc = round_to(b.sales, 2);
        child.orders = b.orders;
        st.children.push_back(std::move(child));
    }
    return {std::move(st)};
}

}  // namespace corvane
