/*
 * Feeds made-up Jahez invoices to parse_jahez and checks the Statement that comes back, or the
 * Unrecognised refusal. An invoice here is a list of strings, one per printed row, with " | "
 * between the cells. invoice() wraps a fee table and optional header rows in the fixed parts,
 * make_rows turns the strings into parser input, and parse() expects exactly one statement from
 * it. The printed totals in invoice() fit TABLE, so another table agrees with them only if its
 * amounts also add up to 1,200.00.
 */
#include "parsers/jahez.h"

#include <gtest/gtest.h>

#include "support/print.h"

#include "common/error.h"
#include "support/rows.h"
#include "support/statements.h"

using namespace corvane;
using corvane::test::make_rows;

namespace {

// An empty head selects the default header, so it cannot be used to leave the header out. The
// totals at the end stay 1,200.00 + 180.00 = 1,380.00 whatever table is passed.
QStringList invoice(const QStringList& table, const QStringList& head = {}) {
    QStringList rows = {"Jahez International Company for Information System Technology", "Tax Invoice"};
    rows << (head.isEmpty() ? QStringList{"1234567890 | 2025-04-02",
                                          "Period | 2025-03-01 00:00:00 | 2025-04-01 00:00:00"}
                            : head);
    // The branch is looked for between "Customer" and the "Nature of" row, so the order of these
    // rows matters.
    rows << "Customer"
         << "owner@example.com"
         << "Hafr Al-Batin Branch"
         << "Nature of services | Delivery platform services"
         << "Description | Unit price | Quantity | Taxable amount | VAT % | VAT | Total";
    rows << table;
    rows << "Total (Excluding VAT) | 1,200.00"
         << "Total VAT | 180.00"
         << "Total Due Amount"
         << "SAR | 1,380.00";
    return rows;
}

// The second fee is split: its label stands alone and its figures follow on the next row, so the
// parser has to pair the two. 1,000.00 + 200.00 gives the net total that invoice() prints.
const QStringList TABLE = {"Commission | 1,000.00 | 1 | 1,000.00 | 15% | 150.00 | 1,150.00", "Payments fee",
                           "200.00 | 1 | 200.00 | 15% | 30.00 | 230.00"};

Statement parse(const QStringList& rows) {
    auto out = parse_jahez(make_rows(rows), "/in/2025-03/jahez.pdf");
    EXPECT_EQ(out.size(), 1u);
    return out.front();
}

}  // namespace

TEST(Jahez, ReadsAWholeInvoice) {
    const Statement st = parse(invoice(TABLE));
    EXPECT_EQ(st.app, "jahez");
    EXPECT_EQ(st.kind, "invoice");
    EXPECT_EQ(st.file, "/in/2025-03/jahez.pdf");
    EXPECT_EQ(st.invoice_no, "1234567890");
    EXPECT_EQ(st.issued, QDate(2025, 4, 2));
    EXPECT_EQ(st.period_from, QDate(2025, 3, 1));
    // The printed end, 2025-04-01 00:00:00, is exclusive, so the last day of the period is 31
    // March.
    EXPECT_EQ(st.period_to, QDate(2025, 3, 31));
    EXPECT_EQ(st.branch, "حفر الباطن");
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Commission", "commission", 1000.0},
                                               {"Payment", "payment_fees", 200.0}}));
    EXPECT_EQ(st.vat, 180.0);
    EXPECT_EQ(st.total_inc, 1380.0);
    EXPECT_TRUE(st.warnings.empty());
    // Sales and net payout are optionals: this asks that they be absent, and a stored 0.0 would
    // fail as well.
    EXPECT_FALSE(st.sales_inc || st.orders || st.net_payout);
    EXPECT_EQ(st.month, "");
}

TEST(Jahez, DatesAndNumberFromTheirLandmarks) {
    struct Case {
        QStringList head;
        QString invoice_no;
        std::optional<QDate> issued, from, to;
    };
    // An invoice number has ten digits: 11 or 8 give none. The first two timestamps make the
    // period and a third is ignored; one alone gives no period. A timestamp never serves as the
    // issue date, which needs a bare date. An impossible date such as 2025-02-30 leaves its own
    // field empty: the later 2025-04-05 is not tried instead, and a valid period start is kept.
    const Case cases[] = {
        {{"1234567890 | x", "2025-03-01 00:00:00 | 2025-04-01 00:00:00 | 2025-05-01 00:00:00"},
         "1234567890",
         std::nullopt,
         QDate(2025, 3, 1),
         QDate(2025, 3, 31)},
        {{"12345678901 | x", "2025-03-01 00:00:00"}, "", std::nullopt, std::nullopt, std::nullopt},
        {{"12345678", "2025-03-01 00:00:00 | 2025-04-01 00:00:00 | 2025-04-02"},
         "",
         QDate(2025, 4, 2),
         QDate(2025, 3, 1),
         QDate(2025, 3, 31)},
        {{"2025-02-30 | 2025-04-05", "2025-03-01 00:00:00 | 2025-02-30 00:00:00"},
         "",
         std::nullopt,
         QDate(2025, 3, 1),
         std::nullopt},
    };
    for (const auto& c : cases) {
        const Statement st = parse(invoice(TABLE, c.head));
        EXPECT_EQ(st.invoice_no, c.invoice_no) << c.head.join('/').toStdString();
        EXPECT_EQ(st.issued, c.issued) << c.head.join('/').toStdString();
        EXPECT_EQ(st.period_from, c.from) << c.head.join('/').toStdString();
        EXPECT_EQ(st.period_to, c.to) << c.head.join('/').toStdString();
    }
}

