#include "app/cli.h"

#include <QDir>
#include <exception>
#include <iostream>

#include "common/error.h"
#include "intake/ingest.h"
#include "reports/workbook.h"
#include "shell/i18n.h"
#include "shell/settings.h"

namespace corvane {

int cli_analyze(const QString& folder, const QString& out_xlsx, std::ostream& out, std::ostream& err) {
    Settings settings;
    set_lang(settings.text(QStringLiteral("language")));
    try {
        set_cache_dir(QDir(data_dir()).filePath(QStringLiteral("cache")));
    } catch (const Error&) {
        set_cache_dir({});  // no place for the cache: read without one
    }

    IngestResult result;
    try {
        result = ingest({folder});
    } catch (const std::exception& e) {
        err << e.what() << std::endl;
        return 1;
    }
    try {
        to_excel(out_xlsx, result.statements, result.skipped, DEFAULT_CONTRACT());
    } catch (const std::exception& e) {
        err << e.what() << std::endl;
        return 1;
    }

    int warned = 0;
    for (const Statement& st : result.statements)
        if (!st.warnings.empty()) ++warned;
    out << "statements=" << result.statements.size() << " skipped=" << result.skipped.size()
        << " warnings=" << warned << std::endl;
    return !result.statements.empty() && warned == 0 ? 0 : 1;
}

bool wants_analyze(const QStringList& args) {
    return args.size() >= 3 && args[0] == QLatin1String("--analyze");
}

Mode choose_mode(const QStringList& args) {
    if (wants_analyze(args)) return Mode::Analyze;
    if (args.size() == 1 && args[0] == QLatin1String("--help")) return Mode::Help;
    if (args.size() == 1 && args[0] == QLatin1String("--version")) return Mode::Version;
    return Mode::Window;
}

const char* usage_text() {
    return "Usage: corvane                              open the window\n"
           "       corvane --analyze <folder> <out.xlsx>  read the folder, write the workbook and print\n"
           "                                              statements=N skipped=N warnings=N\n"
           "       corvane --help | --version\n"
           "Exit code of --analyze: 0 when at least one document was read and every document adds up, else "
           "1.\n";
}

}  // namespace corvane
