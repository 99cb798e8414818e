// The window driven as its owner drives it: by the keys, through a screen reader's names, in one language
// throughout, and its exports proposed and opened where the owner keeps them.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "common/own_output.h"
#include "model/branches.h"
#include "reports/workbook.h"
#include "shell/i18n.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/theme.h"

using namespace corvane;
using corvane::test::test_app;

namespace {

const QString SAMPLES = QStringLiteral(CORVANE_FIXTURES "/../../samples");

Statement invoice(QString app, QString month, double commission, std::optional<double> sales) {
    Statement st;
    st.app = app;
    st.kind = "invoice";
    st.month = month;
    st.file = "/in/" + month + "/" + app + ".pdf";
    st.invoice_no = app + month;
    st.add("Commission", "commission", commission);
    st.sales_inc = sales;
    return st;
}

// A window on settings of its own in a temporary folder, reading without a cache, shown and active so
// that its shortcuts and focus work.
class AccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_app();
        ASSERT_TRUE(dir.isValid());
        Settings s(dir.filePath("settings.json"));
        s.set("language", QString("en"));
        w = std::make_unique<MainWindow>(&test_app(), s);
        set_cache_dir({});
        w->apply_look();
        w->build();
    }
    void TearDown() override {
        w.reset();
        set_lang("ar");
        use_qt_translations("en");
        QApplication::setLayoutDirection(Qt::LeftToRight);
        test_app().setStyleSheet({});
    }
    void show() {
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void switch_language(const char* code) {
        w->lang->setCurrentIndex(w->lang->findData(QString(code)));  // the rebuild of change_lang
    }
    QStringList column(Table* t, int col) const {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) out << t->item(r, col)->text();
        return out;
    }
    QStringList entries(QComboBox* combo) const {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
};

// What a screen reader says a widget is called: the name given to it, else what Qt derives (a button's
// label). A combo without a name of its own would be announced by its value alone, which names nothing.
QString spoken_name(QWidget* widget) {
    if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
    if (qobject_cast<QComboBox*>(widget)) return {};
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The widgets the Tab key stops at below `top`. A widget that hands its focus on (a spin box to its
// editor, a tab widget to its tab bar) is no stop of its own.
std::vector<QWidget*> tab_stops(QWidget* top) {
    std::vector<QWidget*> out;
    for (QWidget* widget : top->findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isVisible() &&
            widget->isEnabled())
            out.push_back(widget);
    return out;
}

// The widget a user sees take the focus: the spin box of its editor, else the widget itself.
QWidget* seen_widget(QWidget* stop) {
    QWidget* parent = stop->parentWidget();
    return parent && parent->focusProxy() == stop && qobject_cast<QAbstractSpinBox*>(parent) ? parent : stop;
}

}  // namespace

TEST_F(AccessTest, EveryActionHasAStandardShortcutShownInItsTooltipAndTheKeysRunIt) {
    show();
    std::set<QString> taken;
    for (const QString key :
         {"add_files", "add_folder", "clear", "settings", "export_xlsx", "export_pdf", "about"}) {
        QPushButton* b = key == "about" ? w->about_btn : w->button(key);
        ASSERT_TRUE(b) << key.toStdString();
        EXPECT_FALSE(b->shortcut().isEmpty()) << key.toStdString();
        EXPECT_EQ(b->shortcut(), action_keys(key));
        EXPECT_TRUE(taken.insert(b->shortcut().toString()).second) << "shared: " << key.toStdString();
        EXPECT_TRUE(b->toolTip().contains(b->shortcut().toString(QKeySequence::NativeText)))
            << b->toolTip().toStdString();
    }
    // The platform's own keys where it has them.
    EXPECT_EQ(action_keys("add_files"), QKeySequence::keyBindings(QKeySequence::Open).value(0));
    EXPECT_EQ(action_keys("export_xlsx"), QKeySequence::keyBindings(QKeySequence::Save).value(0));
    EXPECT_EQ(w->button("add_files")->toolTip(), "Add files (\u2066Ctrl+O\u2069)");

    // Each key runs its action, reached through the window's seams.
    QStringList ran;
    w->dialogs.open_files = [&](QWidget*, const QString&, const QString&, const QString&) {
        ran << "add_files";
        return QStringList();
    };
    w->dialogs.existing_dir = [&](QWidget*, const QString&, const QString&) {
        ran << "add_folder";
        return QString();
    };
    w->dialogs.save_file = [&](QWidget*, const QString& caption, const QString&, const QString&) {
        ran << caption;
        return QString();
    };
    w->run_dialog = [&](QDialog& d) {
        ran << (dynamic_cast<SettingsDialog*>(&d) ? "settings" : "about");
        return int(QDialog::Rejected);
    };
    w->statements = {invoice("keeta", "2025-03", 100, 1000.0)};
    w->refresh_all();
    const QStringList expected = {"add_files",    "add_folder", "settings",
                                  "Export Excel", "PDF report", "about"};
    for (const QString key : {"add_files", "add_folder", "settings", "export_xlsx", "export_pdf", "about"}) {
        const qsizetype before = ran.size();
        QTest::keySequence(w.get(), action_keys(key));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() > before; }, 2000)) << key.toStdString();
    }
    EXPECT_EQ(ran, expected);
    QTest::keySequence(w.get(), action_keys("clear"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->statements.empty(); }, 2000));

    // During a read the disabled buttons take no keys.
    std::atomic<bool> release{false};
    w->read_fn = [&](const std::vector<ListedFile>&, const Progress&, std::stop_token) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return IngestResult{};
    };
    w->read({"/in"});
    ran.clear();
    QTest::keySequence(w.get(), action_keys("add_files"));
    QTest::qWait(300);
    EXPECT_TRUE(ran.isEmpty());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading(); }, 5000));

    // The tooltips speak the window's language.
    switch_language("ar");
    EXPECT_TRUE(w->button("add_files")->toolTip().startsWith(QString::fromUtf8("إضافة ملفات (")))
        << w->button("add_files")->toolTip().toStdString();
}

