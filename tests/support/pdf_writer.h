// Small real PDFs written in code: a document of given objects with its cross-reference table, the
// smallest text document, one page of lines, which the program's PDF reader reads as any generator's, and a
// long document of many full pages in a small file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace corvane::test {

// A document of the given objects, numbered from 1 in order (the first is the catalogue), with its
// cross-reference table.
inline QByteArray pdf_of(const std::vector<QByteArray>& objects) {
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> at;
    for (const QByteArray& body : objects) {
        at.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(at.size())) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    const QByteArray size = QByteArray::number(qsizetype(at.size()) + 1);
    pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (qsizetype offset : at) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf +=
        "trailer << /Root 1 0 R /Size " + size + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// One A4 page whose lines are set in Helvetica from the top, 20 points apart. Lines are Latin-1 text.
inline QByteArray tiny_pdf(const QStringList& lines) {
    QByteArray content = "BT /F1 11 Tf 20 TL 72 770 Td\n";
    for (const QString& line : lines) {
        QByteArray text = line.toLatin1();
        text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        content += "(" + text + ") Tj T*\n";
    }
    content += "ET";
    return pdf_of({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    });
}

// `pages` A4 pages that share one content stream of `lines` lines of small print, each line a row of
// figures: a document that takes its reader a while, page after page, in a file of a few KiB. `tag` stands
// in the first line, so that documents of different tags differ.
inline QByteArray long_pdf(int pages, int lines, const QByteArray& tag = {}) {
    QByteArray content = "BT /F1 6 Tf 8 TL 20 830 Td\n(" + tag + ") Tj T*\n";
    for (int i = 0; i < lines; ++i)
        content += "(Order " + QByteArray::number(100000 + i) +
                   " 2025-03-14 Riyadh 1,234.56 SAR 15% 185.18 commission 61.73 VAT 9.26 net 978.39) Tj T*\n";
    content += "ET";
    QByteArray kids;
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(5 + i) + " 0 R ";
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    for (int i = 0; i < pages; ++i)
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 "
            "R >> >> /Contents 4 0 R >>");
    return pdf_of(objects);
}

}  // namespace corvane::test
