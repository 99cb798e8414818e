#include "app/cli.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "common/error.h"
#include "common/native_file.h"
#include "intake/ingest.h"
#include "reports/report_loader.h"
#include "reports/workbook.h"
#include "shell/build_info.h"
#include "shell/i18n.h"
#include "shell/settings.h"
#include "xlsx/zip_handles.h"

namespace corvane {

namespace {

// True when the open file is an XLSX workbook: a ZIP archive that holds the package's content types and
// a workbook part. Takes the descriptor over.
bool is_workbook(int fd) {
    int err = 0;
    zip_t* z = zip_fdopen(fd, 0, &err);
    if (!z) {
        close_fd(fd);
        return false;
    }
    const ZipArchive archive(z);
    return zip_name_locate(z, "[Content_Types].xml", 0) >= 0 && zip_name_locate(z, "xl/workbook.xml", 0) >= 0;
}

// True when the open file is a report of this program (see is_report). Takes the descriptor over.
bool is_report_file(int fd) {
    QByteArray head(REPORT_HEAD_BYTES, '\0');
    qsizetype got = 0;
    while (got < head.size()) {
        const long long n = read_fd(fd, head.data() + got, static_cast<size_t>(head.size() - got));
        if (n <= 0) break;
        got += n;
    }
    close_fd(fd);
    head.truncate(got);
    return is_report(head);
}

}  // namespace

bool writes_report(const QString& target) {
    return target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

std::optional<QString> refuse_target(const QString& read, const QString& target) {
    return refuse_target(native_path(read), target);
}

std::optional<QString> refuse_target(const std::filesystem::path& in, const QString& target) {
    const std::filesystem::path out = native_path(target);
    std::error_code ec;
    if (std::filesystem::equivalent(in, out, ec)) return QStringLiteral("is the path being read");
    const bool report = writes_report(target);
    const QString wrong_kind = report ? QStringLiteral("is not a report of ") + QString::fromUtf8(APP_NAME)
                                      : QStringLiteral("is not an Excel workbook");
    // Opened without blocking, so that a named pipe in its place cannot stop the run.
    bool special = false;
    const int fd = open_regular(out, &special);
    if (special) return wrong_kind;
    if (fd < 0) {
        // Nothing there (or no folder for it): the writer makes the file, or says why it cannot.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!(report ? is_report_file(fd) : is_workbook(fd))) return wrong_kind;
    return std::nullopt;
}

int cli_analyze(const QString& folder, const QString& target, std::ostream& out, std::ostream& err) {
    return cli_analyze(ListedFile{native_path(folder), folder}, target, out, err);
}

int cli_analyze(const ListedFile& folder, const QString& target, std::ostream& out, std::ostream& err) {
    // Swapped arguments would otherwise write the workbook or the report over an invoice.
    if (const auto refusal = refuse_target(folder.native, target)) {
        err << "corvane: " << target.toStdString() << ": " << refusal->toStdString() << "; not replaced"
            << std::endl;
        return 1;
    }
    // A mistyped path reads nothing (or one unreadable file); the run goes on as before, but says why.
    std::error_code ec;
    if (std::filesystem::status(folder.native, ec).type() == std::filesystem::file_type::not_found)
        err << "corvane: " << folder.shown.toStdString() << ": no such file or folder" << std::endl;
    Settings settings;
    set_lang(settings.text(QStringLiteral("language")));
    try {
        set_cache_dir(QDir(data_dir()).filePath(QStringLiteral("cache")));
    } catch (const Error&) {
        set_cache_dir({});  // no place for the cache: read without one
    }

    IngestResult result;
    try {
        result = ingest(std::vector<ListedFile>{folder});
    } catch (const std::exception& e) {
        err << e.what() << std::endl;
        return 1;
    }
    try {
        // The agreed rates of the settings, as the window uses them, so that both give the same alerts.
        const Contract contract = contract_from(settings.contract_rates());
        if (writes_report(target))
            write_pdf_report(target, result.statements, contract, lang());
        else
            to_excel(target, result.statements, result.skipped, contract);
    } catch (const std::exception& e) {
        err << e.what() << std::endl;
        return 1;
    }

    int warned = 0;
    for (const Statement& st : result.statements)
        if (!st.warnings.empty()) ++warned;
    errno = 0;
    out << "statements=" << result.statements.size() << " skipped=" << result.skipped.size()
        << " warnings=" << warned << std::endl;
    // A summary line lost to a full disk or a closed output is a failed run, whatever was read. (A closed
    // pipe usually ends the process by its signal first, which is a failure too.)
    if (!out) {
        const int cause = errno;
        err << "corvane: cannot write the summary line";
        if (cause != 0) err << ": " << std::strerror(cause);
        err << std::endl;
        return 1;
    }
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
           "       corvane --analyze <folder> <out.pdf>   the same with the PDF report (no display needed)\n"
           "       corvane --help | --version\n"
           "Exit code of --analyze: 0 when at least one document was read and every document adds up, else "
           "1.\n";
}

}  // namespace corvane
