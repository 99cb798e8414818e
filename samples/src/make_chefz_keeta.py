#!/usr/bin/python3
"""Remakes the Chefz and Keeta sample documents: HTML pages printed to PDF by headless Chromium.

Usage: make_chefz_keeta.py OUT_DIR [FIXTURE_DIR]
Writes a Chefz invoice, a Keeta invoice and a Keeta account statement into the month folders of OUT_DIR
and, when FIXTURE_DIR is given (tests/fixtures), the same documents with their HTML sources into its
chefz/ and keeta/ folders, where the tests read them end to end. Made-up companies and amounts.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_samples import STYLE, print_pdf  # noqa: E402

# Labels stay on one line; Arabic stands in a box of its own so that bidi reordering never moves the
# Latin text and figures around it.
EXTRA_STYLE = """
<style>
  .nowrap { white-space: nowrap; }
  bdi { font-family: 'Noto Naskh Arabic', 'Noto Sans Arabic', serif; }
  .right { text-align: right; }
  .pagebreak { break-before: page; }
</style>
"""


def page(body):
    return f"""<!doctype html><html><head><meta charset="utf-8">{STYLE}{EXTRA_STYLE}</head><body>
{body}
</body></html>"""


def chefz_html(inv):
    fee_rows = "".join(
        f"<tr><td class=lbl>{label}</td><td class=num>{rate}</td><td class=num>{base}</td><td class=num>{fee}</td>"
        f"<td class=num>15%</td><td class=num>{vat}</td><td class=num>{total}</td></tr>"
        for label, rate, base, fee, vat, total in inv["fees"])
    return page(f"""
<table><tr><td><h1>The Chefz Co. for Information Technology</h1></td>
<td class=right><bdi>شركة ذا شيفز لتقنية المعلومات</bdi></td></tr></table>
<div class=nowrap>VAT No. 310000000000003 &nbsp;&nbsp; CR 1010000001 &nbsp;&nbsp; Riyadh, Saudi Arabia</div>
<h2>Tax Invoice &nbsp; <bdi>فاتورة ضريبية</bdi></h2>
<table>
  <tr><td class=nowrap>Invoice No - <bdi>رقم الفاتورة</bdi> :: {inv['number']}</td></tr>
  <tr><td class=nowrap>issue date - <bdi>تاريخ الإصدار</bdi> :: {inv['issued']}</td></tr>
  <tr><td class=nowrap>Billing period: From {inv['from']} To {inv['to']}</td></tr>
</table>
<h2>Customer</h2>
<table>
  <tr><td class=nowrap>Customer Name :: {inv['customer']}</td></tr>
  <tr><td class=nowrap>Customer Address - <bdi>عنوان العميل</bdi> :: {inv['address']}</td></tr>
  <tr><td class=nowrap>Customer VAT No :: 300000000000099</td></tr>
</table>
<table class=grid>
  <tr><th>Nature of service</th><th class=num>Rate</th><th class=num>Collected amount</th>
      <th class=num>Amount (excl. VAT)</th><th class=num>VAT rate</th><th class=num>VAT</th>
      <th class=num>Total (incl. VAT)</th></tr>
  {fee_rows}
  <tr><th>Total Amount</th><td></td><td></td><td class=num>{inv['ex']}</td><td></td>
      <td class=num>{inv['vat']}</td><td class=num>{inv['due']}</td></tr>
</table>
<table>
  <tr><td class=lbl>Total VAT</td><td class=num>{inv['vat']}</td></tr>
  <tr><td class=lbl>Total Amount Due</td><td class=num>{inv['due']}</td></tr>
  <tr><td class=lbl>Total Collection</td><td class=num>{inv['collection']}</td></tr>
  <tr><td class=lbl>Net Transfer Amount</td><td class=num>{inv['net']}</td></tr>
</table>
<div class=nowrap>Number Of Success Delivered Orders : {inv['delivered']}</div>
<div class=nowrap>Number Of Success Pickup Orders : {inv['pickup']}</div>
<p class=ar>جميع المبالغ بالريال السعودي</p>
""")


def keeta_html(inv):
    fee_rows = "".join(
        f"<tr><td class=lbl>{label}</td><td class=num>{ex}</td><td class=num>{vat}</td><td class=num>{total}</td></tr>"
        for label, ex, vat, total in inv["fees"])
    promo = inv["promotion"]
    return page(f"""
<h1>Keeta Technologies Co.</h1>
<div class=ar>شركة كيتا للتقنية</div>
<div class=nowrap>VAT No. 311111111111113 &nbsp;&nbsp; CR 1010000002</div>
<h2>Tax Invoice</h2>
<table>
  <tr><th>Invoice No.</th><th>Invoice Date</th><th>Billing Period</th></tr>
  <tr><td>{inv['number']}</td><td>{inv['issued']}</td>
      <td class=nowrap>From {inv['from']} To {inv['to']}</td></tr>
</table>
<h2>Bill To</h2>
<table>
  <tr><td>{inv['customer']}</td></tr>
  <tr><th>Customer Address</th></tr>
  <tr><td class=nowrap>{inv['address']}</td></tr>
</table>
<h2>Commission breakdown</h2>
<table class=grid>
  <tr><th>Item</th><th class=num>Amount (excl. VAT)</th><th class=num>VAT</th><th class=num>Amount (incl. VAT)</th></tr>
  {fee_rows}
