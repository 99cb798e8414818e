// The two dialogs of the window: the settings that change results (Keeta's agreed commission and the
// custom branch rules) and About (publisher, version, links).
#pragma once

#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <vector>

namespace corvane {

// Fixed values of the settings dialog.
inline constexpr int SETTINGS_MIN_WIDTH = 520;
inline constexpr double KEETA_CAP_MIN = 1.0;
inline constexpr double KEETA_CAP_MAX = 60.0;
inline constexpr int RULES_MIN_HEIGHT = 140;
inline const QString RULES_PLACEHOLDER = QStringLiteral("munsiyah|king fahd = الرياض");

class SettingsDialog : public QDialog {
  public:
    // The cap is clamped to 1–60 and rounded to two decimals by its spin box.
    SettingsDialog(QWidget* parent, double keeta_cap, const QString& branch_rules);

    QDoubleSpinBox* cap;
    QPlainTextEdit* rules;
    QPushButton* save;
    QPushButton* cancel;
};

// Fixed values of the About dialog.
inline constexpr int ABOUT_MIN_WIDTH = 440;
inline constexpr int ABOUT_LOGO_WIDTH = 280;

class AboutDialog : public QDialog {
  public:
    explicit AboutDialog(QWidget* parent);

    QLabel* logo;
    // Publisher, the free-programs line, title and version, description, links; in that order.
    std::vector<QLabel*> labels;
};

}  // namespace corvane
