// The Excel workbook: the window's five views as five sheets, for the owner or the accountant.
#pragma once

#include <QString>
#include <array>
#include <variant>
#include <vector>

#include "analysis/contract.h"
#include "analysis/rows.h"
#include "model/statement.h"

namespace corvane {

// Column keys of the three row sheets; each is a catalogue key naming its header.
inline const std::array<QString, 16> HEADERS = {
    "app", "month", "branch", "sales",     "orders",  "commission", "delivery_offer", "payment_fees",
    "ads", "other", "vat",    "total_ded", "ded_pct", "comm_rate",  "net100",         "docs"};

// The position of a language in a triple of texts (Arabic, English, French).
int lang_index(const QString& lang);

// The app's display name in the current language; an unknown key shows as itself.
QString app_name(const QString& app);

// What a reason code means, in the current language ("Duplicate", "Cannot be read" …).
QString reason_name(SkipCode code);

// Why a file was set aside, in the current language: the catalogue's text for each fixed detail the readers
// give ("no text layer (scanned PDF)", "identical copy of x.pdf" with the name kept), and a reader's or the
// system's own message after a lead-in that says whose words follow.
QString reason_detail(const Reason& reason);

// A branch as people read it: the catalogue's "not split by branch" for the empty branch and for the
// charges a document leaves unallocated (UNALLOCATED_BRANCH); any other name as it is.
QString branch_name(const QString& branch);

// A number inside a message: its shortest exact form, with a left-to-right mark in front so that a minus
// sign stays before its digits in right-to-left text.
QString message_number(double value);

// The alert in the current language ("Commission above the contract (24.5% > 22.0%)").
QString alert_text(const Alert& alert);

// The warning in the current language, its figures in their places.
QString warning_text(const Warning& warning);

// A document's warnings in the current language joined with "; ", or the catalogue's "OK" without any.
QString status_text(const Statement& statement);

// One cell: empty, text, real (formatted "#,##0.00") or integer.
using Cell = std::variant<std::monostate, QString, double, long long>;

std::vector<Cell> row_values(const Row& row);

// Writes the five sheets to `path`, replacing any file there, and returns the path. The file appears
// only when it was written whole. Throws WriteError, with the system's cause where it gave one, when it
// cannot be written.
QString to_excel(const QString& path, const std::vector<Statement>& statements,
                 const std::vector<Skipped>& skipped, const Contract& contract);

}  // namespace corvane