</table>
<table class=grid>
  <tr><th colspan=5>Promotion service fee</th></tr>
  <tr><th>Promoted orders</th><th class=num>Promotion sales</th><th class=num>Fee (excl. VAT)</th>
      <th class=num>VAT</th><th class=num>Fee (incl. VAT)</th></tr>
  <tr><td class=num>{promo[0]}</td><td class=num>{promo[1]}</td><td class=num>{promo[2]}</td>
      <td class=num>{promo[3]}</td><td class=num>{promo[4]}</td></tr>
</table>
<table class=pagebreak>
  <tr><td class=lbl>Total VAT Amount</td><td class=num>{inv['vat']}</td></tr>
  <tr><td class=lbl>Total(Including VAT)</td><td class=num>{inv['total']}</td></tr>
  <tr><td class=lbl>Total credit sales</td><td class=num>{inv['credit_sales']}</td></tr>
  <tr><td class=lbl>Net due invoice</td><td class=num>{inv['net']}</td></tr>
</table>
<p>Amounts in SAR. Settlement to the bank account on file within 7 working days.</p>
""")


def keeta_statement_html(st):
    lines = "".join(
        f"<tr><td>{date}</td><td class=nowrap>{text}</td><td class=num>{debit}</td><td class=num>{credit}</td>"
        f"<td class=num>{balance}</td></tr>"
        for date, text, debit, credit, balance in st["lines"])
    return page(f"""
<h1>Keeta Technologies Co.</h1>
<h2>Statement of Account</h2>
<table>
  <tr><td>{st['customer']}</td></tr>
  <tr><th>Customer Address</th></tr>
  <tr><td class=nowrap>{st['address']}</td></tr>
  <tr><td class=nowrap>From {st['from']} To {st['to']}</td></tr>
</table>
<table class=grid>
  <tr><th>Date</th><th>Description</th><th class=num>Debit</th><th class=num>Credit</th><th class=num>Balance</th></tr>
  {lines}
</table>
<p>This statement lists settlements and invoices already issued; it is not a tax invoice.</p>
""")


CHEFZ_MARCH = dict(
    number="884512", issued="04/03/2025", **{"from": "03/01/2025", "to": "03/31/2025"},
    customer="Example Restaurant Co.", address="Rafha, Main Street, Building 14",
    fees=[("Delivery service commission", "18%", "40,000.00", "7,200.00", "1,080.00", "8,280.00"),
          ("Online payment commissions", "2.5%", "36,000.00", "900.00", "135.00", "1,035.00"),
          ("Free delivery offer", "50%", "2,500.00", "1,250.00", "187.50", "1,437.50")],
    ex="9,350.00", vat="1,402.50", due="10,752.50", collection="48,500.00", net="37,747.50",
    delivered="412", pickup="38")

KEETA_MARCH = dict(
    number="3025033100004417250016", issued="2025-04-05", **{"from": "2025-03-01", "to": "2025-03-31"},
    customer="Example Restaurant Co.", address="Al Majmaah, Industrial Area, Street 12",
    fees=[("Order commission", "3,850.00", "577.50", "4,427.50"),
          ("Bank commission", "412.40", "61.86", "474.26"),
          ("Other commission", "260.00", "39.00", "299.00"),
          ("Photography service fees", "150.00", "22.50", "172.50"),
          ("Subscription fees", "99.00", "14.85", "113.85"),
          ("Commission adjustment", "-40.00", "-6.00", "-46.00")],
    promotion=("86", "3,440.00", "344.00", "51.60", "395.60"),
    vat="761.31", total="5,836.71", credit_sales="61,240.00", net="55,403.29")

KEETA_STATEMENT = dict(
    customer="Example Restaurant Co.", address="Al Majmaah, Industrial Area, Street 12",
    **{"from": "2025-03-01", "to": "2025-03-31"},
    lines=[("2025-03-01", "Opening balance", "", "", "0.00"),
           ("2025-03-16", "Settlement 1-15 March", "", "29,100.00", "29,100.00"),
           ("2025-03-16", "Bank transfer", "29,100.00", "", "0.00"),
           ("2025-04-01", "Settlement 16-31 March", "", "32,140.00", "32,140.00"),
           ("2025-04-05", "Invoice 3025033100004417250016", "5,836.71", "", "26,303.29"),
           ("2025-04-06", "Bank transfer", "26,303.29", "", "0.00")])


def main():
    out = sys.argv[1]
    docs = [("chefz", "chefz-invoice", chefz_html(CHEFZ_MARCH), "2025-03/chefz-884512.pdf"),
            ("keeta", "keeta-invoice", keeta_html(KEETA_MARCH), "2025-03/keeta-3025033100004417250016.pdf"),
            ("keeta", "keeta-statement", keeta_statement_html(KEETA_STATEMENT), "2025-03/keeta-statement.pdf")]
    for app, name, html, sample in docs:
        print_pdf(html, os.path.join(out, sample))
        if len(sys.argv) > 2:
            folder = os.path.join(sys.argv[2], app)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name + ".html"), "w", encoding="utf-8") as f:
                f.write(html)
            print_pdf(html, os.path.join(folder, name + ".pdf"))


if __name__ == "__main__":
    main()
