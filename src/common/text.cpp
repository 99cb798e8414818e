#include "common/text.h"

#include <QChar>
#include <algorithm>

namespace corvane {

QRegularExpression urx(const QString& pattern, QRegularExpression::PatternOptions options) {
    return QRegularExpression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
}

QString reversed(const QString& text) {
    QList<uint> ucs = text.toUcs4();
    std::reverse(ucs.begin(), ucs.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), ucs.size());
}

bool is_space(char32_t c) {
    if (c >= 0x1C && c <= 0x1F) return true;
    return QChar::isSpace(c);
}

QString folder_month(const QString& path) {
    static const QRegularExpression re = urx(QStringLiteral(R"((?<=^|[/\\])20\d\d-\d\d(?=[/\\]))"));
    auto m = re.match(path);
    return m.hasMatch() ? m.captured(0) : QString();
}

bool code_point_less(const QString& a, const QString& b) {
    const auto ua = a.toUcs4(), ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

QString base_name(const QString& path) {
    qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

}  // namespace corvane
