/*
 * Checks how parse_mrsool turns the text rows of a fee invoice into a single Statement. The tests
 * build rows by hand at chosen heights, a larger y being higher on the page, because position
 * decides which description belongs to which amounts. They go through a small helper that insists
 * on one statement, while the refusal tests call the parser directly and look at what it throws.
 * The last test starts from a PDF instead and goes through parse_pdf, so it also covers the steps
 * before and after the row parser, such as the month.
 */
#include "parsers/mrsool.h"

#include <gtest/gtest.h>

#include "support/print.h"

#include "common/error.h"
#include "common/text.h"
#include "parsers/dispatch.h"
#include "parsers/toolkit.h"

using namespace corvane;

namespace {

// The macro has to be a string set by the build; tests append paths such as
// "/mrsool/mrsool-invoice.pdf" to it.
const QString FIXTURES = CORVANE_FIXTURES;

// A row at a height of its own: cells split at " | ", left edges 100 apart.
TextRow at(double y, const QString& text, int page = 1) {
    TextRow row{page, y, {}};
    int x = 40;
    // The split does not trim, so " 2025-03-31 " keeps its blanks and can test how the parser
    // copes with them. "a | b" becomes a cell at x 40 and one at x 140.
    for (const QString& cell : text.split(QStringLiteral(" | "))) {
        row.cells.emplace_back(x, cell);
        x += 100;
    }
    return row;
}

// A row that passes as a fee: six numbers, among them 15.00, with SAR in capitals. The last two
// figures stay 1.00 and 2.00 whatever the amount, so the row suits tests of labels, categories and
// dates, not checks that sums agree.
QString fee(const QString& amount) {
    return "SAR " + amount + " | SAR 0.00 | SAR " + amount + " | 15.00 | SAR 1.00 | SAR 2.00";
}

// "رسوم تسويق مرسول" (Mrsool marketing fee) as a PDF may carry it: presentation forms, logical order.
const QString MARKETING_FORMS = QString::fromUtf16(
    u"\uFEAD\uFEB3\uFEEE\uFEE3 \uFE98\uFEB4\uFEEE\uFEF3\uFED8 \uFEE4\uFEAE\uFEB3\uFEEE\uFEDD");
// "خصم التوصيل" (delivery discount) in presentation forms.
const QString DELIVERY_DISCOUNT_FORMS =
    QString::fromUtf16(u"\uFEA7\uFEBC\uFEE4 \uFE8E\uFEDF\uFE98\uFEEE\uFEBB\uFEF4\uFEDE");

// The fee rows stand at 660, 610 and 560, so their bands meet at 635 and 585 and each description,
// eight above or below its amounts, falls to the right fee. The billing period breaks after "to",
// leaving its end date alone on the next row. The totals add up: 1200 + 90 - 50 = 1240, the VAT
// 180 + 13.50 - 7.50 = 186, together 1426. Change one figure and the others must follow, or the
// test for no warnings fails.
std::vector<TextRow> invoice() {
    return {
        at(800, "MRSOOL | Mrsool Company for Delivery Services"),
        at(780, "Tax Invoice | Invoice No. | SA-B2B-INV-2503007"),
        at(760, "Invoice Date | 2025-04-03"),
        at(740, "Billing Period | 2025-03-01 to"),
        at(728, "2025-03-31"),
        at(704, "Description | Price | Discount | Taxable | VAT % | VAT | Total"),
        at(668, "Mrsool Marketing Fee"),
        at(660, "SAR 1,200.00 | SAR 0.00 | SAR 1,200.00 | 15.00 | SAR 180.00 | SAR 1,380.00"),
        at(652, reversed("رسوم تسويق مرسول")),
        at(618, "Payment Processing Fee"),
        at(610, "SAR 90.00 | SAR 0.00 | SAR 90.00 | 15.00 | SAR 13.50 | SAR 103.50"),
        at(602, "رسوم معالجة المدفوعات"),
        at(568, reversed(DELIVERY_DISCOUNT_FORMS)),
        at(560, "SAR -50.00 | SAR 0.00 | SAR -50.00 | 15.00 | SAR -7.50 | SAR -57.50"),
        at(500, "Total Taxable Amount (Excluding VAT) | Total VAT | Total Amount"),
        at(480, "SAR 1,240.00 | SAR 186.00 | SAR 1,426.00"),
    };
}

Statement parse(const std::vector<TextRow>& rows) {
    auto out = parse_mrsool(rows, "/in/2025-03/mrsool.pdf");
    // ASSERT_EQ needs a function that returns void, so the count is checked with EXPECT_EQ here. A
    // refusal by the parser is not caught and fails the calling test.
    EXPECT_EQ(out.size(), 1u);
    return out.front();
}

}  // namespace

