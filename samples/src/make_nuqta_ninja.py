#!/usr/bin/python3
"""Remakes the Nuqta and Ninja documents: HTML pages printed to PDF by headless Chromium.

Usage: make_nuqta_ninja.py SAMPLES_DIR [FIXTURES_DIR]
Writes the Nuqta payout report and tax invoice and the Ninja tax invoice and invoice summary into the month
folders of SAMPLES_DIR and, when FIXTURES_DIR (tests/fixtures) is given, the documents the tests read end to
end into its nuqta/ and ninja/ folders, with the HTML they were printed from in src/ beside them.
Needs Debian's chromium and fonts-noto-core; shares the page style and printing of make_samples.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_samples import STYLE, print_pdf  # noqa: E402

EXTRA_STYLE = """
<style>
  .kv td { padding: 1mm 3mm; }
  .kv td:first-child { white-space: nowrap; width: 60mm; }
  .grid td:first-child, .grid th { white-space: nowrap; }
  .totals { width: 90mm; margin-left: auto; }
  .totals td { padding: 1mm 3mm; white-space: nowrap; }
  .totals td { text-align: right; }
  .amount { font-size: 12pt; font-weight: bold; }
  .small { font-size: 8pt; color: #555; }
</style>
"""


def page(body):
    return f'<!doctype html><html><head><meta charset="utf-8">{STYLE}{EXTRA_STYLE}</head><body>{body}</body></html>'


def cells(values, first_class="lbl"):
    out = []
    for i, v in enumerate(values):
        cls = first_class if i == 0 else "num"
        out.append(f"<td class={cls}>{v}</td>")
    return "<tr>" + "".join(out) + "</tr>"


def nuqta_payout_html(r):
    figures = "".join(f"<tr><td>{label}</td><td class=num>{value}</td></tr>" for label, value in r["figures"])
    branches = "".join(cells(row) for row in r["branches"])
    details = "".join(cells(row) for row in r["orders"])
    return page(f"""
<h1>Nugttah &nbsp; Merchant Payout Report</h1>
<div class=ar>تقرير مستحقات التاجر</div>
<div>Merchant: {r['merchant']} &nbsp;&nbsp; Merchant ID: M-10482</div>
<div>Period: {r['from']} until {r['to']}</div>
<h2>Summary</h2>
<table class=kv>{figures}</table>
<h2>Branches</h2>
<table class=grid>
  <tr><th>Branch</th><th class=num>orders count</th><th class=num>Total price</th><th class=num>Nugttah fees</th>
      <th class=num>Processing fees</th><th class=num>VAT</th></tr>
  {branches}
  <tr><td class=lbl>Total</td><td class=num>{r['total'][0]}</td><td class=num>{r['total'][1]}</td>
      <td></td><td></td><td></td></tr>
</table>
<h2>Report Details</h2>
<table class=grid>
  <tr><th>Order</th><th>Date</th><th>Branch</th><th class=num>Price</th><th class=num>Fees</th></tr>
  {details}
</table>
<div class=small>Amounts in SAR. Fees are shown excluding VAT.</div>
""")


def nuqta_invoice_html(inv):
    fees = "".join(cells(row) for row in inv["fees"])
    return page(f"""
<h1>Tax Invoice &nbsp; فاتورة ضريبية</h1>
<div class=ar>شركة نقطة لتقنية المعلومات</div>
<div>VAT No. 310123456700003 &nbsp;&nbsp; CR 1010987654</div>
<table class=kv>
  <tr><td>Invoice No.</td><td>{inv['number']}</td></tr>
  <tr><td>Invoice date</td><td>{inv['date']}</td></tr>
  <tr><td>Bill to</td><td>{inv['customer']}</td></tr>
</table>
<table class=grid>
  <tr><th>Description</th><th class=num>Qty</th><th class=num>Unit price</th><th class=num>Amount</th>
      <th class=num>VAT rate</th><th class=num>VAT</th><th class=num>Total</th></tr>
  {fees}
</table>
<table class=kv>
  <tr><td>Total excluding VAT</td><td class=num>{inv['ex']}</td></tr>
  <tr><td>Total VAT (15%)</td><td class=num>{inv['vat']}</td></tr>
  <tr><td>Total including VAT</td><td class=num>{inv['inc']}</td></tr>
</table>
""")


def ninja_invoice_html(inv):
    charges = "".join(cells(row) for row in inv["charges"])

    def total(arabic, english, amount):
        # Each total shows its amount first, its English label below it and the Arabic one last.
        return (f"<tr><td class=num><div class=amount>{amount}</div><div>{english}</div>"
                f"<div class=ar>{arabic}</div></td></tr>")

    return page(f"""
<h1>Ninja Food Company</h1>
<div class=ar>شركة نينجا للأغذية</div>
<div>VAT No. 311000000000003 &nbsp;&nbsp; CR 1010654321 &nbsp;&nbsp; Riyadh</div>
<h2>Tax Invoice &nbsp; فاتورة ضريبية</h2>
<table class=kv>
  <tr><td>Invoice Date</td><td>Invoice No.</td><td>Due Date</td></tr>
  <tr><td>{inv['date']}</td><td>{inv['number']}</td><td>{inv['due']}</td></tr>
</table>
<div>Bill to: {inv['customer']}</div>
<div>Billing period: {inv['period']}</div>
<table class=grid>
  <tr><th>Description</th><th class=num>Base</th><th class=num>Rate</th><th class=num>Qty</th>
      <th class=num>VAT rate</th><th class=num>Amount Excl. VAT</th><th class=num>VAT</th></tr>
  {charges}
</table>
<table class=totals>
  {total('المجموع غير شامل الضريبة', 'Total Amount Excl. VAT', inv['ex'])}
  {total('إجمالي ضريبة القيمة المضافة', 'Total VAT Amount', inv['vat'])}
  {total('الإجمالي شامل الضريبة', 'Total Amount Incl. VAT', inv['inc'])}
</table>
""")


def ninja_summary_html(s):
    rows = "".join(cells(row) for row in s["invoices"])
    return page(f"""
<h1>Free Imagination Information Technology</h1>
<div class=ar>شركة نينجا للأغذية</div>
<h2>Invoice summary</h2>
<div>Customer: {s['customer']} &nbsp;&nbsp; Month: {s['month']}</div>
<table class=grid>
  <tr><th>Invoice</th><th>Date</th><th class=num>Amount Excl. VAT</th><th class=num>VAT</th>
      <th class=num>Total</th></tr>
  {rows}
</table>
""")


# The documents the tests read: every figure below adds up, and the tests quote them.
PAYOUT_TEST = {
    "merchant": "Example Restaurant Co.", "from": "2025-03-01", "to": "2025-03-15",
    "figures": [("Order count:", "245"), ("Total price:", "10,220.76"), ("Nugttah fees:", "1,022.08"),
                ("Transaction processing fees:", "204.42"), ("Bank fees:", "5.00"),
                ("Cancelation fees by brand:", "12.50"), ("Total Deductions:", "1,244.00"),
                ("Total deductions VAT:", "186.60"), ("Total deductions after VAT:", "1,430.60"),
                ("Total revenue:", "8,790.16")],
    "branches": [("Rafha - Main Street", "120", "5,000.00", "500.00", "100.00", "90.00"),
                 ("فرع حفر الباطن", "125", "5,220.76", "522.08", "104.42", "93.98")],
    "total": ("245", "10,220.76"),
    "orders": [("#88120", "2025-03-01", "Rafha", "42.50", "5.10"),
               ("#88121", "2025-03-01", "Hafar Al-Batin", "61.00", "7.32"),
               ("#88157", "2025-03-02", "Rafha", "38.75", "4.65")],
}

NUQTA_INVOICE_TEST = {
    "number": "INV-2503117", "date": "2025-04-01", "customer": "Example Restaurant Co.",
    "fees": [("Nuqta service fees", "1", "1,022.08", "1,022.08", "15.00", "153.31", "1,175.39"),
             ("Mada processing fees", "1", "204.42", "204.42", "15.00", "30.66", "235.08"),
             ("Bank transfer fees", "1", "5.00", "5.00", "15.00", "0.75", "5.75")],
    "ex": "1,231.50", "vat": "184.72", "inc": "1,416.22",
}

NINJA_TEST = {
    "date": "2025-04-01", "number": "SINV0004512", "due": "2025-04-15",
    "customer": "Example Restaurant Co., Olaya Street, Riyadh", "period": "2025-03-01 to 2025-03-31",
    "charges": [("Total Sales", "52,340.00", "18%", "1", "15%", "9,421.20", "1,413.18"),
                ("Fixed Fees", "312", "1.50", "312", "15%", "468.00", "70.20"),
                ("Bank Fees", "52,340.00", "1.5%", "1", "15%", "785.10", "117.77"),
                ("NCR Booking", "1", "250.00", "1", "15%", "250.00", "37.50"),
                ("Customer Compensation", "85.00", "100%", "1", "0%", "85.00", "0.00")],
    "ex": "11,009.30", "vat": "1,638.65", "inc": "12,647.95",
}

NINJA_SUMMARY_TEST = {
    "customer": "Example Restaurant Co.", "month": "2025-03",
    "invoices": [("SINV0004512", "2025-04-01", "11,009.30", "1,638.65", "12,647.95"),
                 ("SINV0004513", "2025-04-01", "250.00", "37.50", "287.50")],
}

# The sample folder's documents.
PAYOUT_SAMPLE = {
    "merchant": "Example Restaurant Co.", "from": "2025-03-01", "to": "2025-03-15",
    "figures": [("Order count:", "198"), ("Total price:", "8,460.00"), ("Nugttah fees:", "846.00"),
                ("Transaction processing fees:", "169.20"), ("Bank fees:", "5.00"),
                ("Cancelation fees by brand:", "0.00"), ("Total Deductions:", "1,020.20"),
                ("Total deductions VAT:", "153.03"), ("Total deductions after VAT:", "1,173.23"),
                ("Total revenue:", "7,286.77")],
    "branches": [("Majmaah - King Faisal Road", "90", "3,960.00", "396.00", "79.20", "71.28"),
                 ("Riyadh - Al Munsiyah", "108", "4,500.00", "450.00", "90.00", "81.00")],
    "total": ("198", "8,460.00"),
    "orders": [("#70411", "2025-03-01", "Majmaah", "44.00", "5.28"),
               ("#70412", "2025-03-01", "Riyadh", "52.00", "6.24")],
}

NUQTA_INVOICE_SAMPLE = {
    "number": "INV-2504208", "date": "2025-05-01", "customer": "Example Restaurant Co.",
    "fees": [("Nuqta service fees", "1", "912.40", "912.40", "15.00", "136.86", "1,049.26"),
             ("Mada processing fees", "1", "182.48", "182.48", "15.00", "27.37", "209.85"),
             ("Bank transfer fees", "1", "5.00", "5.00", "15.00", "0.75", "5.75")],
    "ex": "1,099.88", "vat": "164.98", "inc": "1,264.86",
}

NINJA_SAMPLE = {
    "date": "2025-05-01", "number": "SINV0005120", "due": "2025-05-15",
    "customer": "Example Restaurant Co., Rafha", "period": "2025-04-01 to 2025-04-30",
    "charges": [("Total Sales", "31,200.00", "18%", "1", "15%", "5,616.00", "842.40"),
                ("Fixed Fees", "204", "1.50", "204", "15%", "306.00", "45.90"),
                ("Bank Fees", "31,200.00", "1.5%", "1", "15%", "468.00", "70.20"),
                ("Missing Items", "42.00", "100%", "1", "0%", "42.00", "0.00")],
    "ex": "6,432.00", "vat": "958.50", "inc": "7,390.50",
}

NINJA_SUMMARY_SAMPLE = {
    "customer": "Example Restaurant Co.", "month": "2025-04",
    "invoices": [("SINV0005120", "2025-05-01", "6,432.00", "958.50", "7,390.50")],
}


def main():
    samples = sys.argv[1]
    print_pdf(nuqta_payout_html(PAYOUT_SAMPLE), os.path.join(samples, "2025-03", "nuqta-payout-2025-03-16.pdf"))
    print_pdf(nuqta_invoice_html(NUQTA_INVOICE_SAMPLE),
              os.path.join(samples, "2025-04", "nuqta-invoice-النصف-الثاني.pdf"))
    print_pdf(ninja_invoice_html(NINJA_SAMPLE), os.path.join(samples, "2025-04", "ninja-SINV0005120.pdf"))
    print_pdf(ninja_summary_html(NINJA_SUMMARY_SAMPLE), os.path.join(samples, "2025-04", "ninja-summary.pdf"))
    if len(sys.argv) > 2:
        fixtures = sys.argv[2]
        for app, name, html in [("nuqta", "nuqta-payout", nuqta_payout_html(PAYOUT_TEST)),
                                ("nuqta", "nuqta-invoice", nuqta_invoice_html(NUQTA_INVOICE_TEST)),
                                ("ninja", "ninja-invoice", ninja_invoice_html(NINJA_TEST)),
                                ("ninja", "ninja-summary", ninja_summary_html(NINJA_SUMMARY_TEST))]:
            src = os.path.join(fixtures, app, "src", name + ".html")
            os.makedirs(os.path.dirname(src), exist_ok=True)
            with open(src, "w", encoding="utf-8") as f:
                f.write(html)
            print_pdf(html, os.path.join(fixtures, app, name + ".pdf"))


if __name__ == "__main__":
    main()
