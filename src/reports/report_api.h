// What the PDF report's module offers the program that loads it (see common/module.h and report_loader.h).
// Internal to the reports layer. A failure crosses as its text, never as an exception.
#pragma once

#include <QString>
#include <vector>

#include "analysis/contract.h"
#include "model/statement.h"

namespace corvane {

struct ReportApi {
    int version;  // REPORT_API_VERSION of the module's build
    // Writes the report in `language` (the module holds its own copy of the current language); true, or
    // false with the reason in `error`.
    bool (*write_pdf)(const QString& path, const std::vector<Statement>& statements, const Contract& contract,
                      const QString& language, QString* error);
};

// Raised when the module and the program come from different builds.
constexpr int REPORT_API_VERSION = 1;

}  // namespace corvane

// The module's one entry point.
extern "C" const corvane::ReportApi* corvane_report();
