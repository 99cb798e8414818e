#include "app/cli.h"

#include <QDir>
#include <QFile>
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

bool wants_analyze(const QStringList& args) { return args.size() >= 3 && args[0] == QLatin1String("--analyze"); }

int run_main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QFile::decodeName(argv[i]);
    if (wants_analyze(args)) return cli_analyze(args[1], args[2], std::cout, std::cerr);
    std::cerr << "Corvane: the window is not built yet; use --analyze <folder> <out.xlsx>" << std::endl;
    return 1;
}

}  // namespace corvane
