#include "ui/theme.h"

namespace corvane {

// Widgets take special looks only through two object names the window gives them: "primary" (export and
// save buttons) and "hint" (the drop hint and help texts).

// Windows' own faces first; Noto Sans where they are missing (Linux), which is also what stands for them
// when Qt draws offscreen with fonts from one folder and no system to name a default.
const QString COMMON = QStringLiteral(
    "* { font-family: 'Segoe UI', 'Tahoma', 'Noto Sans', sans-serif; font-size: 10pt; }\n"
    "QPushButton, QToolButton { border-radius: 6px; padding: 6px 12px; }\n"
    "QLineEdit, QPlainTextEdit, QSpinBox, QComboBox, QDateTimeEdit, QTimeEdit { border-radius: 6px; padding: "
    "5px "
    "8px; }\n"
    "QHeaderView::section { padding: 6px 8px; border: none; font-weight: 600; }\n"
    "QProgressBar { border-radius: 5px; text-align: center; }\n"
    "QProgressBar::chunk { border-radius: 5px; background: @ACCENT@; }\n"
    "QMenu::item { padding: 6px 22px; }\n"
    "QToolBar { spacing: 4px; padding: 4px; }\n"
    "QListWidget::item { padding: 7px 10px; border-radius: 6px; margin: 1px 4px; }\n"
    "QTabBar::tab { padding: 8px 16px; }\n"
    // A translucent grey that suits both looks. Qt reads #AARRGGBB, not the web's #RGBA: "#8884" would be
    // dropped with a warning, so it is written out as #44888888.
    "QSlider::groove:horizontal { height: 6px; background: #44888888; border-radius: 3px; }\n"
    "QSlider::sub-page:horizontal { background: @ACCENT@; border-radius: 3px; }\n"
    "QSlider::handle:horizontal { background: @ACCENT@; width: 16px; margin: -6px 0; border-radius: 8px; "
    "}\n");

// The order of the rules matters: between selectors of equal weight the later one wins. QWidget
// matches every widget, so it stands first and the rules for single classes override it. A
// selected list item under the pointer takes the hover background #20252e, as that rule comes
// later, but keeps the selected text colour #ffb35c, which hover does not set. An object name
// outweighs a state: QPushButton#primary would beat plain QPushButton:disabled and
// QPushButton:focus, so the primary button has its own disabled and focus rules. Text on the
// accent is the fixed #1b1100 and does not follow a change of ACCENT.
const QString DARK = QStringLiteral(
    "QWidget { background: #14171d; color: #e8ebf0; }\n"
    "QMainWindow, QDialog { background: #14171d; }\n"
    "QToolBar { background: #1a1e26; border: none; border-bottom: 1px solid #262b35; }\n"
    "QPushButton, QToolButton { background: #242a35; border: 1px solid #323948; color: #e8ebf0; }\n"
    "QPushButton:hover, QToolButton:hover { background: #2d3441; border-color: @ACCENT@; }\n"
    "QPushButton:default, QPushButton#primary { background: @ACCENT@; color: #1b1100; border: none; "
    "font-weight: 700; }\n"
    "QPushButton:disabled, QToolButton:disabled { color: #6b7280; background: #1b1f27; }\n"
    "QLineEdit, QPlainTextEdit, QSpinBox, QComboBox, QDateTimeEdit, QTimeEdit { background: #1d222b; border: "
    "1px solid #323948; selection-background-color: @ACCENT@; selection-color: #1b1100; }\n"
    "QComboBox QAbstractItemView { background: #1d222b; selection-background-color: @ACCENT@; "
    "selection-color: #1b1100; }\n"
    "QTableView { background: #171b22; alternate-background-color: #1a1f27; gridline-color: #232935; border: "
    "none; selection-background-color: #3a2a14; selection-color: #ffe9cf; }\n"
    "QHeaderView::section { background: #1a1e26; color: #aeb6c4; }\n"
    "QListWidget { background: #171b22; border: none; border-right: 1px solid #262b35; outline: none; }\n"
    "QListWidget::item:selected { background: #3a2a14; color: #ffb35c; }\n"
    "QListWidget::item:hover { background: #20252e; }\n"
    "QStatusBar { background: #1a1e26; color: #aeb6c4; border-top: 1px solid #262b35; }\n"
    "QProgressBar { background: #232935; border: none; color: #fff; }\n"
    "QMenu { background: #1d222b; border: 1px solid #323948; }\n"
    "QMenu::item:selected { background: @ACCENT@; color: #1b1100; }\n"
    "QTabWidget::pane { border: 1px solid #323948; border-radius: 6px; }\n"
    "QTabBar::tab { background: #1a1e26; color: #aeb6c4; }\n"
    "QTabBar::tab:selected { color: @ACCENT@; border-bottom: 2px solid @ACCENT@; }\n"
    "QCheckBox::indicator, QRadioButton::indicator { width: 16px; height: 16px; }\n"
    "QToolTip { background: #242a35; color: #fff; border: 1px solid @ACCENT@; }\n"
    "QLabel#hint { color: #8b93a3; }\n"
    "QLabel#warn { color: #ff7b6b; }\n"
    // The focus ring: the accent around whatever takes the keys, and a light ring on an accent button.
    "QPushButton:focus, QToolButton:focus, QLineEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, "
    "QComboBox:focus, QTableView:focus, QTabBar::tab:focus { border: 2px solid @ACCENT@; }\n"
    "QPushButton#primary:focus { border: 2px solid #ffffff; }\n"
    // A primary button waiting for a read to end is dimmed like every other.
    "QPushButton#primary:disabled { background: #4a3522; color: #8b93a3; }\n");

// Like the dark look but without rules for check-box indicators and tool tips.
const QString LIGHT = QStringLiteral(
    "QWidget { background: #f6f7f9; color: #1c2230; }\n"
    "QMainWindow, QDialog { background: #f6f7f9; }\n"
    "QToolBar { background: #ffffff; border: none; border-bottom: 1px solid #e0e4ea; }\n"
    "QPushButton, QToolButton { background: #ffffff; border: 1px solid #cfd5df; color: #1c2230; }\n"
    "QPushButton:hover, QToolButton:hover { background: #fff4e6; border-color: @ACCENT@; }\n"
    "QPushButton:default, QPushButton#primary { background: @ACCENT@; color: #ffffff; border: none; "
    "font-weight: 700; }\n"
    "QPushButton:disabled, QToolButton:disabled { color: #9aa3b2; background: #eef0f4; }\n"
    "QLineEdit, QPlainTextEdit, QSpinBox, QComboBox, QDateTimeEdit, QTimeEdit { background: #ffffff; border: "
    "1px solid #cfd5df; selection-background-color: @ACCENT@; selection-color: #fff; }\n"
    "QComboBox QAbstractItemView { background: #ffffff; selection-background-color: @ACCENT@; "
    "selection-color: #fff; }\n"
    "QTableView { background: #ffffff; alternate-background-color: #f6f8fb; gridline-color: #e6e9ef; border: "
    "none; selection-background-color: #ffe7c9; selection-color: #3a2400; }\n"
    "QHeaderView::section { background: #eef1f5; color: #4a5365; }\n"
    "QListWidget { background: #ffffff; border: none; border-right: 1px solid #e0e4ea; outline: none; }\n"
    "QListWidget::item:selected { background: #ffe7c9; color: #b25c00; }\n"
    "QListWidget::item:hover { background: #f1f3f7; }\n"
    "QStatusBar { background: #ffffff; color: #4a5365; border-top: 1px solid #e0e4ea; }\n"
    "QProgressBar { background: #e6e9ef; border: none; color: #1c2230; }\n"
    "QMenu { background: #ffffff; border: 1px solid #cfd5df; }\n"
    "QMenu::item:selected { background: @ACCENT@; color: #fff; }\n"
    "QTabWidget::pane { border: 1px solid #cfd5df; border-radius: 6px; }\n"
    "QTabBar::tab { background: #eef1f5; color: #4a5365; }\n"
    "QTabBar::tab:selected { color: @ACCENT@; border-bottom: 2px solid @ACCENT@; }\n"
    "QLabel#hint { color: #6b7385; }\n"
    "QLabel#warn { color: #c0392b; }\n"
    "QPushButton:focus, QToolButton:focus, QLineEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, "
    "QComboBox:focus, QTableView:focus, QTabBar::tab:focus { border: 2px solid @ACCENT@; }\n"
    "QPushButton#primary:focus { border: 2px solid #1c2230; }\n"
    "QPushButton#primary:disabled { background: #f5dcc0; color: #9aa3b2; }\n");

// Joins and fills in the sheet anew on each call and only returns the text; applying it is up to
// the caller. The templates and the accent are global objects with constructors, so a call from
// another global's initialiser could run before they are built; call it once main() has started. A
// further look needs its own template and its own branch in the choice below, or its name ends up
// with the dark one.
QString stylesheet(const QString& name) {
    // The comparison is case-sensitive: "light" picks LIGHT, while "Light" picks DARK. The
    // parentheses are needed because + and == bind tighter than ?:, so without them COMMON + name
    // would be compared with "light" and the shared rules would be missing from the result.
    QString sheet = COMMON + (name == QLatin1String("light") ? LIGHT : DARK);
    // Runs after the join, so one pass fills the marks of both parts, such as the slider handle's
    // in COMMON and the menu selection's in the look. Only the local copy changes; the templates
    // keep their marks for the next call. The mark is no colour Qt can read, so the sheet must not
    // leave here before this step.
    sheet.replace(ACCENT_MARK, ACCENT);
    return sheet;
}

}  // namespace corvane