TEST_F(AccessTest, EveryWidgetTheKeysReachHasANameAndAFocusRingInBothLooks) {
    w->statements = {invoice("keeta", "2025-03", 100, 1000.0), invoice("jahez", "2025-04", 80, 900.0)};
    w->refresh_all();
    show();
    SettingsDialog settings(w.get(), {{"keeta", 22.0}}, "x = y");

    for (const char* look : {"dark", "light"}) {
        SCOPED_TRACE(look);
        test_app().setStyleSheet(stylesheet(look));
        // Each tab of the window in turn, so that the widgets of every page are reached; then the dialog.
        std::vector<std::pair<QWidget*, int>> walks;
        for (int tab = 0; tab < w->tabs->count(); ++tab) walks.emplace_back(w.get(), tab);
        walks.emplace_back(&settings, -1);
        std::set<QWidget*> seen;
        for (const auto& [top, tab] : walks) {
            if (tab >= 0) w->tabs->setCurrentIndex(tab);
            if (top == &settings) settings.show();
            QApplication::setActiveWindow(top);
            ASSERT_TRUE(QTest::qWaitForWindowActive(top));
            QApplication::processEvents();  // the tab bar lays its tabs out, showing or hiding its arrows
            for (QWidget* widget : tab_stops(top)) {
                if (!widget->isVisible() || !seen.insert(widget).second) continue;
                QWidget* shown = seen_widget(widget);
                const std::string what =
                    shown->metaObject()->className() + std::string(" ") + spoken_name(shown).toStdString();
                EXPECT_FALSE(spoken_name(shown).trimmed().isEmpty()) << what;
                // The ring: the widget looks different with the focus than without.
                widget->clearFocus();
                QApplication::processEvents();
                const QImage without = shown->grab().toImage();
                widget->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                ASSERT_TRUE(widget->hasFocus()) << what;
                EXPECT_NE(shown->grab().toImage(), without) << what;
            }
        }
        settings.hide();
        // Header (language, theme, About), six actions, the tab bar, five tables, three filters; the
        // dialog's seven rates, the rules, Save and Cancel.
        EXPECT_EQ(seen.size(), 18u + 10u);
    }
    // The chart and the combos are named, not announced by their value alone.
    EXPECT_EQ(w->bars->accessibleName(), tr("a11y_chart"));
    EXPECT_FALSE(w->bars->accessibleDescription().isEmpty());
    EXPECT_EQ(spoken_name(w->lang), tr("a11y_language"));
    EXPECT_EQ(spoken_name(w->f_month), tr("a11y_month_filter"));
    EXPECT_EQ(spoken_name(w->prog), tr("a11y_progress"));
    EXPECT_EQ(spoken_name(w->t_notes), tr("tab_notes"));
    // The rules editor is named by its label, which gives it the focus.
    const auto labels = settings.findChildren<QLabel*>();
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->buddy() == settings.rules; }));
    EXPECT_EQ(spoken_name(settings.rules), tr("branch_map"));
}

