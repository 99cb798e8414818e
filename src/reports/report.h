// The PDF report: a short printable summary of the analysis (totals per app, rows per app and month, contract
// alerts) as HTML that Qt lays out on A4 landscape pages, in the current language and its direction.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "analysis/contract.h"
#include "analysis/rows.h"
#include "model/statement.h"

namespace corvane {

// An amount with thousands separators and two decimals ("10,220.76"); "—" when absent.
QString fmt(std::optional<double> value);

// The same form followed by "%"; "—" when absent.
QString pc(std::optional<double> value);

// One HTML table of analysis rows in the order given: app, the month when with_month, sales, the five fee
// categories with VAT at 15% (unrounded before formatting), the total deductions in bold (fees plus the VAT
// recorded, so it may differ from the sum of the category cells), their share of sales, the commission rate
// and the net per 100.
// In Arabic the columns run from right to left: the app's stands at the right.
QString table(const std::vector<Row>& rows, bool with_month = false);

// Writes the report to `path`, replacing any file there, and returns the path. The file appears only when it
// was written whole. Throws WriteError ("cannot write <path>: <reason>", with the system's cause where it
// gave one) when it cannot be written.
// Uses Qt's GUI classes: call it on the thread of the program's QGuiApplication (the window's).
QString to_pdf(const QString& path, const std::vector<Statement>& statements, const Contract& contract);

}  // namespace corvane
