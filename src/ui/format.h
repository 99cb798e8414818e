// The texts of amounts and percentages in the window. Each begins with the left-to-right mark, so that an
// Arabic (right-to-left) table keeps a minus sign and "%" where they belong.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace corvane {

// The text with U+200E (left-to-right mark) in front.
QString ltr(const QString& text);

// "—" when absent; else ltr("10,220.76"): thousands separators, two decimals rounded half to even on the
// exact value; a value that rounds to zero shows as "0.00", never "-0.00".
QString money(std::optional<double> v);

// "—" when absent; else ltr("8.2%"): one decimal, the same rounding; "0.0%" rather than "-0.0%".
QString pct(std::optional<double> v);

// "2025-03-01 → 2025-03-31", an absent date as the empty text, isolated as left-to-right text (U+2066 …
// U+2069). Without the isolation a right-to-left table lays the dates and the arrow out from the right and
// the period reads backwards, "2025-03-31 → 2025-03-01".
QString period_text(const std::optional<QDate>& from, const std::optional<QDate>& to);

}  // namespace corvane
