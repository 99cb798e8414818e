#include "ui/theme.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QTableView>

#include "app.h"

namespace corvane {
namespace {

TEST(Theme, LightBeginsWithTheCommonRulesAndHasOnlyLightBackgrounds) {
    const QString light = stylesheet("light");
    const QString common = QString(COMMON).replace(ACCENT_MARK, ACCENT);
    EXPECT_TRUE(light.startsWith(common));
    EXPECT_TRUE(light.startsWith(
        "* { font-family: 'Segoe UI', 'Tahoma', 'Noto Sans', sans-serif; font-size: 10pt; }\n"));
    EXPECT_TRUE(
        common.endsWith("QSlider::handle:horizontal { background: #F58A1F; width: 16px; margin: -6px 0; "
                        "border-radius: 8px; }\n"));
    EXPECT_TRUE(light.contains("#f6f7f9"));
    EXPECT_FALSE(light.contains("#14171d"));
    // The light look sets no indicator or tool-tip rules.
    EXPECT_FALSE(light.contains("QToolTip"));
    EXPECT_FALSE(light.contains("::indicator"));
}

TEST(Theme, EveryNameButExactlyLightGivesTheDarkSheet) {
    const QString dark = stylesheet("dark");
    EXPECT_TRUE(dark.startsWith(QString(COMMON).replace(ACCENT_MARK, ACCENT)));
    EXPECT_TRUE(dark.contains("QWidget { background: #14171d; color: #e8ebf0; }\n"));
    EXPECT_FALSE(dark.contains("#f6f7f9"));
    for (const QString name : {"Light", "", "light ", "blue"})
        EXPECT_EQ(stylesheet(name), dark) << name.toStdString();
}

TEST(Theme, TheAccentStandsWhereverTheRulesAskForIt) {
    for (const QString name : {"dark", "light"}) {
        const QString sheet = stylesheet(name);
        EXPECT_FALSE(sheet.contains(ACCENT_MARK)) << name.toStdString();
        EXPECT_FALSE(sheet.contains("@")) << name.toStdString();
        // Progress chunk, slider fill and handle; hover border, primary button, the selections of edits,
        // combo lists and menus, the selected tab's colour and underline, the focus ring: 11 in both looks,
        // the dark tool tip one more.
        EXPECT_EQ(sheet.count("#F58A1F"), name == "dark" ? 12 : 11) << name.toStdString();
        EXPECT_TRUE(
            sheet.contains("QTabBar::tab:selected { color: #F58A1F; border-bottom: 2px solid #F58A1F; }\n"));
    }
}

TEST(Theme, EveryLineIsOneWellFormedRule) {
    for (const QString name : {"dark", "light"}) {
        const QStringList lines = stylesheet(name).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            EXPECT_EQ(line.count('{'), 1) << line.toStdString();
            EXPECT_TRUE(line.endsWith("; }")) << line.toStdString();
            EXPECT_FALSE(line.contains(";;")) << line.toStdString();
        }
    }
}

// Qt parses a sheet when a widget is polished and reports what it cannot read as a warning.
QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << message;
}

TEST(Theme, QtReadsBothSheetsWithoutComplaint) {
    QApplication& app = test::test_app();
    for (const QString name : {"dark", "light"}) {
        g_warnings.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        app.setStyleSheet(stylesheet(name));
        QPushButton button("x");
        button.setObjectName("primary");
        QTableView table;
        button.ensurePolished();
        table.ensurePolished();
        button.grab();
        qInstallMessageHandler(previous);
        app.setStyleSheet(QString());
        EXPECT_TRUE(g_warnings.isEmpty())
            << name.toStdString() << ": " << g_warnings.join(" / ").toStdString();
    }
}

// A primary button that waits for a read to end looks disabled: not in the accent, but dimmed towards the
// look of a disabled plain button.
TEST(Theme, ADisabledPrimaryButtonIsDimmedInBothLooks) {
    QApplication& app = test::test_app();
    for (const QString name : {"dark", "light"}) {
        app.setStyleSheet(stylesheet(name));
        QPushButton primary("Export"), plain("Add");
        primary.setObjectName("primary");
        const auto fill = [](QPushButton& b) {
            b.resize(120, 32);
            const QImage image = b.grab().toImage();
            return image.pixelColor(image.width() / 2, 2);  // above the label, inside the border
        };
        const QColor enabled = fill(primary);
        EXPECT_EQ(enabled, QColor(ACCENT)) << name.toStdString();
        primary.setEnabled(false);
        plain.setEnabled(false);
        const QColor disabled = fill(primary), dim = fill(plain);
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        };
        EXPECT_LT(distance(disabled, dim), distance(enabled, dim)) << name.toStdString();
    }
    app.setStyleSheet(QString());
}

}  // namespace
}  // namespace corvane
