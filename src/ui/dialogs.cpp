#include "ui/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "shell/build_info.h"
#include "shell/i18n.h"
#include "ui/resource.h"

namespace corvane {

namespace {

QString text(const char* key, const TrValues& values = {}) {
    return corvane::tr(QString::fromLatin1(key), values);
}

QString link(const char* address, const char* label) {
    return QStringLiteral("<a href='") + QString::fromUtf8(address).toHtmlEscaped() + QStringLiteral("'>") +
           text(label).toHtmlEscaped() + QStringLiteral("</a>");
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, double keeta_cap, const QString& branch_rules)
    : QDialog(parent) {
    setWindowTitle(text("settings"));
    setMinimumWidth(SETTINGS_MIN_WIDTH);
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    cap = new QDoubleSpinBox;
    cap->setRange(KEETA_CAP_MIN, KEETA_CAP_MAX);
    cap->setSuffix(QStringLiteral(" %"));
    cap->setSingleStep(1.0);
    cap->setValue(keeta_cap);
    form->addRow(text("contract_keeta"), cap);
    layout->addLayout(form);

    layout->addWidget(new QLabel(text("branch_map")));
    auto* help = new QLabel(text("branch_map_help"));
    help->setObjectName(QStringLiteral("hint"));
    help->setWordWrap(true);
    layout->addWidget(help);

    rules = new QPlainTextEdit(branch_rules);
    rules->setPlaceholderText(RULES_PLACEHOLDER);
    rules->setMinimumHeight(RULES_MIN_HEIGHT);
    layout->addWidget(rules);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save = new QPushButton(text("save"));
    save->setObjectName(QStringLiteral("primary"));
    cancel = new QPushButton(text("cancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(text("about"));
    setMinimumWidth(ABOUT_MIN_WIDTH);
    auto* layout = new QVBoxLayout(this);

    logo = new QLabel;
    const QPixmap image(resource({QStringLiteral("assets"), QStringLiteral("logo.png")}));
    if (!image.isNull()) logo->setPixmap(image.scaledToWidth(ABOUT_LOGO_WIDTH, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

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
        label->setOpenExternalLinks(true);
        labels.push_back(label);
        layout->addWidget(label);
    }
}

}  // namespace corvane