TEST_F(AccessTest, TabLeavesATableAndTheRulesEditor) {
    w->statements = {invoice("keeta", "2025-03", 100, 1000.0), invoice("jahez", "2025-04", 80, 900.0)};
    w->refresh_all();
    show();
    w->t_sum->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w->t_sum->hasFocus());
    QTest::keyClick(w->t_sum, Qt::Key_Tab);
    EXPECT_FALSE(w->t_sum->hasFocus());

    SettingsDialog settings(w.get(), {}, "x = y");
    settings.show();
    QApplication::setActiveWindow(&settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    settings.rules->setFocus(Qt::TabFocusReason);
    QTest::keyClick(settings.rules, Qt::Key_Tab);
    EXPECT_FALSE(settings.rules->hasFocus());
    EXPECT_EQ(settings.rules->toPlainText(), "x = y");
}

TEST_F(AccessTest, QtsOwnDialogsSpeakTheWindowsLanguage) {
    switch_language("ar");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("ألغِ"));
    QDialogButtonBox arabic(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(arabic.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("ألغِ"));
    switch_language("fr");
    QDialogButtonBox french(QDialogButtonBox::Cancel);
    EXPECT_EQ(french.button(QDialogButtonBox::Cancel)->text(), "Annuler");
    switch_language("en");
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), "Cancel");
    // Found where Qt keeps them, or beside a portable program.
    EXPECT_TRUE(qt_translation_dirs().contains(
        QDir(QCoreApplication::applicationDirPath()).filePath("translations")));
}

TEST_F(AccessTest, ALanguageSwitchKeepsTheTabTheFiltersEachSortAndTheStatusLine) {
    w->read_fn = [](const std::vector<ListedFile>&, const Progress&, std::stop_token) {
        IngestResult r;
        r.statements = {invoice("keeta", "2025-03", 100, 1000.0), invoice("keeta", "2025-04", 50, 900.0),
                        invoice("jahez", "2025-04", 80, 800.0)};
        r.skipped = {{"/in/x.csv", {SkipCode::orders}, {}}};
        return r;
    };
    w->read({"/in"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading(); }, 5000));
    ASSERT_EQ(w->status->text(), "3 documents read. One file set aside (duplicate / summary / order data).");
    w->tabs->setCurrentIndex(1);
    w->f_app->setCurrentIndex(w->f_app->findData("keeta"));
    w->f_month->setCurrentIndex(w->f_month->findData("2025-03"));
    w->f_branch_app->setCurrentIndex(w->f_branch_app->findData("jahez"));
    const int sales = 4;  // after the app and the three figures
    w->t_sum->sortItems(sales, Qt::AscendingOrder);
    w->t_docs->sortItems(2, Qt::DescendingOrder);

    switch_language("fr");
    EXPECT_EQ(w->tabs->currentIndex(), 1);
    EXPECT_EQ(w->f_app->currentData().toString(), "keeta");
    EXPECT_EQ(w->f_month->currentData().toString(), "2025-03");
    EXPECT_EQ(w->t_month->rowCount(), 1);
    EXPECT_EQ(w->f_branch_app->currentData().toString(), "jahez");
    EXPECT_EQ(column(w->t_branch, 0), QStringList{"Jahez"});
    EXPECT_EQ(w->t_sum->horizontalHeader()->sortIndicatorSection(), sales);
    EXPECT_EQ(w->t_sum->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(w->t_docs->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(w->t_docs->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Sorted as the header says: the sales of Jahez (800) before those of Keeta (1,900).
    EXPECT_EQ(column(w->t_sum, 0), (QStringList{"Jahez", "Keeta"}));
    // The program's own text is said again in French; a text of another (a failure's) stays as it was.
    EXPECT_EQ(w->status->text(), "3 documents lus. 1 fichier écarté (doublon / résumé / commandes).");
    w->status->setText("archive.zip: encrypted member");
    switch_language("ar");
    EXPECT_EQ(w->status->text(), "archive.zip: encrypted member");
    EXPECT_EQ(w->tabs->currentIndex(), 1);
}

TEST_F(AccessTest, TheStatusLineShowsAFileNamedWithMarkupAsText) {
    w->_progress(1, 2, "<b>big</b>.pdf");
    EXPECT_EQ(w->status->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->status->text(), "Reading 1 of 2: <b>big</b>.pdf");
}

TEST_F(AccessTest, TheAgreedRatesShowDigitsAndAPointWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SettingsDialog settings(w.get(), {{"keeta", 22.5}}, "");
    QLocale::setDefault(before);
    EXPECT_EQ(settings.rate("keeta")->text(), "22.50 %");
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    SettingsDialog arabic(w.get(), {{"keeta", 1234.0 / 100}}, "");
    QLocale::setDefault(before);
    EXPECT_EQ(arabic.rate("keeta")->text(), "12.34 %");
}

TEST_F(AccessTest, TheMonthFilterOffersTheMonthsOfTheChosenAppAndTheBranchesTabHasAnAppFilter) {
    Statement split = invoice("hungerstation", "2025-05", 100, 1000.0);
    Statement riyadh = split, rest = split;
    riyadh.branch = "Riyadh";
    rest.branch = UNALLOCATED_BRANCH;
    split.children = {riyadh, rest};
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0), invoice("keeta", "2025-04", 50, 900.0),
                     invoice("keeta", "2025-05", 50, 900.0), split};
    w->refresh_all();
    EXPECT_EQ(entries(w->f_month), (QStringList{"All months", "2025-05", "2025-04", "2025-03"}));
    w->f_app->setCurrentIndex(w->f_app->findData("keeta"));
    EXPECT_EQ(entries(w->f_month), (QStringList{"All months", "2025-05", "2025-04"}));
    w->f_month->setCurrentIndex(w->f_month->findData("2025-04"));
    EXPECT_EQ(w->t_month->rowCount(), 1);
    // A month the next app has not falls back to all its months.
    w->f_app->setCurrentIndex(w->f_app->findData("jahez"));
    EXPECT_EQ(entries(w->f_month), (QStringList{"All months", "2025-03"}));
    EXPECT_EQ(w->f_month->currentIndex(), 0);
    EXPECT_EQ(w->t_month->rowCount(), 1);
    // Back to every app: every month again, the month choice kept while it occurs.
    w->f_month->setCurrentIndex(1);
    w->f_app->setCurrentIndex(0);
    EXPECT_EQ(entries(w->f_month).size(), 4);
    EXPECT_EQ(w->f_month->currentData().toString(), "2025-03");

    EXPECT_EQ(entries(w->f_branch_app), entries(w->f_app));
    EXPECT_EQ(w->t_branch->rowCount(), 5);
    w->f_branch_app->setCurrentIndex(w->f_branch_app->findData("hungerstation"));
    // The charges no branch page accounts for read in the window's language.
    QStringList branches = column(w->t_branch, 2);
    branches.sort();
    EXPECT_EQ(branches, (QStringList{"(not split by branch)", "Riyadh"}));
    w->f_branch_app->setCurrentIndex(0);
    EXPECT_EQ(w->t_branch->rowCount(), 5);
}

