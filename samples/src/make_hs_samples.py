#!/usr/bin/python3
"""Remakes the HungerStation documents: HTML invoices printed to PDF by headless Chromium.

Usage: make_hs_samples.py OUT_DIR [FIXTURE_DIR]
Writes a commission invoice of eight pages (cover, brand invoice, brand credit sales, branch summary, then
two branch invoices each followed by its credit sales) into OUT_DIR/2025-03 and an advertising invoice
with two promoted-places bookings into OUT_DIR/2025-09. With FIXTURE_DIR, also writes both PDFs there
for the tests that read them end to end, with their HTML sources in FIXTURE_DIR/src.
The figures are made up and add up: branch pages carry every charge of the brand but a bank fee.
"""
import os
import subprocess
import sys
import tempfile

from make_samples import CHROMIUM, STYLE

PAGE_STYLE = """
<style>
  .page { page-break-after: always; }
  .page:last-child { page-break-after: auto; }
  .lbl, td:first-child { white-space: nowrap; }
  .small { font-size: 8.5pt; color: #555; }
  .ar-row td { direction: rtl; text-align: right; font-family: 'Noto Naskh Arabic', 'Noto Sans Arabic', serif; }
</style>
"""

# Brand and branches: (label, Arabic label, quantity, rate, amount); every fee line of a branch page
# is part of the brand's line of the same label.
BRAND_FEES = [
    ("Commission on orders", "عمولة الطلبات", "45,600.00", "18%", "8,208.00"),
    ("Free Delivery Campaign", "حملة التوصيل المجاني", "320", "5.00", "1,600.00"),
    ("Online Payment Fee", "رسوم الدفع الإلكتروني", "30,000.00", "1.5%", "450.00"),
    ("Bank Fee", "رسوم بنكية", "1", "25.00", "25.00"),
]

BRANCHES = [
    dict(name="Hafar Al-Batin Branch", ar="فرع حفر الباطن", orders="310", sales_ex="28,000.00",
         sales_inc="32,200.00",
         fees=[("Commission on orders", "عمولة الطلبات", "28,000.00", "18%", "5,040.00"),
               ("Free Delivery Campaign", "حملة التوصيل المجاني", "200", "5.00", "1,000.00"),
               ("Online Payment Fee", "رسوم الدفع الإلكتروني", "18,000.00", "1.5%", "270.00")],
         commission="5,040.00", ex="6,310.00", vat="946.50", total="7,256.50"),
    dict(name="Al Munsiyah Branch", ar="فرع المونسية", orders="210", sales_ex="17,600.00", sales_inc="20,240.00",
         fees=[("Commission on orders", "عمولة الطلبات", "17,600.00", "18%", "3,168.00"),
               ("Free Delivery Campaign", "حملة التوصيل المجاني", "120", "5.00", "600.00"),
               ("Online Payment Fee", "رسوم الدفع الإلكتروني", "12,000.00", "1.5%", "180.00")],
         commission="3,168.00", ex="3,948.00", vat="592.20", total="4,540.20"),
]


def fee_table(fees, commission, ex, vat, total):
    rows = []
    for label, ar, qty, rate, amount in fees:
        # HungerStation prints each fee's label on rows of its own above the figures.
        rows.append(f"<tr><td colspan=4 class=lbl>{label}</td></tr>")
        rows.append(f"<tr class=ar-row><td colspan=4>{ar}</td></tr>")
        rows.append(f"<tr><td></td><td class=num>{qty}</td><td class=num>{rate}</td><td class=num>{amount}</td></tr>")
    return f"""<table class=grid>
  <tr><th>Description</th><th class=num>Quantity</th><th class=num>Rate</th><th class=num>Amount (SAR)</th></tr>
  {''.join(rows)}
</table>
<table>
  <tr><td>Total Commission</td><td class=num>{commission}</td></tr>
  <tr><td>Total Before VAT</td><td class=num>{ex}</td></tr>
  <tr><td>VAT 15%</td><td class=num>{vat}</td></tr>
  <tr><td>Total Invoice After VAT</td><td class=num>{total}</td></tr>
</table>"""


def credit_sales(title, orders, sales_ex, sales_inc):
    return f"""<h2>{title}</h2>
<table class=grid>
  <tr><th>Credit Sales</th><th class=num>Orders</th><th class=num>Sales excl. VAT</th>
      <th class=num>Sales incl. VAT</th></tr>
  <tr><td>Card and online payments</td><td class=num>{orders}</td><td class=num>{sales_ex}</td>
      <td class=num>{sales_inc}</td></tr>
</table>
<p class=small>Cash orders are settled by the restaurant and are not listed here.</p>"""


