// The program's window: header, action bar, drop hint, progress, status line and five result tabs. It
// reads on a worker thread and refreshes every view from its statements after each read.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/contract.h"
#include "common/threads.h"
#include "common/write_error.h"
#include "intake/ingest.h"
#include "shell/settings.h"
#include "ui/bars.h"
#include "ui/bridge.h"
#include "ui/drop_zone.h"
#include "ui/table.h"
#include "ui/trend.h"

class QApplication;

namespace corvane {

// The file dialogs, behind a seam that tests answer without a modal loop. Each returns what the user chose:
// an empty list or text when the dialog was cancelled.
struct FileDialogs {
    std::function<QStringList(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter)>
        open_files;
    std::function<QString(QWidget* parent, const QString& caption, const QString& dir)> existing_dir;
    std::function<QString(QWidget* parent, const QString& caption, const QString& proposed,
                          const QString& filter)>
        save_file;
    // The toolkit's own dialogs.
    static FileDialogs native();
};

// How the worker reads: ingest, or a stand-in in tests. A read asked to stop throws ReadStopped.
using ReadFn = std::function<IngestResult(const std::vector<ListedFile>& paths, const Progress& progress,
                                          std::stop_token stop)>;

// The file a dropped URL names, by the bytes of its name: the URL carries a name that is no UTF-8 as
// percent-encoded bytes, which a QString would turn into replacement characters. Nothing for a URL that is
// no local file.
std::optional<ListedFile> dropped_file(const QUrl& url);

// The keys of an action of the window ("add_files", "export_xlsx", "about" …): the platform's standard key
// where it has one (Open, Save, Print, Preferences, HelpContents), else ours; empty for an unknown action.
QKeySequence action_keys(const QString& key);

// Why an export could not be written, in the current language: the cause the catalogue names (a full disk,
// no permission, a file open elsewhere, a missing folder) and the system's own description in brackets.
QString write_failure_text(const WriteError& failure);

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(QApplication* app, Settings settings);
    ~MainWindow() override;

    // The agreed rates of the settings; made afresh on every call.
    Contract contract() const;

    void build();
    void apply_look();
    void change_lang();
    void change_theme();

    void add_files();
    void add_folder();
    void clear();
    void export_xlsx();
    void export_pdf();
    std::optional<QString> _save(const QString& title, const QString& name, const QString& filter);
    void open_settings();
    void about();

    // Adds the paths (each once) and reads the whole list again on the worker. While a read runs, the paths
    // join the list and the whole list is read again as soon as that read ends.
    void read(const QStringList& new_paths);
    void read_listed(const std::vector<ListedFile>& new_paths);
    bool reading() const { return worker_.joinable(); }

    void refresh_all();
    void refresh_monthly();
    void refresh_branches();
    std::vector<TableCell> line(const Row& r, bool with_month = false, bool with_branch = false) const;

    // Stops a running read at its next file, archive member or page and waits for the worker; the window
    // then holds what it had.
    void stop_read();

    // State, open to the tests that drive the window.
    QApplication* app;
    Settings settings;
    std::vector<ListedFile> paths;
    std::vector<Statement> statements;
    std::vector<Skipped> skipped;
    Bridge* bridge;
    FileDialogs dialogs = FileDialogs::native();
    // Runs a modal dialog and returns its result; tests answer through the dialog object instead.
    std::function<int(QDialog&)> run_dialog = [](QDialog& d) { return d.exec(); };
    ReadFn read_fn;
    // Starts the worker; a thread the system cannot give ends the read with the reason.
    StartThread start_thread = corvane::start_thread;

    // Widgets, made anew by every build().
    QComboBox* lang = nullptr;
    QComboBox* theme = nullptr;
    std::vector<std::pair<QString, QPushButton*>> btns;
    QLabel* hint = nullptr;
    QProgressBar* prog = nullptr;
    QLabel* status = nullptr;
    QTabWidget* tabs = nullptr;
    // In place of the tabs while nothing has been read: what to drop and how to add files.
    DropZone* drop_zone = nullptr;
    Bars* bars = nullptr;
    Table* t_sum = nullptr;
    Table* t_month = nullptr;
    Table* t_branch = nullptr;
    Table* t_docs = nullptr;
    Table* t_notes = nullptr;
    QComboBox* f_app = nullptr;
    QComboBox* f_month = nullptr;
    QComboBox* f_branch_app = nullptr;  // the branches tab's app filter
    QPushButton* about_btn = nullptr;
    // Beside the status line after an export: the file written and its folder.
    QPushButton* open_file_btn = nullptr;
    QPushButton* open_folder_btn = nullptr;

    // Opens a file or folder with the system's viewer; tests answer instead.
    std::function<bool(const QUrl&)> open_url;
    // The status line's text, made by `render` so that a switch of language says it again in the new
    // language; `exported` is a file just written, which the line offers to open.
    void say(std::function<QString()> render, const QString& exported = {});
    // The proposed name of an export ("app-commissions-2025-03-to-2025-09.xlsx"): the months of the
    // statements, first to last, or the bare name when none has a month.
    static QString export_name(const std::vector<Statement>& statements, const QString& extension);
    // Each app's deductions month by month, above the monthly table; it follows the app filter.
    Trend* trend = nullptr;

    QPushButton* button(const QString& key) const;

  public slots:
    void _progress(int a, int b, const QString& name);
    void _done(std::shared_ptr<corvane::ReadOutcome> outcome);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // What a rebuild keeps of the view: the tab, the filters, each table's sort and the status line.
    struct ViewState {
        bool built = false;
        int tab = 0;
        QVariant app, month, branch_app;
        std::vector<std::pair<int, Qt::SortOrder>> sorts;
        QString status;
    };
    ViewState keep_view() const;
    void restore_view(const ViewState& kept);
    // Shortcuts, their tooltips and the names a screen reader says, for the widgets build() made.
    void dress();
    QLayout* status_row();
    // The month filter offers the months of the chosen app; each choice stays while its value occurs.
    void fill_month_filter(const std::vector<Row>& monthly);
    void start_worker();
    // The monthly table from rows per app and month, kept by the filters; a row over its contract is marked.
    // The trend chart takes the rows of the chosen app, every month.
    void fill_monthly(std::vector<Row> rows);
    // The exporters' common end: the status line says where the file went, or why it could not be written.
    void export_with(const QString& path, const std::function<void()>& write);
    void set_busy(bool busy);
    // The drop zone while the window holds no documents and no files set aside, else the tabs.
    void show_zone_or_tabs();
    void save_settings();
    // The first size and place: the remembered one while it lies on a screen, else the designed size fitted
    // to the screen (maximised on a smaller one).
    void place();
    // Keeps the window's normal area and maximised state in the settings, for the next start.
    void remember_placement();

    std::function<QString()> status_render_;
    QString status_said_;
    QString exported_;
    std::thread worker_;
    std::stop_source stop_;
    bool reread_pending_ = false;
};

}  // namespace corvane
