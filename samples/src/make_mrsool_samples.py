#!/usr/bin/python3
"""Remakes the Mrsool sample documents and test fixtures: tax invoices printed to PDF by headless Chromium,
order workbooks written by openpyxl and by LibreOffice.

Usage: make_mrsool_samples.py OUT_DIR [FIXTURE_DIR]
Writes a March invoice and its orders workbook into OUT_DIR/2025-03 and, when FIXTURE_DIR is given, the
February invoice (with its HTML source) and the orders workbooks the tests read: one converted by
LibreOffice (soffice) from the flat ODS source written beside it, one with the same orders by openpyxl.
Needs Debian's chromium, python3-openpyxl, libreoffice-calc-nogui and fonts-noto-core.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

from make_samples import STYLE, print_pdf

FEE_STYLE = """
<style>
  .brand { font-size: 20pt; font-weight: bold; color: #1d9bd7; letter-spacing: 1pt; }
  .fees th { padding-bottom: 9mm; border-bottom: 0.3pt solid #999; }
  .fees { font-size: 9pt; }
  .fees .num { white-space: nowrap; }
  .fees td { padding: 3.5mm 2mm; border-bottom: 0.3pt solid #ddd; vertical-align: middle; }
  .desc div { line-height: 19pt; white-space: nowrap; }
  .totals { margin-top: 14mm; }
  .totals td, .totals th { white-space: nowrap; }
</style>
"""


def fee_cells(amount, vat, total):
    cells = [f"SAR {amount}", "SAR 0.00", f"SAR {amount}", "15.00%", f"SAR {vat}", f"SAR {total}"]
    return "".join(f"<td class=num>{c}</td>" for c in cells)


def invoice_html(inv):
    rows = []
    for top, bottom, amount, vat, total in inv["fees"]:
        top_cls = " class=ar" if any("\u0600" <= ch <= "\u06ff" for ch in top) else ""
        bottom_cls = " class=ar" if any("\u0600" <= ch <= "\u06ff" for ch in bottom) else ""
        rows.append(f"<tr><td class=desc><div{top_cls}>{top}</div><div{bottom_cls}>{bottom}</div></td>"
                    f"{fee_cells(amount, vat, total)}</tr>")
    return f"""<!doctype html><html><head><meta charset="utf-8">{STYLE}{FEE_STYLE}</head><body>
<div class=brand>MRSOOL</div>
<div>Mrsool Company for Delivery Services &nbsp; <span class=ar>شركة مرسول لخدمات التوصيل</span></div>
<div>VAT Registration No. 310000000000003 &nbsp;&nbsp; CR 1010000000</div>
<h2>Tax Invoice &nbsp; <span class=ar>فاتورة ضريبية</span></h2>
<table style="width:auto">
  <tr><td class=lbl>Invoice No.</td><td>{inv['number']}</td></tr>
  <tr><td class=lbl>Invoice Date</td><td>{inv['issued']}</td></tr>
  <tr><td class=lbl>Billing Period</td><td class=lbl>{inv['from']} to<br>{inv['to']}</td></tr>
</table>
<h2>Bill To</h2>
<div>{inv['customer']}</div>
<div>VAT No. 300000000000003</div>
<h2>Services</h2>
<table class=fees>
  <tr><th>Description</th><th class=num>Amount</th><th class=num>Discount</th><th class=num>Taxable Amount</th>
      <th class=num>VAT Rate</th><th class=num>VAT Amount</th><th class=num>Total</th></tr>
  {''.join(rows)}
</table>
<table class=totals>
  <tr><th>Total Taxable Amount (Excluding VAT)</th><th class=num>Total VAT</th><th class=num>Total Amount Due</th></tr>
  <tr><td>SAR {inv['ex']}</td><td class=num>SAR {inv['vat']}</td><td class=num>SAR {inv['due']}</td></tr>
</table>
<div class=ar>جميع المبالغ بالريال السعودي</div>
</body></html>"""


MARCH = {
    "number": "SA-B2B-INV-2503184", "issued": "2025-04-03", "from": "2025-03-01", "to": "2025-03-31",
    "customer": "Example Restaurant Co. - Hafr Al-Batin",
    "fees": [
        ("Mrsool Marketing Fee", "رسوم تسويق مرسول", "2,450.00", "367.50", "2,817.50"),
        ("Payment Processing Fee", "رسوم معالجة المدفوعات", "183.75", "27.56", "211.31"),
        ("تعويض عن طلب مفقود", "Compensation for a lost order", "-45.00", "-6.75", "-51.75"),
        ("Delivery Discount (restaurant share)", "خصم التوصيل على حساب المطعم", "320.00", "48.00", "368.00"),
    ],
    "ex": "2,908.75", "vat": "436.31", "due": "3,345.06",
}

FEBRUARY = {
    "number": "SA-B2B-INV-2502097", "issued": "2025-03-02", "from": "2025-02-01", "to": "2025-02-28",
    "customer": "Example Restaurant Co. - Rafha",
    "fees": [
        ("Mrsool Marketing Fee", "رسوم تسويق مرسول", "1,876.40", "281.46", "2,157.86"),
        ("رسوم معالجة المدفوعات", "Payment Processing Fee", "140.73", "21.11", "161.84"),
        ("Delivery Discount (restaurant share)", "خصم التوصيل على حساب المطعم", "212.50", "31.88", "244.38"),
        ("Service adjustment", "تسوية خدمات", "12.00", "1.80", "13.80"),
    ],
    "ex": "2,241.63", "vat": "336.25", "due": "2,577.88",
}

HEADER = ["Order ID", "Order Date", "Order Status", "Order Type", "Branch Name", "Subtotal", "Delivery Fee",
          "Grand Total", "Mrsool Fees", "Payment Processing"]


def march_orders():
    """84 orders over two branches, six of them cancelled; amounts fixed by a seeded generator."""
    rng = random.Random(2503)
    branches = ["Hafr Al-Batin - Al Wahah", "Rafha - Main Street"]
    rows = []
    for i in range(84):
        subtotal = round(rng.uniform(60, 260), 2)
        delivery = rng.choice([0.0, 7.0, 9.0])
        status = "Cancelled" if i % 14 == 5 else "Successful"
        grand = round(subtotal + delivery, 2)
        rows.append([f"MR-{250300 + i}", f"2025-03-{1 + i % 31:02d}", status,
                     rng.choice(["Delivery", "Pickup"]), branches[i % 3 == 2], subtotal, delivery, grand,
                     round(grand * 0.2, 2), round(grand * 0.015, 2)])
    return rows


def write_openpyxl(path, rows):
    import openpyxl
    wb = openpyxl.Workbook()
    summary = wb.active
    summary.title = "Summary"
    summary.append(["Mrsool order export", "2025-03"])
    details = wb.create_sheet("Invoice Details 2025-03")
    details.append(HEADER)
    for r in rows:
        details.append(r)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wb.save(path)


def fods_cell(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, bool):
        text = "TRUE" if value else "FALSE"
        return (f'<table:table-cell office:value-type="boolean" office:boolean-value="{str(value).lower()}">'
                f"<text:p>{text}</text:p></table:table-cell>")
    if isinstance(value, tuple):  # (formula, cached value)
        formula, cached = value
        return (f'<table:table-cell table:formula="{escape(formula)}" office:value-type="float" '
                f'office:value="{cached!r}"><text:p>{cached}</text:p></table:table-cell>')
    if isinstance(value, (int, float)):
        return (f'<table:table-cell office:value-type="float" office:value="{value!r}">'
                f"<text:p>{value}</text:p></table:table-cell>")
    return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'


def fods(sheets):
    tables = []
    for name, rows in sheets:
        body = "".join("<table:table-row>" + "".join(fods_cell(v) for v in r) + "</table:table-row>\n"
                       for r in rows)
        tables.append(f'<table:table table:name="{escape(name)}">\n{body}</table:table>')
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
{chr(10).join(tables)}
</office:spreadsheet></office:body></office:document>
"""


def fixture_rows():
    """February's orders: odd cells among them, and Grand Total as a formula over Subtotal and Delivery Fee
    (a pair of formula and cached value) where an owner's spreadsheet would compute it."""
    f = lambda r, sub, fee: (f"of:=[.F{r}]+[.G{r}]", round(sub + fee, 2))
    header = ["Order ID", "Order Date", "Order  Status", "ORDER TYPE", "Branch Name (EN)", "Subtotal",
              "Delivery Fee", "Grand Total", "Grand Total (SAR)", "Mrsool Fees", "Payment Processing"]
    rows = [
        ["MR-250201", "2025-02-01", "Successful", "Delivery", "Hafr Al-Batin - Al Wahah", 120.5, 9, f(2, 120.5, 9),
         1, 25.9, 1.94],
        ["MR-250202", "2025-02-01", " successful ", "Pickup", "حفر الباطن", 88.25, 0, f(3, 88.25, 0), 1, 17.65,
         1.32],
        ["MR-250203", "2025-02-02", "Cancelled", "Delivery", "Rafha - Main Street", 60, 7, f(4, 60, 7), 1, 0, 0],
        ["MR-250204", "2025-02-03", "SUCCESSFUL", "Delivery", "Rafha - Main Street", 149.99, 7, f(5, 149.99, 7),
         1, 31.4, 2.36],
        ["MR-250205", "2025-02-03", None, "Delivery", "Rafha - Main Street", 10, 0, 10, 1, 0, 0],
        ["MR-250206", "2025-02-04", "Success", "Delivery", "Rafha - Main Street", 10, 0, 10, 1, 0, 0],
        ["MR-250207", "2025-02-05", "Successful", "Pickup", "Rafha - Main Street", None, None, None, 1, 0, 0],
        ["MR-250208", "2025-02-05", "Successful", "Delivery", None, 45, 0, "45.10", 1, 9, 0.68],
        ["MR-250209", "2025-02-06", "Successful", "Delivery", "Rafha - Main Street", 0, 0, False, 1, 0, 0],
    ]
    return [header] + rows


def fixture_openpyxl(path):
    """The same orders as openpyxl writes them: values only, as openpyxl stores no formula results."""
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Invoice Details"
    for r in fixture_rows():
        ws.append([v[1] if isinstance(v, tuple) else v for v in r])
    wb.save(path)


def fixture_orders():
    """The LibreOffice source: a sheet of notes before the details sheet."""
    notes = [["Mrsool order export", "February 2025"], ["Orders", 9], ["Checked", True]]
    return fods([("Notes", notes), ("Invoice Details 2025-02", fixture_rows())])


def soffice_xlsx(source, out):
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{tmp}/lo", "--convert-to",
                        "xlsx:Calc MS Excel 2007 XML", "--outdir", tmp, source], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        made = os.path.join(tmp, os.path.splitext(os.path.basename(source))[0] + ".xlsx")
        shutil.move(made, out)


def main():
    out = sys.argv[1]
    print_pdf(invoice_html(MARCH), os.path.join(out, "2025-03", "mrsool-SA-B2B-INV-2503184.pdf"))
    write_openpyxl(os.path.join(out, "2025-03", "Mrsool_Orders_2025-03.xlsx"), march_orders())
    if len(sys.argv) > 2:
        fixtures = sys.argv[2]
        os.makedirs(fixtures, exist_ok=True)
        html = invoice_html(FEBRUARY)
        with open(os.path.join(fixtures, "mrsool-invoice.html"), "w", encoding="utf-8") as f:
            f.write(html)
        print_pdf(html, os.path.join(fixtures, "mrsool-invoice.pdf"))
        source = os.path.join(fixtures, "orders-libreoffice.fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(fixture_orders())
        soffice_xlsx(source, os.path.join(fixtures, "orders-libreoffice.xlsx"))
        fixture_openpyxl(os.path.join(fixtures, "orders-openpyxl.xlsx"))


if __name__ == "__main__":
    main()
