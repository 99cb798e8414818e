#include "parsers/dispatch.h"

#include <QFile>
#include <functional>

#include "common/error.h"
#include "common/text.h"
#include "parsers/chefz.h"
#include "parsers/hungerstation.h"
#include "parsers/jahez.h"
#include "parsers/keeta.h"
#include "parsers/mrsool.h"
#include "parsers/ninja.h"
#include "parsers/nuqta.h"
#include "parsers/toolkit.h"
#include "pdf/rows.h"

namespace corvane {

namespace {

using Parser = std::function<std::vector<Statement>(const std::vector<TextRow>&, const QString&)>;

// The parser for a detected document.
Parser parser_for(const QString& app, const QString& text) {
    if (app == QLatin1String("jahez")) return parse_jahez;
    if (app == QLatin1String("hungerstation")) return parse_hs;
    if (app == QLatin1String("nuqta"))
        return text.contains(QLatin1String("Nugttah fees:")) ? parse_nuqta_payout : parse_nuqta_invoice;
    if (app == QLatin1String("ninja")) return parse_ninja;
    if (app == QLatin1String("chefz")) return parse_chefz;
    if (app == QLatin1String("keeta")) return parse_keeta;
    if (app == QLatin1String("mrsool")) return parse_mrsool;
    throw Error(QStringLiteral("no reader for the app ") + app);  // every mark of DETECT has its reader
}

PdfResult set_aside(const QString& display, const QString& reason) {
    return {{}, Skipped{display, reason, {}}};
}

}  // namespace

const std::vector<AppMark>& DETECT() {
    static const std::vector<AppMark> marks = {
        {"jahez", urx("Jahez International")},
        {"chefz", urx("The Chefz Co")},
        {"keeta", urx("Keeta Technologies|Keeta")},
        {"mrsool", urx("MRSOOL")},
        {"nuqta", urx("Nugttah|Mada processing fees")},
        {"ninja", urx("Ninja Food Company|Free Imagination Information")},
        {"hungerstation", urx(R"(HungerStation|HS-20\d\d/|HS-ADS)")},
    };
    return marks;
}

std::optional<QString> detect_app(const QString& text) {
    for (const AppMark& mark : DETECT())
        if (mark.pattern.match(text).hasMatch()) return mark.app;
    return std::nullopt;
}

PdfResult parse_pdf(const QString& path, const QString& display) {
    return parse_pdf(std::filesystem::path(QFile::encodeName(path).toStdString()),
                     display.isEmpty() ? path : display);
}

PdfResult parse_pdf(const std::filesystem::path& file, const QString& display) {
    return parse_pdf_input({file}, display);
}

PdfResult parse_pdf_input(const PdfInput& pdf, const QString& display) {
    std::vector<TextRow> rows;
    try {
        rows = pdf.bytes ? read_rows_from_bytes(*pdf.bytes) : read_rows(pdf.file);
    } catch (const PdfReaderMissing&) {
        throw;  // no document can be read: the read ends
    } catch (const std::exception& e) {
        return set_aside(display, QStringLiteral("unreadable: ") + QString::fromUtf8(e.what()));
    }
    return parse_rows(rows, display);
}

PdfResult parse_rows(const std::vector<TextRow>& rows, const QString& display) {
    const QString text = rows_text(rows);
    if (text.trimmed().isEmpty())
        return set_aside(display, QStringLiteral("unreadable: no text layer (scanned PDF)"));

    const auto app = detect_app(text);
    if (!app) return set_aside(display, QStringLiteral("unknown"));
    // Ninja's invoice summaries repeat what its tax invoices bill.
    if (*app == QLatin1String("ninja") && text.contains(QLatin1String("Invoice summary")))
        return set_aside(display, QStringLiteral("summary"));

    const Parser parser = parser_for(*app, text);
    std::vector<Statement> statements;
    try {
        statements = parser(rows, display);
    } catch (const Unrecognised& e) {
        // Keeta's refusals are its account statements, which bill nothing new.
        const QString code =
            *app == QLatin1String("keeta") ? QStringLiteral("statement") : QStringLiteral("unknown");
        return set_aside(display, code + QStringLiteral(": ") + e.message());
    }
    const QString month = folder_month(display);
    for (Statement& st : statements) st.month = month;
    return {std::move(statements), std::nullopt};
}

}  // namespace corvane