TEST_F(AccessTest, AnExportIsProposedWithItsPeriodInTheLastFolderAndOffersToOpenIt) {
    const std::pair<std::vector<Statement>, const char*> names[] = {
        {{invoice("keeta", "2025-09", 1, 10.0), invoice("jahez", "2025-03", 1, 10.0),
          invoice("ninja", "2025-05", 1, 10.0)},
         "app-commissions-2025-03-to-2025-09.xlsx"},
        {{invoice("keeta", "2025-04", 1, 10.0), invoice("jahez", "2025-04", 1, 10.0)},
         "app-commissions-2025-04.xlsx"},
        // No month folder and no period: the month is unknown ("؟"), the name has none.
        {{invoice("keeta", "", 1, 10.0)}, "app-commissions.xlsx"},
    };
    for (const auto& [statements, name] : names) EXPECT_EQ(MainWindow::export_name(statements, "xlsx"), name);

    w->statements = {invoice("keeta", "2025-03", 100, 1000.0), invoice("keeta", "2025-06", 100, 1000.0)};
    w->refresh_all();
    QStringList proposed;
    QString target = dir.filePath("out/book.xlsx");
    QDir(dir.path()).mkdir("out");
    w->dialogs.save_file = [&](QWidget*, const QString&, const QString& p, const QString&) {
        proposed << p;
        return target;
    };
    std::vector<QUrl> opened;
    w->open_url = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    EXPECT_TRUE(w->open_file_btn->isHidden());
    w->export_xlsx();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(proposed.value(0), QDir(documents).filePath("app-commissions-2025-03-to-2025-06.xlsx"));
    // The path reads in its own order in every direction.
    EXPECT_EQ(w->status->text(), "Saved: \u2066" + target + "\u2069");
    ASSERT_FALSE(w->open_file_btn->isHidden());
    ASSERT_FALSE(w->open_folder_btn->isHidden());
    w->open_file_btn->click();
    w->open_folder_btn->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(target));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(dir.filePath("out")));

    // The next export goes where the last one went, also in a later run; the offer survives a switch of
    // language, in which its buttons speak.
    target = dir.filePath("out/report.pdf");
    w->export_pdf();
    EXPECT_EQ(proposed.value(1), dir.filePath("out/app-commissions-2025-03-to-2025-06.pdf"));
    EXPECT_EQ(Settings(dir.filePath("settings.json")).text("last_export_dir"), dir.filePath("out"));
    switch_language("fr");
    EXPECT_EQ(w->status->text(), QString::fromUtf8("Enregistré : \u2066") + target + "\u2069");
    EXPECT_FALSE(w->open_file_btn->isHidden());
    EXPECT_EQ(w->open_file_btn->text(), "Ouvrir le fichier");
    // A viewer that cannot be started says so; another status hides the offer.
    w->open_url = [](const QUrl&) { return false; };
    w->open_file_btn->click();
    EXPECT_EQ(w->status->text(), "Impossible d'ouvrir \u2066" + target + "\u2069");
    w->clear();
    EXPECT_TRUE(w->open_file_btn->isHidden());
}

