#include "parsers/dispatch.h"

#include <QFile>

#include "common/error.h"
#include "common/native_file.h"
#include "common/text.h"
#include "parsers/apps.h"
#include "parsers/toolkit.h"
#include "pdf/rows.h"

namespace corvane {

namespace {

PdfResult set_aside(const QString& display, Reason reason) {
    return {{}, Skipped{display, std::move(reason), {}}};
}

// Marks are found in the folded text: a converter that writes tabs for blanks or a font that joins "ff" into
// one glyph leaves a document its app.
const App* app_of(const QString& text) {
    const QString marks = folded(text);
    for (const App& app : apps())
        if (app.mark.match(marks).hasMatch()) return &app;
    return nullptr;
}

}  // namespace

std::optional<QString> detect_app(const QString& text) {
    if (const App* app = app_of(text)) return app->key;
    return std::nullopt;
}

PdfResult parse_pdf(const QString& path, const QString& display) {
    return parse_pdf(native_path(path), display.isEmpty() ? path : display);
}

PdfResult parse_pdf(const std::filesystem::path& file, const QString& display) {
    return parse_pdf_input({file}, display);
}

PdfResult parse_pdf_input(const PdfInput& pdf, const QString& display) {
    std::vector<TextRow> rows;
    try {
        rows = pdf.bytes ? read_rows_from_bytes(*pdf.bytes, pdf.stop) : read_rows(pdf.file, pdf.stop);
    } catch (const PdfReaderMissing&) {
        throw;  // no document can be read: the read ends
    } catch (const ReadStopped&) {
        throw;  // not the document's fault: nothing is set aside
    } catch (const std::exception& e) {
        return set_aside(display, {SkipCode::unreadable, QString::fromUtf8(e.what())});
    }
    return parse_rows(rows, display);
}

PdfResult parse_rows(const std::vector<TextRow>& rows, const QString& display) {
    const QString text = rows_text(rows);
    if (text.trimmed().isEmpty())
        return set_aside(display, {SkipCode::unreadable, QStringLiteral("no text layer (scanned PDF)")});

    const App* app = app_of(text);
    if (!app) return set_aside(display, {SkipCode::unknown});
    for (const SetAsideWhen& rule : app->set_aside)
        if (folded(text).contains(rule.text)) return set_aside(display, {rule.code});

    std::vector<Statement> statements;
    try {
        statements = read_tolerantly(app->read, rows, display);
    } catch (const Unrecognised& e) {
        return set_aside(display, {app->refusal, e.message(), app->key});
    }
    const QString month = folder_month(display);
    for (Statement& st : statements) st.month = month;
    return {std::move(statements), std::nullopt};
}

}  // namespace corvane
