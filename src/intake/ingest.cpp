#include "intake/ingest.h"

#include <QHash>
#include <QSet>

#include "common/error.h"
#include "common/text.h"
#include "intake/zip_road.h"
#include "parsers/mrsool_xlsx.h"

namespace corvane {

namespace {

struct FirstCopy {
    QString path;
    QString app;
};

bool ends_with_any(const QString& lower, std::initializer_list<const char*> endings) {
    for (const char* e : endings)
        if (lower.endsWith(QLatin1String(e))) return true;
    return false;
}

void read_loose_pdf(const ListedFile& file, const QString& digest, const PdfReader& reader, FirstCopy& first,
                    IngestResult& out) {
    const QString& path = file.shown;
    PdfResult result = cached(digest, path, [&] { return reader(file.native, path); });
    first.app = !result.statements.empty() ? result.statements.front().app
                : result.skipped           ? detect_app_from_reason(result.skipped->reason)
                                           : QString();
    append_pdf_result(std::move(result), path, folder_month(path), out);
}

void read_workbook(const ListedFile& file, IngestResult& out) {
    const QString& path = file.shown;
    std::vector<Statement> statements;
    try {
        statements = parse_mrsool_xlsx(file.native, path);
    } catch (const std::exception& e) {
        out.skipped.push_back({path, QStringLiteral("unknown: ") + QString::fromUtf8(e.what()), {}});
        return;
    }
    const QString month = folder_month(path);
    for (Statement& st : statements) {
        st.month = month;
        out.statements.push_back(std::move(st));
    }
}

}  // namespace

void append_pdf_result(PdfResult result, const QString& file, const QString& month, IngestResult& out) {
    for (Statement& st : result.statements) {
        st.month = month;
        st.file = file;
        out.statements.push_back(std::move(st));
    }
    if (result.skipped) {
        result.skipped->file = file;
        out.skipped.push_back(std::move(*result.skipped));
    }
}

QString detect_app_from_reason(const QString& reason) {
    static const QRegularExpression re = urx(QStringLiteral(R"(^\w+: (\w+))"));
    const auto m = re.match(reason);
    if (!m.hasMatch()) return {};
    const QString word = m.captured(1).toLower();
    for (const QString& app : APPS)
        if (app == word) return app;
    return {};
}

std::pair<std::vector<Statement>, std::vector<Skipped>> dedupe_statements(std::vector<Statement> statements) {
    std::vector<Statement> kept;
    std::vector<Skipped> dropped;
    QHash<QString, QString> seen;  // key -> file of the statement that holds it
    for (Statement& st : statements) {
        if (st.invoice_no.isEmpty()) {
            kept.push_back(std::move(st));
            continue;
        }
        const QString key = st.app + QChar(0) + st.kind + QChar(0) + st.invoice_no;
        auto it = seen.constFind(key);
        if (it != seen.constEnd()) {
            dropped.push_back(
                {st.file, QStringLiteral("duplicate: same invoice number as ") + base_name(*it), {}});
            continue;
        }
        seen.insert(key, st.file);
        kept.push_back(std::move(st));
    }
    return {std::move(kept), std::move(dropped)};
}

IngestResult ingest(const QStringList& paths, const Progress& progress) {
    return ingest(listed_paths(paths), progress);
}

IngestResult ingest(const std::vector<ListedFile>& paths, const Progress& progress) {
    return ingest_with(paths, progress, [](const std::filesystem::path& file, const QString& display) {
        return parse_pdf(file, display);
    });
}

IngestResult ingest_with(const QStringList& paths, const Progress& progress, const PdfReader& read_pdf) {
    return ingest_with(listed_paths(paths), progress, read_pdf);
}

IngestResult ingest_with(const std::vector<ListedFile>& paths, const Progress& progress,
                         const PdfReader& read_pdf) {
    Listing listing = iter_files(paths);
    const std::vector<ListedFile>& files = listing.files;
    const int total = static_cast<int>(files.size());
    IngestResult out;
    out.skipped = std::move(listing.unlisted);  // the walk comes before every file
    QHash<QString, FirstCopy> copies;           // digest -> the first file listed with it

    for (int i = 0; i < total; ++i) {
        const ListedFile& file = files[i];
        const QString& path = file.shown;
        const QString lower = path.toLower();
        if (progress) progress(i + 1, total, base_name(path));
        if (!ends_with_any(lower, {".pdf", ".zip", ".xlsx", ".xls", ".csv"})) continue;

        QString digest;
        try {
            digest = file_hash(file.native);
        } catch (const Error& e) {
            out.skipped.push_back({path, QStringLiteral("unreadable: ") + e.message(), {}});
            continue;
        }
        if (auto it = copies.constFind(digest); it != copies.constEnd()) {
            out.skipped.push_back(
                {path, QStringLiteral("duplicate: identical copy of ") + base_name(it->path), it->app});
            continue;
        }
        FirstCopy& first = copies[digest];
        first.path = path;

        if (lower.endsWith(QLatin1String(".pdf"))) {
            read_loose_pdf(file, digest, read_pdf, first, out);
        } else if (lower.endsWith(QLatin1String(".zip"))) {
            read_zip(file, read_pdf, out);
        } else if (lower.endsWith(QLatin1String(".xlsx")) &&
                   base_name(lower).contains(QLatin1String("mrsool"))) {
            read_workbook(file, out);
        } else {
            out.skipped.push_back({path, QStringLiteral("orders"), {}});
        }
    }

    auto [kept, dropped] = dedupe_statements(std::move(out.statements));
    out.statements = std::move(kept);
    out.skipped.insert(out.skipped.end(), dropped.begin(), dropped.end());
    return out;
}

}  // namespace corvane