TEST(Mrsool, ReadsAWholeInvoice) {
    const Statement st = parse(invoice());
    EXPECT_EQ(st.app, "mrsool");
    EXPECT_EQ(st.kind, "invoice");
    EXPECT_EQ(st.file, "/in/2025-03/mrsool.pdf");
    EXPECT_EQ(st.invoice_no, "SA-B2B-INV-2503007");
    EXPECT_EQ(st.issued, QDate(2025, 4, 3));
    EXPECT_EQ(st.period_from, QDate(2025, 3, 1));
    EXPECT_EQ(st.period_to, QDate(2025, 3, 31));
    // A label is the rows of the band joined from top to bottom with a blank, without the amounts.
    // Reversed Arabic stays reversed in the label even though the category is found from it.
    const std::vector<FeeLine> want = {
        {"Mrsool Marketing Fee " + reversed("رسوم تسويق مرسول"), "commission", 1200.0},
        {"Payment Processing Fee رسوم معالجة المدفوعات", "payment_fees", 90.0},
        {reversed(DELIVERY_DISCOUNT_FORMS), "delivery_offer", -50.0},
    };
    EXPECT_EQ(st.detail, want);
    EXPECT_EQ(st.vat, 186.0);
    EXPECT_EQ(st.total_inc, 1426.0);
    // The text after << is built only when the check fails, so front() is reached only if there is
    // a warning to print.
    EXPECT_TRUE(st.warnings.empty()) << st.warnings.front().text().toStdString();
    EXPECT_EQ(st.branch, "");
    // The invoice gives fees, not sales or a payout, so these stay unset. The month is also empty
    // at this stage; the fixture test at the end sees it filled after parse_pdf.
    EXPECT_FALSE(st.sales_inc || st.orders || st.net_payout || st.month.size());
}

// A fee row owns the text from halfway to the fee row above it down to halfway to the one below.
// On a side without a neighbour on the same page the band reaches 40. The upper edge belongs to
// the band and the lower one does not, so no description can fall to two fees.
TEST(Mrsool, BandsRunHalfwayToTheNeighbouringFeeRows) {
    struct Case {
        const char* what;
        std::vector<TextRow> rows;
        std::vector<QString> labels;
    };
    // In the second case the fee rows at 500 and 460 meet at 480: the text at 480.5 goes to the
    // upper fee, the one at 480 to the lower. The third case shows that three SAR amounts make an
    // amount row, which is left out, while two are still text and enter the label with their " |
    // ". In the fourth, heights start afresh on page 2, so its rows must not be measured against
    // those of page 1.
    const Case cases[] = {
        {"alone: 40 above included, 40 below excluded",
         {at(540.5, "too high"), at(540, "top"), at(500, fee("1.00")), at(460.5, "bottom"),
          at(460, "too low")},
         {"top bottom"}},
        {"two rows: a description on the midpoint belongs to the lower one",
         {at(520, "a"), at(500, fee("1.00")), at(480.5, "a2"), at(480, "b"), at(460, fee("2.00")),
          at(421, "b2"), at(420, "none")},
         {"a a2", "b b2"}},
        {"amount rows never enter a band; rows of another page neither",
         {at(520, "SAR 1 | SAR 2 | SAR 3"), at(510, "SAR 1 | SAR 2"), at(500, fee("1.00")),
          at(490, "other page", 2)},
         {"SAR 1 | SAR 2"}},
        {"fee rows on two pages each keep their own description",
         {at(120, "first"), at(100, fee("1.00")), at(90, "first2"), at(720, "second", 2),
          at(700, fee("2.00"), 2), at(690, "second2", 2)},
         {"first first2", "second second2"}},
        {"an empty band gives the label fee", {at(500, fee("1.00"))}, {"fee"}},
    };
    for (const auto& c : cases) {
        const Statement st = parse(c.rows);
        std::vector<QString> labels;
        for (const FeeLine& f : st.detail) labels.push_back(f.label);
        EXPECT_EQ(labels, c.labels) << c.what;
    }
}

