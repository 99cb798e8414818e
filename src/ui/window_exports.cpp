// Exports: the workbook and the report, saved where the user chooses, and why a save failed.
#include "ui/main_window.h"

#include <QDir>
#include <QFileDialog>
#include <exception>

#include "reports/report.h"
#include "reports/workbook.h"
#include "ui/window_detail.h"

namespace corvane {

namespace {

using window_detail::text;

}  // namespace

FileDialogs FileDialogs::native() {
    FileDialogs d;
    d.open_files = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    };
    d.existing_dir = [](QWidget* parent, const QString& caption, const QString& dir) {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    };
    d.save_file = [](QWidget* parent, const QString& caption, const QString& proposed,
                     const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    return d;
}

std::optional<QString> MainWindow::_save(const QString& title, const QString& name, const QString& filter) {
    if (statements.empty()) {
        status->setText(text("nothing"));
        return std::nullopt;
    }
    const QString last_dir = settings.text(QStringLiteral("last_dir"));
    const QString proposed = last_dir.isEmpty() ? name : QDir(last_dir).filePath(name);
    const QString chosen = dialogs.save_file(this, title, proposed, filter);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

QString write_failure_text(const WriteError& failure) {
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

void MainWindow::export_with(const QString& path, const std::function<void()>& write) {
    // Both files are written beside their target and renamed when whole: nothing half-written is left.
    QString why;
    try {
        write();
    } catch (const WriteError& e) {
        why = write_failure_text(e);
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    if (!why.isEmpty()) {
        status->setText(text("export_failed", {{QStringLiteral("e"), why}}));
        return;
    }
    status->setText(text("export_done", {{QStringLiteral("p"), path}}));
}

void MainWindow::export_xlsx() {
    const auto path =
        _save(text("export_xlsx"), QStringLiteral("app-commissions.xlsx"), QStringLiteral("Excel (*.xlsx)"));
    if (path) export_with(*path, [&] { to_excel(*path, statements, skipped, contract()); });
}

void MainWindow::export_pdf() {
    const auto path =
        _save(text("export_pdf"), QStringLiteral("app-commissions.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path) export_with(*path, [&] { to_pdf(*path, statements, contract()); });
}

}  // namespace corvane
