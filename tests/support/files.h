// Small helpers that lay out files, folders and ZIP archives for the intake tests, and a stand-in PDF
// reader whose "PDFs" are one line of text saying what they hold.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "parsers/dispatch.h"

namespace corvane {
inline void PrintTo(const Skipped& s, std::ostream* os) {
    *os << "{" << s.file.toStdString() << " | " << s.reason.text().toStdString() << " | "
        << s.app.toStdString() << "}";
}
}  // namespace corvane

namespace corvane::test {

inline void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
}

// The reason written as text: the code, then ": " and the detail when there is one.
inline Reason reason_of(const QString& text) {
    Reason reason;
    const QString code = text.section(QStringLiteral(": "), 0, 0);
    for (SkipCode c : {SkipCode::unreadable, SkipCode::duplicate, SkipCode::orders, SkipCode::unknown,
                       SkipCode::summary, SkipCode::statement})
        if (code_text(c) == code) reason.code = c;
    if (text.contains(QStringLiteral(": "))) reason.detail = text.section(QStringLiteral(": "), 1);
    return reason;
}

// "app=jahez inv=7" gives one invoice of that app and number; "skip=<reason>" gives that record, and
// "skip=<reason>|keeta" the record of a document that app's reader refused. A first
// line "%PDF-…", which an archive's members need to be taken for PDFs, is passed over.
inline PdfResult fake_pdf(const PdfInput& pdf, const QString& display) {
    std::ifstream in(pdf.file, std::ios::binary);
    QString text = pdf.bytes ? QString::fromUtf8(*pdf.bytes)
                             : QString::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
    if (text.startsWith("%PDF-")) text = text.mid(text.indexOf(u'\n') + 1);
    if (text.startsWith("skip=")) {
        Reason reason = reason_of(text.mid(5).section(u'|', 0, 0));
        reason.app = text.section(u'|', 1);
        return {{}, Skipped{display, reason, {}}};
    }
    Statement st;
    st.kind = "invoice";
    st.file = display;
    for (const QString& word : text.split(u' ')) {
        if (word.startsWith("app=")) st.app = word.mid(4);
        if (word.startsWith("inv=")) st.invoice_no = word.mid(4);
        if (word.startsWith("from=")) st.period_from = QDate::fromString(word.mid(5), Qt::ISODate);
    }
    return {{st}, std::nullopt};
}

// Writes a ZIP archive with the given members, stored without compression.
void write_zip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& members);

}  // namespace corvane::test
