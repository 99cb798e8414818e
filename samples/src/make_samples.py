#!/usr/bin/python3
"""Remakes the sample documents: HTML invoices printed to PDF by headless Chromium.

Usage: make_samples.py OUT_DIR [FIXTURE_DIR]
Writes the sample folder (month folders, a copy, a scanned page, an unknown document) into OUT_DIR and,
when FIXTURE_DIR is given, the Jahez invoice the tests read end to end.
Needs Debian's chromium; for the scanned page also ImageMagick's convert or Python's PIL is not needed:
the image-only page is HTML holding a PNG drawn here by hand.
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import zlib
import struct

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"

STYLE = """
<style>
  @page { size: A4; margin: 14mm; }
  body { font-family: 'Noto Sans', 'DejaVu Sans', sans-serif; font-size: 10pt; color: #222;
         font-variant-ligatures: none; }
  h1 { font-size: 15pt; margin: 0 0 2mm 0; }
  h2 { font-size: 12pt; margin: 5mm 0 2mm 0; }
  table { border-collapse: collapse; width: 100%; margin-bottom: 4mm; }
  td, th { padding: 1.6mm 3mm; text-align: left; vertical-align: top; }
  .grid td, .grid th { border: 0.3pt solid #999; }
  .num { text-align: right; }
  th, .lbl { white-space: nowrap; }
  .ar { direction: rtl; text-align: right; font-family: 'Noto Naskh Arabic', 'Noto Sans Arabic', serif; }
</style>
"""


def jahez_html(inv):
    fee_rows = []
    for label, unit, qty, taxable, vat, total, wrap in inv["fees"]:
        if wrap:
            # A long description wraps onto a row of its own above the figures.
            fee_rows.append(f"<tr><td colspan=7>{label}</td></tr>")
            fee_rows.append(
                f"<tr><td></td><td class=num>{unit}</td><td class=num>{qty}</td><td class=num>{taxable}</td>"
                f"<td class=num>15%</td><td class=num>{vat}</td><td class=num>{total}</td></tr>")
        else:
            fee_rows.append(
                f"<tr><td class=lbl>{label}</td><td class=num>{unit}</td><td class=num>{qty}</td><td class=num>{taxable}</td>"
                f"<td class=num>15%</td><td class=num>{vat}</td><td class=num>{total}</td></tr>")
    return f"""<!doctype html><html><head><meta charset="utf-8">{STYLE}</head><body>
<h1>Jahez International Company for Information System Technology</h1>
<div class=ar>شركة جاهز الدولية لتقنية نظم المعلومات</div>
<div>VAT No. 300000000000003 &nbsp;&nbsp;&nbsp; CR 1010000000</div>
<h2>Tax Invoice &nbsp; فاتورة ضريبية</h2>
<table>
  <tr><td>Invoice No.</td><td>Issue Date</td></tr>
  <tr><td>{inv['number']}</td><td>{inv['issued']}</td></tr>
  <tr><td>Billing period</td><td>{inv['from']} 00:00:00</td><td>{inv['to']} 00:00:00</td></tr>
</table>
<h2>Customer</h2>
<table>
  <tr><td>{inv['email']}</td></tr>
  <tr><td>{inv['branch']}</td></tr>
  <tr><td>Nature of services: delivery platform services</td></tr>
</table>
<table class=grid>
  <tr><th>Description</th><th class=num>Unit price</th><th class=num>Quantity</th><th class=num>Taxable amount</th>
      <th class=num>VAT rate</th><th class=num>VAT amount</th><th class=num>Total</th></tr>
  {''.join(fee_rows)}
</table>
<table>
  <tr><td>Total (Excluding VAT)</td><td class=num>{inv['ex']}</td></tr>
  <tr><td>Total VAT</td><td class=num>{inv['vat']}</td></tr>
  <tr><td>Total Due Amount</td><td class=num>{inv['due']}</td></tr>
</table>
<div class=ar>جميع المبالغ بالريال السعودي</div>
</body></html>"""


UNKNOWN_HTML = f"""<!doctype html><html><head><meta charset="utf-8">{STYLE}</head><body>
<h1>Riyadh Office Supplies</h1><h2>Tax Invoice</h2>
<table class=grid><tr><th>Item</th><th class=num>Amount</th></tr>
<tr><td>Printer paper, 10 boxes</td><td class=num>250.00</td></tr>
<tr><td>VAT 15%</td><td class=num>37.50</td></tr><tr><td>Total</td><td class=num>287.50</td></tr></table>
</body></html>"""


def png(width, height):
    """A grey page with dark bars, as a scanner would give: pixels only, no text."""
    rows = []
    for y in range(height):
        dark = (y // 6) % 4 == 0 and 20 < y < height - 20
        rows.append(b"\x00" + bytes(60 if dark and 20 < x < width - 20 else 235 for x in range(width)))
    raw = zlib.compress(b"".join(rows))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def scanned_html():
    data = base64.b64encode(png(300, 400)).decode()
    return f"<!doctype html><html><body style='margin:0'><img src='data:image/png;base64,{data}' " \
           f"style='width:180mm'></body></html>"


def print_pdf(html, out):
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "page.html")
        with open(src, "w", encoding="utf-8") as f:
            f.write(html)
        subprocess.run([CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update", "--disable-sync",
                        "--no-pdf-header-footer", f"--user-data-dir={tmp}/profile", f"--print-to-pdf={out}",
                        "file://" + src], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


MARCH = dict(number="2503001234", issued="2025-04-02", frm="", email="accounts@example-restaurant.sa",
             branch="Hafr Al-Batin - King Abdulaziz Road", **{"from": "2025-03-01", "to": "2025-04-01"},
             fees=[("Commission", "1,000.00", "1", "1,000.00", "150.00", "1,150.00", False),
                   ("Payments fee (card and wallet payments processed by Jahez on behalf of the restaurant)",
                    "200.00", "1", "200.00", "30.00", "230.00", True),
                   ("Marketing campaign", "150.00", "1", "150.00", "22.50", "172.50", False),
                   ("Penalties", "-20.00", "1", "-20.00", "-3.00", "-23.00", False)],
             ex="1,330.00", vat="199.50", due="1,529.50")

APRIL = dict(number="2504005678", issued="2025-05-03", email="accounts@example-restaurant.sa",
             branch="Rafha Branch, Main Street", **{"from": "2025-04-01", "to": "2025-05-01"},
             fees=[("Commission", "2,340.50", "1", "2,340.50", "351.08", "2,691.58", False),
                   ("Delivery Offer", "310.00", "1", "310.00", "46.50", "356.50", False),
                   ("Payment", "95.20", "1", "95.20", "14.28", "109.48", False)],
             ex="2,745.70", vat="411.86", due="3,157.56")


def main():
    out = sys.argv[1]
    print_pdf(jahez_html(MARCH), os.path.join(out, "2025-03", "jahez-2503001234.pdf"))
    print_pdf(jahez_html(APRIL), os.path.join(out, "2025-04", "jahez-2504005678.pdf"))
    shutil.copy(os.path.join(out, "2025-03", "jahez-2503001234.pdf"), os.path.join(out, "2025-03", "jahez-copy.pdf"))
    print_pdf(scanned_html(), os.path.join(out, "scanned-invoice.pdf"))
    print_pdf(UNKNOWN_HTML, os.path.join(out, "office-supplies.pdf"))
    if len(sys.argv) > 2:
        print_pdf(jahez_html(MARCH), os.path.join(sys.argv[2], "jahez-invoice.pdf"))


if __name__ == "__main__":
    main()
