// Keyboard and screen reader: a shortcut for every action, shown in its button's tooltip; a name for every
// widget that takes the focus; and what a rebuild in another language keeps of the view.
#include <QHeaderView>
#include <QKeySequence>
#include <QTabBar>

#include "ui/main_window.h"
#include "ui/window_detail.h"

namespace corvane {

namespace {

using window_detail::text;

// The platform's key for an action where it has one, else ours.
QKeySequence standard_or(QKeySequence::StandardKey key, const char* ours) {
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? QKeySequence(QString::fromLatin1(ours)) : bindings.first();
}

// A button's label without the dots that say a dialog follows ("Add files...").
QString bare_label(QString label) {
    while (label.endsWith(u'.') || label.endsWith(QChar(0x2026))) label.chop(1);
    return label.trimmed();
}

void give_shortcut(QPushButton* button, const QKeySequence& keys) {
    button->setShortcut(keys);
    // The keys read left to right inside an Arabic tooltip ("Ctrl+Shift+O", not "O+Shift+Ctrl").
    const QString shown = QChar(0x2066) + keys.toString(QKeySequence::NativeText) + QChar(0x2069);
    button->setToolTip(text(
        "tip_shortcut", {{QStringLiteral("a"), bare_label(button->text())}, {QStringLiteral("k"), shown}}));
}

}  // namespace

QKeySequence action_keys(const QString& key) {
    if (key == QLatin1String("add_files")) return standard_or(QKeySequence::Open, "Ctrl+O");
    if (key == QLatin1String("add_folder")) return QKeySequence(QStringLiteral("Ctrl+Shift+O"));
    if (key == QLatin1String("clear")) return QKeySequence(QStringLiteral("Ctrl+Shift+Del"));
    if (key == QLatin1String("settings")) return standard_or(QKeySequence::Preferences, "Ctrl+,");
    if (key == QLatin1String("export_xlsx")) return standard_or(QKeySequence::Save, "Ctrl+S");
    if (key == QLatin1String("export_pdf")) return standard_or(QKeySequence::Print, "Ctrl+P");
    if (key == QLatin1String("about")) return standard_or(QKeySequence::HelpContents, "F1");
    return {};
}

void MainWindow::dress() {
    for (const auto& [key, b] : btns) give_shortcut(b, action_keys(key));
    give_shortcut(about_btn, action_keys(QStringLiteral("about")));

    // A combo is said by its name, then its value: "Language, English", not "English" alone.
    lang->setAccessibleName(text("a11y_language"));
    theme->setAccessibleName(text("a11y_theme"));
    f_app->setAccessibleName(text("a11y_app_filter"));
    f_month->setAccessibleName(text("a11y_month_filter"));
    f_branch_app->setAccessibleName(text("a11y_app_filter"));
    prog->setAccessibleName(text("a11y_progress"));
    tabs->tabBar()->setAccessibleName(text("a11y_tabs"));
    const std::pair<Table*, const char*> tables[] = {{t_sum, "tab_summary"},
                                                     {t_month, "tab_monthly"},
                                                     {t_branch, "tab_branches"},
                                                     {t_docs, "tab_docs"},
                                                     {t_notes, "tab_notes"}};
    for (const auto& [table, name] : tables) table->setAccessibleName(text(name));
    open_file_btn->setAccessibleName(open_file_btn->text());
    open_folder_btn->setAccessibleName(open_folder_btn->text());
}

MainWindow::ViewState MainWindow::keep_view() const {
    ViewState kept;
    if (!tabs) return kept;
    kept.built = true;
    kept.tab = tabs->currentIndex();
    kept.app = f_app->currentData();
    kept.month = f_month->currentData();
    kept.branch_app = f_branch_app->currentData();
    for (const Table* t : {t_sum, t_month, t_branch, t_docs, t_notes})
        kept.sorts.emplace_back(t->horizontalHeader()->sortIndicatorSection(),
                                t->horizontalHeader()->sortIndicatorOrder());
    kept.status = status->text();
    return kept;
}

void MainWindow::restore_view(const ViewState& kept) {
    if (!kept.built) return;
    // The app before the month: the month filter offers the months of the chosen app.
    for (const auto& [combo, data] : {std::pair{f_app, kept.app}, std::pair{f_month, kept.month},
                                      std::pair{f_branch_app, kept.branch_app}})
        if (data.isValid() && combo->findData(data) >= 0) combo->setCurrentIndex(combo->findData(data));
    const Table* const tables[] = {t_sum, t_month, t_branch, t_docs, t_notes};
    for (size_t i = 0; i < kept.sorts.size(); ++i)
        tables[i]->horizontalHeader()->setSortIndicator(kept.sorts[i].first, kept.sorts[i].second);
    tabs->setCurrentIndex(kept.tab);
    // Our own texts are said again in the new language; another text (a failure's) stays as it was.
    if (status_render_ && kept.status == status_said_)
        say(status_render_, exported_);
    else
        status->setText(kept.status);
}

void MainWindow::say(std::function<QString()> render, const QString& exported) {
    status_render_ = std::move(render);
    status_said_ = status_render_ ? status_render_() : QString();
    exported_ = exported;
    status->setText(status_said_);
    open_file_btn->setVisible(!exported_.isEmpty());
    open_folder_btn->setVisible(!exported_.isEmpty());
}

}  // namespace corvane