TEST(Mrsool, TheWordsAroundAFeeFileIt) {
    // Rules are tried in order and the first match decides, which is why a text with both
    // "marketing" and "discount" is a commission. Arabic words must be found in either letter
    // order and as presentation forms as well as plain letters. What no rule matches becomes
    // "other".
    const std::pair<QString, const char*> cases[] = {
        {"Mrsool Marketing Fee", "commission"},
        {"MARKETING and discount", "commission"},  // the earlier rule wins
        {"Payment Processing", "payment_fees"},
        {"Compensation for a lost order", "other"},
        {"Delivery discount", "delivery_offer"},
        {"رسوم تسويق مرسول", "commission"},
        {reversed("رسوم تسويق مرسول"), "commission"},
        {MARKETING_FORMS, "commission"},
        {reversed(MARKETING_FORMS), "commission"},
        {"رسوم معالجة المدفوعات", "payment_fees"},
        {reversed("تعويض"), "other"},
        {"خصم التوصيل", "delivery_offer"},
        {"خصم " + reversed("توصيل"), "delivery_offer"},  // the two words in different letter orders
        {"خصم", "other"},                                // the Arabic group needs both words
        {"خصم discount", "delivery_offer"},
        {"Service fee", "other"},
    };
    for (const auto& [band, category] : cases) {
        // The description stands 20 above the fee row, well within the 40 that a lone fee row
        // reaches, so the whole text takes part in the match.
        const Statement st = parse({at(520, band), at(500, fee("1.00"))});
        ASSERT_EQ(st.detail.size(), 1u);
        EXPECT_EQ(st.detail[0].category.toStdString(), category) << band.toStdString();
        // Any folding of letters serves the match alone: the label must come back exactly as the
        // row had it.
        EXPECT_EQ(st.detail[0].label, band);
    }
}

TEST(Mrsool, LabelsAreCutTo60CharactersButTheWholeBandFiles) {
    // 58 letters and " y" make 60 characters, so "marketing" lies wholly beyond the cut. The
    // category can be "commission" only if the rules see the band before it is shortened.
    const QString long_text = QString(58, u'x') + " y marketing";
    const Statement st = parse({at(520, long_text), at(500, fee("1.00"))});
    EXPECT_EQ(st.detail[0].label, QString(58, u'x') + " y");
    EXPECT_EQ(st.detail[0].category, "commission");
}

TEST(Mrsool, OnlyRowsOfSixSarAmountsWithTheRateAreFees) {
    // Each row differs from a real fee row in one respect, so each refusal can be put down to that
    // one rule.
    const QStringList not_fees = {
        "SAR 1.00 | SAR 0.00 | SAR 1.00 | 15.00 | SAR 0.15",                 // five numbers
        "SAR 1.00 | SAR 0.00 | SAR 1.00 | 15.00 | SAR 0.15 | SAR 1.15 | 7",  // seven numbers
        "SAR 1.00 | SAR 0.00 | SAR 1.00 | 16.00 | SAR 0.16 | SAR 1.16",      // no 15.00
        "sar 1.00 | sar 0.00 | sar 1.00 | 15.00 | sar 0.15 | sar 1.15",      // SAR in capitals only
    };
    for (const QString& text : not_fees) {
        try {
            parse_mrsool({at(800, "MRSOOL"), at(500, text)}, "x.pdf");
            // ADD_FAILURE records the failure without leaving the loop, so the remaining rows are
            // still tried. An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "read as a fee row: " << text.toStdString();
        } catch (const Unrecognised& e) {
            EXPECT_EQ(e.message(), "Mrsool: no fee rows");
        }
    }
    EXPECT_THROW(parse_mrsool({}, "x.pdf"), Unrecognised);
}

