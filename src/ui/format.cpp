#include "ui/format.h"

#include <charconv>

#include "common/numbers.h"

namespace corvane {

QString ltr(const QString& text) {
    return QChar(0x200E) + text;
}

QString money(std::optional<double> v) {
    if (!v) return QStringLiteral("—");
    return ltr(amount_text(v));
}

QString pct(std::optional<double> v) {
    if (!v) return QStringLiteral("—");
    double r = round_to(*v, 1);
    if (r == 0) r = 0.0;  // drops the sign of a negative zero
    // std::to_chars writes the point whatever the user's locale, which the window turns on.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 1);
    if (res.ec != std::errc()) return ltr(num_text(r) + QChar(u'%'));
    return ltr(QString::fromLatin1(buf, res.ptr - buf) + QChar(u'%'));
}

QString period_text(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    const auto date = [](const std::optional<QDate>& d) { return d ? d->toString(Qt::ISODate) : QString(); };
    return QChar(0x2066) + date(from) + QStringLiteral(" → ") + date(to) + QChar(0x2069);
}

}  // namespace corvane
