// Exports: the workbook and the report, saved where the user chooses, and why a save failed.
#include "ui/main_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <exception>

#include "analysis/rows.h"
#include "common/text.h"
#include "reports/report.h"
#include "reports/workbook.h"
#include "ui/window_detail.h"

namespace corvane {

namespace {

using window_detail::guarded;
using window_detail::text;

// A path as one left-to-right run (U+2066 … U+2069): in an Arabic line its slashes stay between its names
// ("/home/a/b.xlsx", not "home/a/b.xlsx/").
QString isolated(const QString& path) {
    return QChar(0x2066) + path + QChar(0x2069);
}

// The settings member that holds the folder of the last export; the documents folder before the first.
const QString LAST_EXPORT_DIR = QStringLiteral("last_export_dir");

}  // namespace

// Each member wraps one of Qt's static dialogs, and the window asks for paths through these
// members alone. A cancelled dialog gives an empty string or list, which the callers take as no
// choice made.
FileDialogs FileDialogs::native() {
    FileDialogs d;
    d.open_files = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    };
    d.existing_dir = [](QWidget* parent, const QString& caption, const QString& dir) {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    };
    // Qt's save dialog by default asks before an existing file is replaced, so _save makes no such
    // check itself.
    d.save_file = [](QWidget* parent, const QString& caption, const QString& proposed,
                     const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    return d;
}

// Rows of 2024-03 and 2024-01 with the extension xlsx give
// "app-commissions-2024-01-to-2024-03.xlsx"; a single month gives "app-commissions-2024-03.xlsx",
// and no dated row leaves "app-commissions.xlsx".
QString MainWindow::export_name(const std::vector<Statement>& statements, const QString& extension) {
    // The month labels of the rows (a statement's folder month, else its period's), never "؟".
    static const QRegularExpression month(QStringLiteral("^\\d{4}-\\d{2}$"));
    QStringList months;
    for (const Row& r : build_rows(statements))
        if (month.match(r.month).hasMatch()) months << r.month;
    QString name = QStringLiteral("app-commissions");
    if (!months.isEmpty()) {
        // Year first and fixed width make text order the order of time. Repeated months do no
        // harm, as only the two ends are used.
        std::sort(months.begin(), months.end(), code_point_less);
        name += u'-' + months.first();
        if (months.last() != months.first()) name += QStringLiteral("-to-") + months.last();
    }
    return name + u'.' + extension;
}

// Only chooses the path and writes nothing. An empty result means either that there is nothing to
// export, which is said in the status, or that the user cancelled, which passes silently.
std::optional<QString> MainWindow::_save(const QString& title, const QString& name, const QString& filter) {
    if (statements.empty()) {
        say([] { return text("nothing"); });
        return std::nullopt;
    }
    QString folder = settings.text(LAST_EXPORT_DIR);
    // Qt may know no documents folder either; the bare file name is then proposed.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = folder.isEmpty() ? name : QDir(folder).filePath(name);
    const QString chosen = dialogs.save_file(this, title, proposed, filter);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

// The status label must exist before this runs. Both buttons start hidden, and the caller has to
// install the returned layout, which has no parent yet.
QLayout* MainWindow::status_row() {
    auto* row = new QHBoxLayout;
    row->addWidget(status, 1);
    open_file_btn = new QPushButton(text("open_file"));
    open_folder_btn = new QPushButton(text("open_folder"));
    for (auto [button, folder] : {std::pair{open_file_btn, false}, std::pair{open_folder_btn, true}}) {
        button->hide();
        row->addWidget(button);
        // The flag is copied because the loop's pair is gone by the time of a click, while
        // exported_ is read at the click and so names the latest export.
        connect(button, &QPushButton::clicked, this, [this, folder = folder] {
            guarded(status, [&] {
                // For "/home/a/b.xlsx" the folder button opens "/home/a".
                const QString target = folder ? QFileInfo(exported_).absolutePath() : exported_;
                if (!open_url(QUrl::fromLocalFile(target)))
                    status->setText(text("open_failed", {{QStringLiteral("p"), isolated(target)}}));
            });
        });
    }
    return row;
}

QString write_failure_text(const WriteError& failure) {
    // The fallback is set first, so a cause without a key of its own still gets a text.
    const char* key = "write_other";
    switch (failure.cause()) {
        case WriteCause::disk_full:
            key = "write_disk_full";
            break;
        case WriteCause::no_permission:
            key = "write_no_permission";
            break;
        case WriteCause::in_use:
            key = "write_in_use";
            break;
        case WriteCause::no_folder:
            key = "write_no_folder";
            break;
        case WriteCause::other:
            break;
    }
    const QString description = failure.description();
    return description.isEmpty() ? text(key) : text(key) + QStringLiteral(" (") + description + u')';
}

// Runs the write at once and reports its outcome. The folder is remembered only after a write that
// succeeded, so a failed one leaves the last good folder in the settings.
void MainWindow::export_with(const QString& path, const std::function<void()>& write) {
    // Both files are written beside their target and renamed when whole: nothing half-written is left.
    const auto failed = [this](std::function<QString()> why) {
        say([why] { return text("export_failed", {{QStringLiteral("e"), why()}}); });
    };
    try {
        write();
    } catch (const WriteError& e) {
        // The error is copied into the function, since the caught object does not outlive this
        // handler.
        failed([e] { return write_failure_text(e); });
        return;
    } catch (const std::exception& e) {
        failed([why = QString::fromUtf8(e.what())] { return why; });
        return;
    }
    settings.set(LAST_EXPORT_DIR, QFileInfo(path).absolutePath());
    save_settings();
    say([path] { return text("export_done", {{QStringLiteral("p"), isolated(path)}}); }, path);
}

void MainWindow::export_xlsx() {
    const auto path = _save(text("export_xlsx"), export_name(statements, QStringLiteral("xlsx")),
                            QStringLiteral("Excel (*.xlsx)"));
    // Capturing by reference is sound here because export_with calls the function before it
    // returns.
    if (path) export_with(*path, [&] { to_excel(*path, statements, skipped, contract()); });
}

void MainWindow::export_pdf() {
    const auto path = _save(text("export_pdf"), export_name(statements, QStringLiteral("pdf")),
                            QStringLiteral("PDF (*.pdf)"));
    // Unlike the workbook, the report is not given the skipped files.
    if (path) export_with(*path, [&] { to_pdf(*path, statements, contract()); });
}

}  // namespace corvane