TEST(Mrsool, PeriodFromTheToDateAndTheDatesAloneOnTheirRows) {
    struct Case {
        std::vector<TextRow> head;
        std::optional<QDate> issued, from, to;
    };
    // The issue date is the first valid date in the document, wherever it stands. The period
    // starts at the date before a lower-case "to" and ends at the latest date that is alone on its
    // row, so 03-15, 03-31 and 03-20 give 03-31. If no lone date is later than the start, the
    // period ends on its first day. With "To" neither end is set. With the impossible 02-30 the
    // start is missing, but the end is still read.
    const Case cases[] = {
        {{at(760, "Period | 2025-03-01 to"), at(750, "2025-03-15"), at(740, " 2025-03-31 "),
          at(730, "2025-03-20")},
         QDate(2025, 3, 1),
         QDate(2025, 3, 1),
         QDate(2025, 3, 31)},
        {{at(770, "Issued 2025-04-02"), at(760, "Period | 2025-03-01 to | 2025-03-31")},
         QDate(2025, 4, 2),
         QDate(2025, 3, 1),
         QDate(2025, 3, 1)},
        // An earlier lone date is not the end of a period that starts later.
        {{at(770, "2025-02-20"), at(760, "2025-03-01 to"), at(750, "2025-03-31")},
         QDate(2025, 2, 20),
         QDate(2025, 3, 1),
         QDate(2025, 3, 31)},
        {{at(770, "2025-02-20"), at(760, "2025-03-01 to")},
         QDate(2025, 2, 20),
         QDate(2025, 3, 1),
         QDate(2025, 3, 1)},
        {{at(760, "Period | 2025-03-01 To"), at(750, "2025-03-31")},
         QDate(2025, 3, 1),
         std::nullopt,
         std::nullopt},
        {{at(760, "2025-02-30 to"), at(750, "2025-03-31")},
         QDate(2025, 3, 31),
         std::nullopt,
         QDate(2025, 3, 31)},
        {{}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<TextRow> rows = c.head;
        // Without a fee row the parser would refuse the document, even in the case with an empty
        // head.
        rows.push_back(at(500, fee("1.00")));
        const Statement st = parse(rows);
        const std::string what = rows_text(rows).toStdString();
        EXPECT_EQ(st.issued, c.issued) << what;
        EXPECT_EQ(st.period_from, c.from) << what;
        EXPECT_EQ(st.period_to, c.to) << what;
    }
}

TEST(Mrsool, TotalsFromTheFirstRowOfThreeSarAmountsAfterTheirHead) {
    struct Case {
        QStringList rows;
        std::optional<double> vat, total;
    };
    // Of the three amounts the second is the VAT and the third the total. The search begins with
    // the head's own row, so amounts beside the head count and the "SAR 9" row above it is passed
    // over. SAR may be in any letter case here, unlike in fee rows. A dash in place of the VAT
    // leaves both values absent, not just the VAT.
    const Case cases[] = {
        {{"Total Taxable Amount (Excluding VAT) | Total VAT | Total", "SAR 100.00 | SAR 15.00 | SAR 115.00"},
         15.0,
         115.0},
        {{"Total Taxable Amount (Excluding VAT) | SAR 100.00 | SAR 15.00 | SAR 115.00"}, 15.0, 115.0},
        {{"SAR 9 | SAR 9 | SAR 9", "Total Taxable Amount (Excluding VAT)",
          "sar 100.00 | Sar 15.00 | SAR 115.00"},
         15.0,
         115.0},
        // Without the head the search starts at the top.
        {{"Amounts", "SAR 100.00 | SAR 15.00 | SAR 115.00"}, 15.0, 115.0},
        {{"Total Taxable Amount (Excluding VAT)", "SAR 100.00 | SAR - | SAR 115.00"},
         std::nullopt,
         std::nullopt},
        {{"Total Taxable Amount (Excluding VAT) | 100.00 | 15.00 | 115.00"}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<TextRow> rows;
        double y = 700;
        // The rows go down from 680 in steps of 20, far above the fee row at 300, so none of them
        // enters its band.
        for (const QString& text : c.rows) rows.push_back(at(y -= 20, text));
        // One SAR in capitals is enough for a fee row once there are six numbers with 15.00 among
        // them. This row keeps the document from being refused.
        rows.push_back(
            at(300, "SAR 1.00 | 0.00 | 1.00 | 15.00 | 0.15 | 1.15"));  // SAR once: never the totals
        const Statement st = parse(rows);
        EXPECT_EQ(st.vat, c.vat) << c.rows.join(" / ").toStdString();
        EXPECT_EQ(st.total_inc, c.total) << c.rows.join(" / ").toStdString();
    }
}

TEST(Mrsool, ReadsTheInvoiceFixtureEndToEnd) {
    // The first path is the file to open, the second the name to report; st.file must show the
    // second.
    const PdfResult r = parse_pdf(FIXTURES + "/mrsool/mrsool-invoice.pdf", "/in/2025-02/mrsool-invoice.pdf");
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);
    const Statement& st = r.statements[0];
    EXPECT_EQ(st.app, "mrsool");
    EXPECT_EQ(st.kind, "invoice");
    EXPECT_EQ(st.file, "/in/2025-02/mrsool-invoice.pdf");
    EXPECT_EQ(st.month, "2025-02");
    EXPECT_EQ(st.invoice_no, "SA-B2B-INV-2502097");
    EXPECT_EQ(st.issued, QDate(2025, 3, 2));
    EXPECT_EQ(st.period_from, QDate(2025, 2, 1));
    EXPECT_EQ(st.period_to, QDate(2025, 2, 28));
    EXPECT_EQ(st.branch, "");
    EXPECT_FALSE(st.sales_inc || st.orders || st.net_payout);
    EXPECT_TRUE(st.children.empty());

    // Chromium writes the Arabic descriptions as presentation forms in visual order; the English words
    // stand before or after them as the description's two lines do on the page.
    struct Want {
        QString english;
        bool english_first;
        QString arabic;
        const char* category;
        double amount;
    };
    // The third label is the one that gets cut: its English part has 36 characters and a blank
    // follows, which leaves 23 of the 60 for the Arabic.
    const Want want[] = {
        {"Mrsool Marketing Fee", true, "رسوم تسويق مرسول", "commission", 1876.40},
        {"Payment Processing Fee", false, "رسوم معالجة المدفوعات", "payment_fees", 140.73},
        {"Delivery Discount (restaurant share)", true, "التوصيل", "delivery_offer", 212.50},
        {"Service adjustment", true, "تسوية خدمات", "other", 12.00},
    };
    // The loop below indexes detail by the expected count, so a different size has to end the test
    // here.
    ASSERT_EQ(st.detail.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const FeeLine& line = st.detail[i];
        const QString& label = line.label;
        // The blank is part of the comparison: it proves that the English words are set apart from
        // the Arabic that stands on their other side.
        EXPECT_TRUE(want[i].english_first ? label.startsWith(want[i].english + " ")
                                          : label.endsWith(" " + want[i].english))
            << label.toStdString();
        EXPECT_TRUE(has_ar(label, {want[i].arabic})) << label.toStdString();
        EXPECT_LE(label.size(), 60) << label.toStdString();
        EXPECT_EQ(line.category.toStdString(), want[i].category);
        EXPECT_EQ(line.amount_ex, want[i].amount);
    }
    // The third band is longer than a label may be: the cut takes "خصم", the visual end of its Arabic line.
    EXPECT_EQ(st.detail[2].label.size(), 60);
    // Lines hold one sum for each category. Each category has a single charge here, so the sums
    // equal the amounts in detail.
    EXPECT_EQ(st.lines, (std::vector<std::pair<QString, double>>{{"commission", 1876.40},
                                                                 {"payment_fees", 140.73},
                                                                 {"delivery_offer", 212.50},
                                                                 {"other", 12.00}}));
    // The charges come to 2241.63, and with the VAT of 336.25 to 2577.88, so the figures agree and
    // no warning is expected.
    EXPECT_EQ(st.vat, 336.25);
    EXPECT_EQ(st.total_inc, 2577.88);
    EXPECT_TRUE(st.warnings.empty()) << st.warnings.front().text().toStdString();
}
