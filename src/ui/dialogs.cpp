/*
 * Builds the settings and About dialogs, with every widget created and wired in the constructors.
 * The settings dialog is filled from the caller's rates and rules and keeps one box per app in
 * registry order; once it is accepted, the caller reads the choices back through its methods and
 * the rules editor. Nothing here stores a setting. Texts are looked up during construction, so a
 * dialog keeps the language that was set when it was made.
 */
#include "ui/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

#include "parsers/apps.h"
#include "reports/workbook.h"
#include "shell/build_info.h"
#include "shell/i18n.h"
#include "ui/resource.h"

namespace corvane {

namespace {

QString text(const char* key, const TrValues& values = {}) {
    return corvane::tr(QString::fromLatin1(key), values);
}

// The label is a translation key, not the text shown. Its translation is escaped after the lookup,
// so an ampersand in it appears as itself.
QString link(const char* address, const char* label) {
    return QStringLiteral("<a href='") + QString::fromUtf8(address).toHtmlEscaped() + QStringLiteral("'>") +
           text(label).toHtmlEscaped() + QStringLiteral("</a>");
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, const std::vector<std::pair<QString, double>>& agreed,
                               const QString& branch_rules)
    : QDialog(parent) {
    setWindowTitle(text("settings"));
    setMinimumWidth(SETTINGS_MIN_WIDTH);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(text("contract_rates")));
    auto* form = new QFormLayout;
    for (const App& app : apps()) {
        auto* box = new QDoubleSpinBox;
        // Range and decimals must precede setValue, because the box fits a value to the limits it
        // has at that moment: a stored 75 becomes 60.00 and 22.456 becomes 22.46.
        box->setRange(NO_AGREEMENT_RATE, AGREED_RATE_MAX);
        box->setDecimals(2);
        box->setSuffix(QStringLiteral(" %"));
        box->setSingleStep(1.0);
        box->setLocale(QLocale::c());  // "22.50 %" whatever the user's locale, like every number shown
        // Replaces the number only while the box stands at its minimum, so this depends on
        // NO_AGREEMENT_RATE being the lower end of the range.
        box->setSpecialValueText(text("no_agreement"));
        // A rate would stand on the left and "No agreement" on the right of an Arabic box: each text takes
        // its own direction. Both start where the dialog's lines start.
        box->setAlignment(Qt::AlignAbsolute | (box->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
        // Keys must match exactly; if a key occurs twice, the first rate is used.
        const auto stored =
            std::find_if(agreed.begin(), agreed.end(), [&](const auto& r) { return r.first == app.key; });
        box->setValue(stored != agreed.end() ? stored->second : NO_AGREEMENT_RATE);
        box->setAccessibleName(app_name(app.key));
        form->addRow(app_name(app.key), box);
        // The pointer is only borrowed: the box becomes the dialog's child once the form joins the
        // layout, and is deleted with it.
        rates.emplace_back(app.key, box);
    }
    layout->addLayout(form);

    auto* rules_label = new QLabel(text("branch_map"));
    layout->addWidget(rules_label);
    auto* help = new QLabel(text("branch_map_help"));
    help->setObjectName(QStringLiteral("hint"));
    help->setWordWrap(true);
    layout->addWidget(help);

    rules = new QPlainTextEdit(branch_rules);
    rules->setPlaceholderText(RULES_PLACEHOLDER);
    rules->setMinimumHeight(RULES_MIN_HEIGHT);
    rules->setTabChangesFocus(true);  // Tab moves on to the buttons; a rule never holds a tab
    rules->setAccessibleName(rules_label->text());
    rules_label->setBuddy(rules);
    layout->addWidget(rules);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save = new QPushButton(text("save"));
    save->setObjectName(QStringLiteral("primary"));
    cancel = new QPushButton(text("cancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Both buttons merely close the dialog with a result, which tells the caller whether to read
    // the boxes.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Boxes at 22.50, 0 and 18 give two pairs. A stored 0.004 is rounded to 0.00 by its box and so
// drops out as well.
std::vector<std::pair<QString, double>> SettingsDialog::chosen_rates() const {
    std::vector<std::pair<QString, double>> out;
    for (const auto& [app, box] : rates)
        if (box->value() > NO_AGREEMENT_RATE) out.emplace_back(app, box->value());
    return out;
}

// The window relies on nullptr to recognise stored rates of unlisted apps, which it carries over
// unchanged.
QDoubleSpinBox* SettingsDialog::rate(const QString& app) const {
    for (const auto& [key, box] : rates)
        if (key == app) return box;
    return nullptr;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(text("about"));
    setMinimumWidth(ABOUT_MIN_WIDTH);
    auto* layout = new QVBoxLayout(this);

    logo = new QLabel;
    const QPixmap image(resource({QStringLiteral("assets"), QStringLiteral("logo.png")}));
    // With no readable image the label stays empty and the dialog still opens.
    if (!image.isNull()) logo->setPixmap(image.scaledToWidth(ABOUT_LOGO_WIDTH, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    // Every language but Arabic, French included, gets PUBLISHER_EN.
    const QString publisher = QString::fromUtf8(lang() == QLatin1String("ar") ? PUBLISHER : PUBLISHER_EN);
    const QString sep = QStringLiteral(" &nbsp;·&nbsp; ");
    const QString texts[] = {
        QStringLiteral("<h2 style='color:#F58A1F'>") + publisher.toHtmlEscaped() + QStringLiteral("</h2>"),
        text("dev_free").toHtmlEscaped(),
        QStringLiteral("<b>") + text("title").toHtmlEscaped() + QStringLiteral("</b> &nbsp; ") +
            text("dev_version", {{QStringLiteral("v"), QString::fromUtf8(APP_VERSION)}}).toHtmlEscaped(),
        text("about_text").toHtmlEscaped(),
        link(URL_SITE, "dev_site") + sep + link(URL_APPS, "dev_apps") + sep + link(URL_FACEBOOK, "dev_fb"),
    };
    for (const QString& t : texts) {
        auto* label = new QLabel(t);
        label->setTextFormat(Qt::RichText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Without this a click would only emit linkActivated, which nothing here handles.
        label->setOpenExternalLinks(true);
        labels.push_back(label);
        layout->addWidget(label);
    }
}

}  // namespace corvane