TEST(Jahez, LabelsAreFiledByTheirWords) {
    const Statement st = parse(invoice({
        "ADVERTISING | 10.00 | 1 | 10.00 | 15% | 1.50 | 11.50",
        "Penalties | 5.00 | 1 | 5.00 | 15% | 0.75 | 5.75",
        "Refunds | -2.00 | 1 | -2.00 | 15% | -0.30 | -2.30",
        "Commission | 100.00 | 1 | 100.00 | 15% | 15.00 | 115.00",
        "Commission",
        "50.00 | 1 | 50.00 | 15% | 7.50 | 57.50",
        "Delivery Offer discount | 20.00 | 1 | 20.00 | 15% | 3.00 | 23.00",
    }));
    EXPECT_EQ(st.detail[0], (FeeLine{"ADVERTISING", "ads", 10.0}));
    EXPECT_EQ(st.detail[1], (FeeLine{"Penalties", "other", 5.0}));
    EXPECT_EQ(st.detail[2], (FeeLine{"Refunds", "other", -2.0}));
    EXPECT_EQ(st.detail[5], (FeeLine{"Delivery Offer", "delivery_offer", 20.0}));
    // Fees filed under one key are summed while detail keeps them apart: 100.00 + 50.00 for the
    // two commissions, and 5.00 - 2.00 = 3.0 for penalties and refunds.
    EXPECT_EQ(st.line("commission"), 150.0);
    EXPECT_EQ(st.line("other"), 3.0);
}

TEST(Jahez, RefusesWhatItCannotPair) {
    struct Case {
        QStringList rows;
        const char* message;
    };
    // In the first case "Delivery fee" is not a known label, so three rows of figures face two
    // labels and the whole invoice is refused rather than paired by guesswork. The second has a
    // fee row but no table head.
    const Case cases[] = {
        {invoice({"Commission | 1,000.00 | 1 | 1,000.00 | 15% | 150.00 | 1,150.00",
                  "Delivery fee | 10.00 | 1 | 10.00 | 15% | 1.50 | 11.50",
                  "Payment | 200.00 | 1 | 200.00 | 15% | 30.00 | 230.00"}),
         "Jahez: 2 labels vs 3 amount rows"},
        {{"Jahez International", "Commission | 1 | 1 | 1 | 15% | 1"}, "Jahez: table not found"},
    };
    for (const auto& c : cases) {
        try {
            parse_jahez(make_rows(c.rows), "x.pdf");
            ADD_FAILURE() << "no refusal for " << c.message;
        } catch (const Unrecognised& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

TEST(Jahez, OddLayoutsStillGiveAStatement) {
    // The e-mail row also holds "Nature of": no customer block.
    QStringList rows = invoice(TABLE);
    rows.replaceInStrings("owner@example.com", "owner@example.com | Nature of services");
    EXPECT_EQ(parse(rows).branch, "");

    // The table's end printed before its head: an empty table, and the self-check speaks.
    const Statement st =
        parse({"Jahez International", "Total (Excluding VAT) | 0", "Unit price",
               "Commission | 1 | 1 | 1 | 15% | 1", "Total VAT | 15.00", "Total Due Amount | 115.00"});
    // No fee is read, so the check adds 0.0 + 15.0 and reports that it is not 115.0. The statement
    // is still returned, with a warning in place of a refusal.
    EXPECT_TRUE(st.lines.empty());
    EXPECT_EQ(test::warning_texts(st),
              std::vector<QString>{"sum mismatch: lines 0.0 + vat 15.0 != total 115.0"});
}

// A font that joins "ff" into one glyph prints "Delivery Oﬀer": the fee is still a delivery offer.
TEST(Jahez, ALabelPrintedWithALigatureIsThePlainLabel) {
    // The amounts still add up to 1,200.00, so an empty warning list also shows that the ligature
    // row was counted.
    const Statement st = parse(invoice({"Commission | 1,000.00 | 1 | 1,000.00 | 15% | 150.00 | 1,150.00",
                                        "Delivery Oﬀer | 200.00 | 1 | 200.00 | 15% | 30.00 | 230.00"}));
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Commission", "commission", 1000.0},
                                               {"Delivery Offer", "delivery_offer", 200.0}}));
    EXPECT_TRUE(st.warnings.empty());
}

// "Refunds - order 77120": the order number is no figure, and the refund keeps its amount.
TEST(Jahez, ANumberInAFeesLabelIsNotItsAmount) {
    const Statement st =
        parse(invoice({"Commission | 1,000.00 | 1 | 1,000.00 | 15% | 150.00 | 1,150.00",
                       "Refunds - order 77120 | 200.00 | 1 | 200.00 | 15% | 30.00 | 230.00"}));
    // The stored label is the plain "Refunds", without the order text.
    EXPECT_EQ(st.detail[1], (FeeLine{"Refunds", "other", 200.0}));
    EXPECT_TRUE(st.warnings.empty());
}
