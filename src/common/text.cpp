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

namespace {

// True when NFKC never reaches across a cut made just before c: c is a starter that joins nothing before it,
// and what it folds to begins with one. ASCII; the Arabic presentation forms (they fold to a letter, a blank
// or a tatweel first); any other letter that folds to itself, but Hangul's conjoining jamo, which join the
// syllable before them.
bool starts_piece(char16_t c) {
    if (c < 0x80) return true;
    if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC)) return true;
    if (c >= 0x1100 && c <= 0x11FF) return false;
    return QChar::isLetter(c) && QChar::combiningClass(c) == 0 && QChar::decomposition(c).isEmpty();
}

// Qt normalises a text in place, one replacement per character that changes length, so its time grows with
// the square of the text; a long document text goes through in pieces, each cut where nothing joins across.
constexpr qsizetype NORMALISED_PIECE = 512;

QString nfkc(const QString& text) {
    if (text.size() <= NORMALISED_PIECE) return text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = NORMALISED_PIECE; i < text.size(); ++i) {
        if (i - start < NORMALISED_PIECE || !starts_piece(text[i].unicode())) continue;
        out += text.mid(start, i - start).normalized(QString::NormalizationForm_KC);
        start = i;
    }
    out += text.mid(start).normalized(QString::NormalizationForm_KC);
    return out;
}

}  // namespace

QString folded(const QString& text) {
    // Most rows are ASCII with single blanks and fold to themselves; they are matched often. ASCII is its
    // own NFKC form, so an ASCII text only has its blanks joined.
    bool ascii = true, plain = true;
    for (qsizetype i = 0; ascii && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        ascii = c < 0x80;
        plain = plain && c != u'\t' && !(c == u' ' && i + 1 < text.size() && text[i + 1] == u' ');
    }
    if (ascii && plain) return text;
    // NFKC turns the other blanks (no-break, figure, ideographic …) into plain ones before they are joined.
    const QString normal = ascii ? text : nfkc(text);
    QString out;
    out.reserve(normal.size());
    bool blank = false;
    for (const QChar c : normal) {
        const bool is_blank = c == u' ' || c == u'\t';
        if (!is_blank || !blank) out += is_blank ? QChar(u' ') : c;
        blank = is_blank;
    }
    return out;
}

QString without_ligatures(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
            out += QString(c).normalized(QString::NormalizationForm_KC);
        else
            out += c;
    }
    return out;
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
    // UTF-16 units compare as code points except that surrogates (U+D800-U+DFFF, the halves of the code
    // points past U+FFFF) sort below U+E000-U+FFFF; at the first difference they are lifted above them.
    // Sorting a page's cells calls this often: it allocates nothing.
    const auto key = [](char16_t c) -> unsigned {
        return c >= 0xD800 && c <= 0xDFFF ? c + 0x2000u : c >= 0xE000 ? c - 0x800u : c;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) return key(x) < key(y);
    }
    return a.size() < b.size();
}

QString base_name(const QString& path) {
    qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

}  // namespace corvane
