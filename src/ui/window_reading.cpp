// Reading: the files a user adds or drops, read on a worker thread, with progress and the result.
#include "ui/main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <system_error>

#include "analysis/rows.h"
#include "common/error.h"
#include "shell/i18n.h"
#include "ui/window_detail.h"

namespace corvane {

namespace {

using window_detail::guarded;
using window_detail::text;

// The status line warns from this many duplicates in one read.
constexpr int STATUS_DUP_WARNING = 5;

const QString ADD_FILES_FILTER = QStringLiteral("Invoices (*.pdf *.xlsx *.zip)");

// Reads on the worker thread. Progress may come from the read's own workers: the bridge queues it.
void work(const std::vector<ListedFile>& paths, const ReadFn& read_fn, Bridge* bridge,
          const std::stop_token& stop) {
    auto outcome = std::make_shared<ReadOutcome>();
    try {
        outcome->result = read_fn(
            paths, [bridge](int a, int b, const QString& name) { emit bridge->progress(a, b, name); }, stop);
    } catch (const ReadStopped&) {
        return;  // the window is closing and waits for this thread; it wants no result
    } catch (const std::exception& e) {
        outcome->error = QString::fromUtf8(e.what());
    } catch (...) {
        outcome->error = QStringLiteral("unexpected failure");
    }
    if (stop.stop_requested()) return;
    emit bridge->done(outcome);
}

}  // namespace

std::optional<ListedFile> dropped_file(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
#ifdef _WIN32
    const QString path = url.toLocalFile();
    return ListedFile{native_path(path), path};
#else
    // A remote host in a file URL is no file here; toLocalFile would keep it as a UNC-like "//host/path".
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    return listed_native(std::filesystem::path(bytes.toStdString()));
#endif
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<ListedFile> dropped;
    for (const QUrl& url : event->mimeData()->urls())
        if (auto file = dropped_file(url)) dropped.push_back(std::move(*file));
    guarded(status, [&] { read_listed(dropped); });
    event->acceptProposedAction();
}

void MainWindow::add_files() {
    const QStringList files = dialogs.open_files(this, text("add_files"),
                                                 settings.text(QStringLiteral("last_dir")), ADD_FILES_FILTER);
    if (files.isEmpty()) return;
    settings.set(QStringLiteral("last_dir"), QFileInfo(files.first()).path());
    save_settings();
    read(files);
}

void MainWindow::add_folder() {
    const QString folder =
        dialogs.existing_dir(this, text("add_folder"), settings.text(QStringLiteral("last_dir")));
    if (folder.isEmpty()) return;
    settings.set(QStringLiteral("last_dir"), folder);
    save_settings();
    read({folder});
}

void MainWindow::read(const QStringList& new_paths) {
    read_listed(listed_paths(new_paths));
}

void MainWindow::read_listed(const std::vector<ListedFile>& new_paths) {
    for (const ListedFile& p : new_paths) {
        const auto same = [&](const ListedFile& known) { return known.native == p.native; };
        if (std::none_of(paths.begin(), paths.end(), same)) paths.push_back(p);
    }
    if (reading()) {
        reread_pending_ = true;  // one read at a time: the whole list is read again when this one ends
        return;
    }
    start_worker();
}

void MainWindow::start_worker() {
    set_busy(true);
    stop_ = std::stop_source();
    try {
        worker_ = start_thread([paths = paths, read_fn = read_fn, bridge = bridge, stop = stop_.get_token()] {
            work(paths, read_fn, bridge, stop);
        });
    } catch (const std::system_error& e) {
        // The read ends before it began; the window keeps what it had and stays usable.
        set_busy(false);
        status->setText(QStringLiteral("cannot start the read: ") + QString::fromUtf8(e.what()));
    }
}

void MainWindow::stop_read() {
    if (!worker_.joinable()) return;
    stop_.request_stop();
    worker_.join();
    reread_pending_ = false;
}

void MainWindow::set_busy(bool busy) {
    if (busy) prog->setRange(0, 0);
    prog->setVisible(busy);
    for (const auto& [key, b] : btns) b->setEnabled(!busy);
}

void MainWindow::_progress(int a, int b, const QString& name) {
    prog->setRange(0, b);
    prog->setValue(a);
    say([a, b, name] {
        return text("reading", {{QStringLiteral("a"), QString::number(a)},
                                {QStringLiteral("b"), QString::number(b)},
                                {QStringLiteral("n"), name}});
    });
}

void MainWindow::_done(std::shared_ptr<ReadOutcome> outcome) {
    if (worker_.joinable()) worker_.join();  // it emitted this as its last act
    set_busy(false);
    guarded(status, [&] {
        if (!outcome->result) {
            say([error = outcome->error] { return error; });
            return;
        }
        statements = std::move(outcome->result->statements);
        skipped = std::move(outcome->result->skipped);
        const auto dups = std::count_if(skipped.begin(), skipped.end(), [](const Skipped& s) {
            return s.reason.code == SkipCode::duplicate;
        });
        // What needs the owner's eye, each on a line of its own: the notes tab tells which.
        const auto unbalanced = std::count_if(statements.begin(), statements.end(),
                                              [](const Statement& s) { return !s.warnings.empty(); });
        const std::vector<Alert> raised = alerts(build_rows(statements), contract());
        const auto over = std::count_if(raised.begin(), raised.end(),
                                        [](const Alert& a) { return a.kind == AlertKind::over_contract; });
        say([read = qsizetype(statements.size()), set_aside = qsizetype(skipped.size()), unbalanced, over,
             dups] {
            QStringList lines = {tr_count(QStringLiteral("read_docs"), read) + u' ' +
                                 tr_count(QStringLiteral("set_aside"), set_aside)};
            if (unbalanced) lines << tr_count(QStringLiteral("unbalanced_docs"), unbalanced);
            if (over) lines << tr_count(QStringLiteral("over_contract_alerts"), over);
            if (dups >= STATUS_DUP_WARNING) lines << tr_count(QStringLiteral("dup_warning"), dups);
            return lines.join(u'\n');
        });
        refresh_all();
    });
    if (reread_pending_) {
        reread_pending_ = false;
        start_worker();
    }
}

}  // namespace corvane