TEST_F(AccessTest, TheProgramsOwnWorkbookAndReportInTheReadFolderAreLeftOutWithoutANote) {
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(SAMPLES + "/2025-03/chefz-884512.pdf", folder.filePath("chefz.pdf")));
    // A workbook that is no export of ours is noted as order data, as before.
    QFile other(folder.filePath("sales.xlsx"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("PK not ours");
    other.close();
    w->read({folder.path()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading(); }, 20000));
    ASSERT_EQ(w->statements.size(), 1u);
    ASSERT_EQ(w->skipped.size(), 1u);

    // The exports, saved into the folder that is read, and copies under names that say nothing.
    QString target;
    w->dialogs.save_file = [&](QWidget*, const QString&, const QString&, const QString&) { return target; };
    target = folder.filePath("app-commissions.xlsx");
    w->export_xlsx();
    target = folder.filePath("app-commissions.pdf");
    w->export_pdf();
    ASSERT_TRUE(QFile::copy(folder.filePath("app-commissions.xlsx"), folder.filePath("mrsool-orders.xlsx")));
    ASSERT_TRUE(QFile::copy(folder.filePath("app-commissions.pdf"), folder.filePath("keeta-march.pdf")));
    QFile head(folder.filePath("keeta-march.pdf"));
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf_is_own(head.read(OWN_PDF_HEAD_BYTES)));

    w->read({folder.path()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading(); }, 20000));
    EXPECT_EQ(w->statements.size(), 1u);
    ASSERT_EQ(w->skipped.size(), 1u) << w->skipped.back().file.toStdString();
    EXPECT_EQ(w->skipped[0].file, folder.filePath("sales.xlsx"));
    EXPECT_EQ(w->t_notes->rowCount(), 1);
}

TEST_F(AccessTest, EveryDetailOfAFileSetAsideReadsInTheWindowsLanguage) {
    // Files the readers set aside for reasons of their own making: an identical copy, an archive that is
    // none, an empty PDF, a PDF that is none.
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(SAMPLES + "/2025-03/chefz-884512.pdf", folder.filePath("a.pdf")));
    ASSERT_TRUE(QFile::copy(SAMPLES + "/2025-03/chefz-884512.pdf", folder.filePath("b.pdf")));
    for (const auto& [name, bytes] : {std::pair<const char*, QByteArray>{"bad.zip", "no archive"},
                                      {"empty.pdf", ""},
                                      {"text.pdf", "just text, no PDF"}}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    switch_language("ar");
    w->read({folder.path()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading(); }, 20000));
    ASSERT_EQ(w->skipped.size(), 4u);
    EXPECT_EQ(w->t_notes->horizontalHeaderItem(2)->text(), QString::fromUtf8("التفاصيل"));
    static const QRegularExpression latin("[A-Za-z]{3,}");
    for (int r = 0; r < w->t_notes->rowCount(); ++r) {
        // Only the names of files and formats may stay in Latin letters.
        QString detail = w->t_notes->item(r, 2)->text();
        for (const char* kept : {"a.pdf", "PDF", "ZIP"}) detail.remove(kept);
        EXPECT_FALSE(latin.match(detail).hasMatch()) << w->t_notes->item(r, 2)->text().toStdString();
        EXPECT_FALSE(detail.trimmed().isEmpty());
    }
}
