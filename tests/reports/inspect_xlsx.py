#!/usr/bin/python3
"""Prints what a spreadsheet reader sees in a workbook, as JSON: per sheet its title, direction, frozen
pane, column widths, header row height, print set-up and every cell with its type, number format and
header look."""
import json
import sys

import openpyxl



def rgb(color):
    """The colour as ARGB text, or None for a theme or indexed colour."""
    value = getattr(color, "rgb", None) if color is not None else None
    return value if isinstance(value, str) else None


wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            cells.append({
                "ref": c.coordinate,
                "value": c.value,
                "type": type(c.value).__name__,
                "format": c.number_format,
                "bold": bool(c.font.b),
                "color": rgb(c.font.color),
                "fill": rgb(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                "h": c.alignment.horizontal,
                "v": c.alignment.vertical,
                "wrap": bool(c.alignment.wrap_text),
            })
    widths = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
    fit = ws.sheet_properties.pageSetUpPr
    # A fit the file leaves out is one page, as spreadsheet programs read it.
    page = {"orientation": ws.page_setup.orientation, "paper": ws.page_setup.paperSize,
            "fit": bool(fit and fit.fitToPage), "fit_width": 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth,
            "fit_height": 1 if ws.page_setup.fitToHeight is None else ws.page_setup.fitToHeight, "title_rows": ws.print_title_rows}
    out.append({"title": ws.title, "rtl": bool(ws.sheet_view.rightToLeft), "freeze": ws.freeze_panes,
                "widths": widths, "header_height": ws.row_dimensions[1].height, "page": page,
                "cells": cells})
json.dump(out, sys.stdout, ensure_ascii=False)
