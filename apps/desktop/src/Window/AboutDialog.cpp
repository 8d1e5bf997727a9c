#include "Window/AboutDialog.hpp"

#include "Base/BundleInfo.hpp"
#include "Base/Texts.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget* creditTable(const std::vector<AboutDialog::Credit>& credits, QWidget* parent) {
    auto* table = new QWidget(parent);
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const AboutDialog::Credit& credit : credits) {
        grid->addWidget(new ThemeLabel(credit.name, Theme::systemFont(12), Theme::ink, table), row, 0);
        grid->addWidget(new ThemeLabel(credit.licence, Theme::systemFont(12), Theme::inkSecondary, table),
                        row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return table;
}

}  // namespace

const std::vector<AboutDialog::Credit>& AboutDialog::fonts() {
    static const std::vector<Credit> credits{
        {QStringLiteral("Instrument Serif"), QStringLiteral("SIL Open Font License 1.1")},
        {QStringLiteral("Geist Mono"), QStringLiteral("SIL Open Font License 1.1")},
        {QStringLiteral("Dela Gothic One"), QStringLiteral("SIL Open Font License 1.1")},
    };
    return credits;
}

const std::vector<AboutDialog::Credit>& AboutDialog::libraries() {
    static const std::vector<Credit> credits{
        {QStringLiteral("Qt 6"), QStringLiteral("LGPL-3.0")},
        {QStringLiteral("QtKeychain"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("SQLite"), QStringLiteral("Public domain")},
        {QStringLiteral("ICU"), QStringLiteral("Unicode License v3")},
        {QStringLiteral("libcurl"), QStringLiteral("curl License")},
        {QStringLiteral("OpenSSL"), QStringLiteral("Apache-2.0")},
        {QStringLiteral("Boost"), QStringLiteral("BSL-1.0")},
        {QStringLiteral("Opus"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("PipeWire"), QStringLiteral("MIT")},
        {QStringLiteral("libsoxr"), QStringLiteral("LGPL-2.1-or-later")},
        {QStringLiteral("libsndfile"), QStringLiteral("LGPL-2.1-or-later")},
        {QStringLiteral("spdlog"), QStringLiteral("MIT")},
        {QStringLiteral("{fmt}"), QStringLiteral("MIT")},
        {QStringLiteral("libsystemd"), QStringLiteral("LGPL-2.1-or-later")},
    };
    return credits;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("about"));
    //: The About window's title: the product name, kept as it is.
    setWindowTitle(Texts::tr("About pelmoset"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);

    column->addWidget(new ThemeLabel(QStringLiteral("pelmoset"), Theme::titleSerifFont(), Theme::ink, this));
    //: The About window: this build's version number.
    auto* version = new ThemeLabel(
        Texts::tr("Version %1").arg(QString::fromStdString(BundleInfo::main().versionOrZero())),
        Theme::systemFont(13), Theme::inkSecondary, this);
    version->setObjectName(QStringLiteral("about.version"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(version);
    column->addSpacing(8);

    column->addWidget(ThemeLabel::eyebrow(Texts::tr("Fonts").toUpper(), Theme::inkSecondary, this));
    column->addWidget(creditTable(fonts(), this));
    column->addSpacing(4);
    column->addWidget(ThemeLabel::eyebrow(Texts::tr("Libraries").toUpper(), Theme::inkSecondary, this));
    column->addWidget(creditTable(libraries(), this));
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new StyledButton(Texts::tr("Close"), ButtonStyle::filledStyle(), this);
    close->setObjectName(QStringLiteral("about.close"));
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    column->addLayout(buttons);
    // Return and Escape close it; the keyboard starts on its one button.
    close->setFocus(Qt::OtherFocusReason);
    setMinimumWidth(380);
}