def commission_html():
    cover = """<div class=page>
<h1>HungerStation LLC</h1>
<div class=ar>شركة هنقرستيشن المحدودة</div>
<div>VAT No. 300000000000003 &nbsp;&nbsp;&nbsp; CR 1010000000</div>
<h2>Tax Invoice &nbsp; فاتورة ضريبية</h2>
<table>
  <tr><td>Invoice No.</td><td>HS-2025/48213-1</td></tr>
  <tr><td>Invoice Issue Date</td><td>2025-04-05</td></tr>
  <tr><td>Billing period</td><td>From 2025-03-01</td></tr>
  <tr><td></td><td>To 2025-03-31</td></tr>
</table>
<h2>Bill to</h2>
<table>
  <tr><td>Zirirev Vevi Restaurants Co.</td></tr>
  <tr><td>VAT No. 310000000000003</td></tr>
</table>
<p class=small>The brand invoice on page 2 covers every branch; branch invoices follow from page 5.</p>
</div>"""
    brand = f"""<div class=page>
<h2>Invoice Summary &nbsp; ملخص الفاتورة</h2>
{fee_table(BRAND_FEES, "8,208.00", "10,283.00", "1,542.45", "11,825.45")}
</div>"""
    brand_sales = f"""<div class=page>
{credit_sales("Sales Summary", "520", "45,600.00", "52,440.00")}
</div>"""
    summary_rows = "".join(
        f"<tr><td>{b['name']}</td><td class=num>{b['orders']}</td><td class=num>{b['commission']}</td></tr>"
        for b in BRANCHES)
    summary = f"""<div class=page>
<h2>Summary by Branch</h2>
<table class=grid>
  <tr><th>Branch</th><th class=num>Orders</th><th class=num>Commission</th></tr>
  {summary_rows}
  <tr><td>Total Commission</td><td class=num>520</td><td class=num>8,208.00</td></tr>
</table>
</div>"""
    pages = [cover, brand, brand_sales, summary]
    for b in BRANCHES:
        pages.append(f"""<div class=page>
<h2>Invoice Details &nbsp; تفاصيل الفاتورة</h2>
<h2>{b['name']}</h2>
<div class=ar>{b['ar']}</div>
{fee_table(b['fees'], b['commission'], b['ex'], b['vat'], b['total'])}
</div>""")
        pages.append(f"""<div class=page>
{credit_sales("Sales of " + b['name'], b['orders'], b['sales_ex'], b['sales_inc'])}
</div>""")
    return f"""<!doctype html><html><head><meta charset="utf-8">{STYLE}{PAGE_STYLE}</head><body>
{''.join(pages)}
</body></html>"""


BOOKINGS = [
    ("Zirirev Vevi - Hafar Al-Batin", "حجز الأماكن المميزة لفرع حفر الباطن", "2025-09-01", "2025-09-15",
     "45.00", "300.00", "345.00"),
    ("Zirirev Vevi - Al Munsiyah, Riyadh", "حجز الأماكن المميزة لفرع المونسية", "2025-09-16", "2025-09-30",
     "30.00", "200.00", "230.00"),
]


def ads_html():
    rows = []
    for place, ar, start, end, vat, amount, total in BOOKINGS:
        # The VAT column stands before the amount it is charged on.
        rows.append(f"<tr><td class=lbl>Booking for promoted places for branch {place}</td><td class=num>{vat}</td>"
                    f"<td class=num>{amount}</td><td class=num>{total}</td></tr>")
        rows.append(f"<tr><td class=ar>{ar}</td><td colspan=3 class=num>{start} &ndash; {end}</td></tr>")
    return f"""<!doctype html><html><head><meta charset="utf-8">{STYLE}{PAGE_STYLE}</head><body>
<h1>HungerStation LLC</h1>
<div class=ar>شركة هنقرستيشن المحدودة</div>
<div>VAT No. 300000000000003 &nbsp;&nbsp;&nbsp; CR 1010000000</div>
<h2>Tax Invoice &nbsp; فاتورة ضريبية</h2>
<table>
  <tr><td>Invoice Number</td><td>HS-ADS-2025/7731-2</td></tr>
  <tr><td>Invoice Date</td><td>02-10-2025</td></tr>
  <tr><td>Due Date</td><td>16-10-2025</td></tr>
  <tr><td>Bill to</td><td>Zirirev Vevi Restaurants Co.</td></tr>
</table>
<table class=grid>
  <tr><th>Description</th><th class=num>VAT</th><th class=num>Amount excl. VAT</th><th class=num>Total</th></tr>
  {''.join(rows)}
</table>
<table>
  <tr><td>Subtotal</td><td class=num>SAR 500.00</td></tr>
  <tr><td>VAT Value</td><td class=num>SAR 75.00</td></tr>
  <tr><td>Total Invoice Value After VAT</td><td class=num>SAR 575.00</td></tr>
</table>
</body></html>"""


def print_pdf(html, out):
    """As make_samples.print_pdf, without the tag tree, which would double the size of the files."""
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "page.html")
        with open(src, "w", encoding="utf-8") as f:
            f.write(html)
        subprocess.run([CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update", "--disable-sync",
                        "--no-pdf-header-footer", "--disable-pdf-tagging", f"--user-data-dir={tmp}/profile",
                        f"--print-to-pdf={out}", "file://" + src],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    out = sys.argv[1]
    documents = [
        (commission_html(), os.path.join("2025-03", "hungerstation-HS-2025-48213-1.pdf"), "hs-invoice"),
        (ads_html(), os.path.join("2025-09", "hungerstation-ads-HS-ADS-2025-7731-2.pdf"), "hs-ads-invoice"),
    ]
    for html, sample, fixture in documents:
        print_pdf(html, os.path.join(out, sample))
        if len(sys.argv) > 2:
            fixtures = sys.argv[2]
            os.makedirs(os.path.join(fixtures, "src"), exist_ok=True)
            with open(os.path.join(fixtures, "src", fixture + ".html"), "w", encoding="utf-8") as f:
                f.write(html)
            print_pdf(html, os.path.join(fixtures, fixture + ".pdf"))


if __name__ == "__main__":
    main()
