/*
 * Hands report writing to a module loaded at run time and called through its table of function
 * pointers, and turns the failures it returns as text into Error.
 */
#include "reports/report_loader.h"

#include "common/error.h"
#include "common/module.h"
#include "common/own_output.h"
#include "reports/report_api.h"

namespace corvane {

namespace {

const ReportApi* report_module(QString* why) {
    using Entry = const ReportApi* (*)();
    const auto entry = reinterpret_cast<Entry>(
        load_module_symbol(QStringLiteral(CORVANE_REPORT_MODULE), "corvane_report", why));
    if (!entry) return nullptr;
    const ReportApi* api = entry();
    // The version is compared before write_pdf is called, since another build's function may take
    // other arguments; a null table ends in the same message as a wrong version.
    if (api && api->version == REPORT_API_VERSION) return api;
    *why = QStringLiteral("%1 comes from another build").arg(QStringLiteral(CORVANE_REPORT_MODULE));
    return nullptr;
}

}  // namespace

bool is_report(const QByteArray& head) {
    return pdf_is_own(head);
}

void write_pdf_report(const QString& path, const std::vector<Statement>& statements, const Contract& contract,
                      const QString& language) {
    // Loaded once: the module and the application object it makes stay until the process ends.
    static QString why;
    // A failed load is kept too: each later call throws again with the reason stored in why,
    // without another attempt.
    static const ReportApi* const api = report_module(&why);
    if (!api) throw Error(QStringLiteral("the PDF report cannot be loaded: ") + why);
    QString error;
    if (!api->write_pdf(path, statements, contract, language, &error)) throw Error(error);
}

}  // namespace corvane
