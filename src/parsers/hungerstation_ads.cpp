// A HungerStation advertising invoice bills promoted places per branch: one "Booking for promoted
// places" row per branch with its VAT and its fee, the branch's name after the restaurant's brand words
// and sometimes wrapped onto the next row. Dates are written day-month-year, the booked days year first.
#include "parsers/hungerstation_ads.h"

#include <algorithm>

#include "common/text.h"
#include "model/branches.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

const QString BOOKING = QStringLiteral("Booking for promoted places");
const QString ADS_LINE = QStringLiteral("Promoted places");
// A booking row's figures: its VAT, its fee excluding VAT and its total.
constexpr size_t BOOKING_COLUMNS = 3;
constexpr size_t BOOKING_VAT = 0;
constexpr size_t BOOKING_FEE = 1;

const QString HUNGERSTATION = QStringLiteral("hungerstation");
const QString ADS_INVOICE = QStringLiteral("ads_invoice");

}  // namespace

Statement parse_hs_ads(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression number_re = urx(QStringLiteral(R"(HS-(?:ADS|CPC)-20\d\d/\d+-\d+)"));
    static const QRegularExpression dmy_re = urx(QStringLiteral(R"((\d\d)-(\d\d)-(20\d\d))"));
    static const QRegularExpression word_re = urx(QStringLiteral("[A-Za-z']+"));
    // The booking's own words and the restaurant's brand words, which name no branch.
    static const QRegularExpression not_place_re =
        urx(QStringLiteral("Booking for promoted places for branch|Zirirev|Vevi|Tolvaran|Pemsidor"));
    const QString iso = QStringLiteral("%Y-%m-%d");

    Statement parent = new_statement(HUNGERSTATION, ADS_INVOICE, path);
    const QString text = rows_text(rows);

    if (auto m = number_re.match(text); m.hasMatch()) parent.invoice_no = m.captured(0);

    for (auto it = dmy_re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const auto date = parse_date(m.captured(3) + u'-' + m.captured(2) + u'-' + m.captured(1), iso);
        if (date && (!parent.issued || *date < *parent.issued)) parent.issued = date;
    }

    // The invoice bills the month of the last booked day, from its first day.
    const std::vector<QDate> booked = iso_dates(text);
    if (!booked.empty()) {
        const QDate last = *std::max_element(booked.begin(), booked.end());
        parent.period_to = last;
        parent.period_from = QDate(last.year(), last.month(), 1);
    }

    std::vector<Statement> children;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString row_text = folded(rows[i].text());
        if (!row_text.startsWith(BOOKING)) continue;
        const std::vector<double> nums = row_figures(rows[i]);

        // A long name wraps onto the next row; the next booking's own row is no part of it.
        QString name_text = row_text + u' ';
        const QString next = i + 1 < rows.size() ? folded(rows[i + 1].text()) : QString();
        if (!next.startsWith(BOOKING)) name_text += next;
        QString name = matches_joined(name_text, word_re);
        name.remove(not_place_re);

        Statement child = new_statement(HUNGERSTATION, ADS_INVOICE, path);
        child.branch = normalise_branch(name.trimmed());
        child.period_from = parent.period_from;
        child.period_to = parent.period_to;
        if (nums.size() > BOOKING_FEE) {
            child.add(ADS_LINE, QStringLiteral("ads"), *figure_at(nums, BOOKING_FEE, BOOKING_COLUMNS));
            child.vat = figure_at(nums, BOOKING_VAT, BOOKING_COLUMNS);
        }
        children.push_back(std::move(child));
    }
    for (const Statement& child : children)
        parent.add(ADS_LINE, QStringLiteral("ads"), child.line(QStringLiteral("ads")).value_or(0.0));
    parent.children = std::move(children);

    parent.vat = sar_after(rows, QStringLiteral("^VAT Value"));
    parent.total_inc = sar_after(rows, QStringLiteral("^Total Invoice Value After VAT"));
    return finish(std::move(parent), path);
}

}  // namespace corvane
