// Documents as restaurants receive them from other programs than the apps' own: other fonts, a zoomed print,
// an HTML-to-PDF converter, an office suite. Each is read as the app's own print would be.
#include <gtest/gtest.h>

#include <functional>

#include "common/text.h"
#include "parsers/dispatch.h"
#include "support/print.h"
#include "support/statements.h"

using namespace corvane;

namespace {

// The macro must expand to a string literal, since it is joined with "/printers/" at compile time.
const QString PRINTERS = QStringLiteral(CORVANE_FIXTURES "/printers/");

// Holds what the builders below have in common. The month comes from the folder in the display
// path, not from the document's dates, so the March invoice filed under 2025-05 is expected with
// month 2025-05.
Statement statement(const char* app, const char* kind, const char* invoice_no, const QString& display) {
    Statement st;
    st.app = app;
    st.kind = kind;
    st.file = display;
    st.invoice_no = invoice_no;
    st.month = folder_month(display);
    return st;
}

// The Jahez invoice of jahez-arabic-figures.pdf and jahez-ligatures.pdf, as Jahez prints it.
Statement march_jahez(const QString& display) {
    // The fees make 1,000 + 250 + 200 + 150 - 20 = 1,580; 15% of that is 237 and the total 1,817.
    // The penalty is negative and lowers the taxed amount. "Delivery Offer" is wanted in plain
    // letters even from the copy printed with a ligature.
    Statement st = statement("jahez", "invoice", "2503001234", display);
    st.issued = QDate(2025, 4, 2);
    st.period_from = QDate(2025, 3, 1);
    st.period_to = QDate(2025, 3, 31);
    st.branch = "حفر الباطن";
    st.add("Commission", "commission", 1000.0);
    st.add("Delivery Offer", "delivery_offer", 250.0);
    st.add("Payment", "payment_fees", 200.0);
    st.add("Marketing", "ads", 150.0);
    st.add("Penalties", "other", -20.0);
    st.vat = 237.0;
    st.total_inc = 1817.0;
    return st;
}

Statement ninja_html(const QString& display) {
    Statement st = statement("ninja", "invoice", "SINV0004733", display);
    st.issued = QDate(2025, 5, 1);
    st.add("Total Sales", "commission", 8658.0);
    st.add("Fixed Fees", "commission", 430.5);
    st.add("Bank Fees", "payment_fees", 721.5);
    st.add("Customer Compensation", "other", 60.0);
    // The compensation is both a fee line and the exempt amount: it counts in the total but
    // carries no VAT. The other three lines make 9,810.00, and 9,810.00 + 60.00 + 1,471.51 =
    // 11,341.51.
    st.exempt = 60.0;
    st.sales_inc = 48100.0;
    st.orders = 287;
    st.vat = 1471.51;
    st.total_inc = 11341.51;
    return st;
}

Statement jahez_office(const QString& display) {
    Statement st = statement("jahez", "invoice", "2505004411", display);
    st.issued = QDate(2025, 6, 2);
    st.period_from = QDate(2025, 5, 1);
    st.period_to = QDate(2025, 5, 31);
    st.branch = "المجمعة";
    st.add("Commission", "commission", 900.0);
    st.add("Payment", "payment_fees", 120.0);
    // The document prints "Refunds - order 77120"; the order number must end up neither in the
    // label nor in the amount. With -40 the lines make 980, the VAT 147 and the total 1,127.
    st.add("Refunds", "other", -40.0);
    st.vat = 147.0;
    st.total_inc = 1127.0;
    return st;
}

Statement keeta_office(const QString& display) {
    Statement st = statement("keeta", "invoice", "3025043000009921340027", display);
    st.issued = QDate(2025, 5, 4);
    st.period_from = QDate(2025, 4, 1);
    st.period_to = QDate(2025, 4, 30);
    st.branch = "رفحاء";
    st.add("Order commission", "commission", 2400.0);
    st.add("Bank commission", "payment_fees", 180.0);
    // Here too the order number is dropped from the label. The lines make 2,705.00, with VAT
    // 3,110.75, and the payout is what remains of the sales: 36,000.00 - 3,110.75 = 32,889.25.
    st.add("Commission adjustment", "other", -35.0);
    st.add("Promotion service fee", "ads", 160.0);
    st.vat = 405.75;
    st.total_inc = 3110.75;
    st.sales_inc = 36000.0;
    st.net_payout = 32889.25;
    return st;
}

Statement ninja_office(const QString& display) {
    Statement st = statement("ninja", "invoice", "SINV0005301", display);
    st.issued = QDate(2025, 6, 1);
    // This label and the compensation's are expected whole, with the wrapped pieces put back
    // together in reading order. Only 7,200 + 375 = 7,575 is taxed, which gives 1,136.25.
    st.add("Total Sales of all branches in the month", "commission", 7200.0);
    st.add("Fixed Fees", "commission", 375.0);
    st.add("Customer Compensation for late delivery of orders", "other", 180.0);
    st.exempt = 180.0;
    st.sales_inc = 40000.0;
    st.orders = 250;
    st.vat = 1136.25;
    st.total_inc = 8891.25;
    return st;
}

Statement hs_ads_office(const QString& display) {
    Statement st = statement("hungerstation", "ads_invoice", "HS-ADS-2025/8140-1", display);
    st.issued = QDate(2025, 11, 3);
    st.period_from = QDate(2025, 10, 1);
    st.period_to = QDate(2025, 10, 31);
    const std::pair<const char*, double> bookings[] = {{"حفر الباطن", 250.0}, {"رفحاء", 150.0}};
    // Each booking is recorded twice, as a line of the invoice and as a child for its branch. The
    // children's VAT, 37.50 and 22.50, makes up the invoice's 60.00.
    for (const auto& [branch, fee] : bookings) {
        Statement child = statement("hungerstation", "ads_invoice", "", display);
        // statement() has filled in the month, but only the invoice itself is expected to carry
        // one.
        child.month.clear();
        child.branch = branch;
        child.period_from = st.period_from;
        child.period_to = st.period_to;
        child.add("Promoted places", "ads", fee);
        child.vat = fee * 0.15;
        st.add("Promoted places", "ads", fee);
        st.children.push_back(std::move(child));
    }
    st.vat = 60.0;
    st.total_inc = 460.0;
    return st;
}

Statement chefz_captions(const QString& display) {
    Statement st = statement("chefz", "invoice", "884512", display);
    st.issued = QDate(2025, 4, 3);
    st.period_from = QDate(2025, 3, 1);
    st.period_to = QDate(2025, 3, 31);
    st.branch = "رفحاء";
    st.add("Delivery service commission", "commission", 7200.0);
    st.add("Online payment commissions", "payment_fees", 900.0);
    st.add("Free delivery", "delivery_offer", 1250.0);
    st.vat = 1402.5;
    st.total_inc = 10752.5;
    st.sales_inc = 48500.0;
    st.net_payout = 37747.5;
    st.orders = 450;
    return st;
}

Statement nuqta_branch(const QString& display) {
    Statement st = statement("nuqta", "payout", "", display);
    st.period_from = QDate(2025, 3, 1);
    st.period_to = QDate(2025, 3, 15);
    st.add("Nuqta fees", "commission", 1022.08);
    st.add("Transaction processing fees", "payment_fees", 204.42);
    st.add("Bank fees", "payment_fees", 5.0);
    st.add("Cancellation fees by brand", "other", 12.5);
    st.sales_inc = 10220.76;
    st.orders = 245;
    st.vat = 186.6;
    st.total_inc = 1430.6;
    st.net_payout = 8790.16;
    const std::tuple<const char*, long long, double, double, double> branches[] = {
        {"رفحاء", 120, 5000.0, 500.0, 100.0}, {"حفر الباطن", 125, 5220.76, 522.08, 104.42}};
    for (const auto& [branch, orders, sales, fee, processing] : branches) {
        Statement child = statement("nuqta", "payout", "", display);
        child.month.clear();
        child.branch = branch;
        child.period_from = st.period_from;
        child.period_to = st.period_to;
        child.orders = orders;
        child.sales_inc = sales;
        child.add("Nuqta fees", "commission", fee);
        child.add("Transaction processing fees", "payment_fees", processing);
        st.children.push_back(std::move(child));
    }
    return st;
}

}  // namespace

