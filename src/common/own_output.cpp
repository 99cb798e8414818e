#include "common/own_output.h"

#include <QString>

namespace corvane {

namespace {

// The name and the blank before the version: any version's outputs are the program's own.
QString creator_prefix() {
    return QStringLiteral(CORVANE_OWN_NAME) + u' ';
}

}  // namespace

bool pdf_is_own(const QByteArray& head) {
    if (!head.startsWith("%PDF-")) return false;
    // Qt writes the creator as UTF-16 (big-endian, after a byte order mark); a writer that keeps an ASCII
    // text as it is would be understood too.
    const QString name = creator_prefix();
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : name) utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return head.contains("/Creator (" + utf16) || head.contains("/Creator (" + name.toUtf8());
}

bool core_properties_are_own(const QByteArray& core) {
    return core.contains("<dc:creator>" + creator_prefix().toUtf8());
}

}  // namespace corvane
