// The two dialogs of the window: the settings that change results (each app's agreed commission and the
// custom branch rules) and About (publisher, version, links).
#pragma once

#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>
#include <vector>

namespace corvane {

// Fixed values of the settings dialog. An agreed rate of 0 (the box's lowest value, shown as "No
// agreement") means the app has no agreement: no commission is free.
inline constexpr int SETTINGS_MIN_WIDTH = 520;
inline constexpr double NO_AGREEMENT_RATE = 0.0;
inline constexpr double AGREED_RATE_MAX = 60.0;
inline constexpr int RULES_MIN_HEIGHT = 140;
inline const QString RULES_PLACEHOLDER = QStringLiteral("munsiyah|king fahd = الرياض");

class SettingsDialog : public QDialog {
  public:
    // One box per app of the registry, in its order, holding the app's rate from `rates` (app key ->
    // percent) clamped to 0–60 and rounded to two decimals; an app without a rate shows "No agreement".
    SettingsDialog(QWidget* parent, const std::vector<std::pair<QString, double>>& rates,
                   const QString& branch_rules);

    // The rates the boxes hold, in registry order; an app at "No agreement" has none.
    std::vector<std::pair<QString, double>> chosen_rates() const;
    // The box of an app; nullptr for a key the dialog does not list.
    QDoubleSpinBox* rate(const QString& app) const;

    std::vector<std::pair<QString, QDoubleSpinBox*>> rates;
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