TEST(OtherPrograms, ReadEachDocumentAsTheAppsOwnPrint) {
    struct Case {
        const char* file;
        const char* why;
        std::function<Statement(const QString&)> want;
    };
    const Case cases[] = {
        {"jahez-arabic-figures.pdf",
         "figures in an Arabic font at 110 %: each fee's figures and the invoice number's date 4.7 units "
         "below "
         "their row",
         march_jahez},
        {"jahez-ligatures.pdf", "\"Delivery Oﬀer\" printed with a ligature", march_jahez},
        {"ninja-html-to-pdf.pdf", "an HTML-to-PDF converter's tabs for blanks", ninja_html},
        {"jahez-office.pdf", "\"Refunds - order 77120\": a number in a fee's label", jahez_office},
        {"keeta-office.pdf", "\"Commission adjustment - order 7731245\": a number in a fee's label",
         keeta_office},
        {"ninja-office.pdf", "labels wrapped around their figures by an office suite", ninja_office},
        {"hs-ads-office.pdf", "each booking's figures on a row of their own below its text", hs_ads_office},
        // These add up as printed: only a wrong text (no invoice number, a label or an order count for a
        // branch) would tell, so nothing warned of them.
        {"chefz-arabic-captions.pdf",
         "the invoice number, the issue date and an Arabic address in an Arabic font beside Latin labels",
         chefz_captions},
        {"nuqta-arabic-branch.pdf", "an Arabic branch name in an Arabic font on the row of its figures",
         nuqta_branch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.why);
        const QString display = QStringLiteral("/in/2025-05/") + c.file;
        const PdfResult r = parse_pdf(PRINTERS + c.file, display);
        if (r.skipped) {
            ADD_FAILURE() << "set aside: " << r.skipped->reason.text().toStdString();
            continue;
        }
        ASSERT_EQ(r.statements.size(), 1u);
        const Statement want = c.want(display);
        EXPECT_EQ(test::describe(r.statements[0]), test::describe(want));
        test::expect_statement(r.statements[0], want);
    }
}
