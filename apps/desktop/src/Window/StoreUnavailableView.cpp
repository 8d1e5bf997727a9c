#include "Window/StoreUnavailableView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Window/StorageTexts.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

StoreUnavailableView::StoreUnavailableView(const StorageFailure& failure, const QString& storePath,
                                           std::function<void()> setAside, bool setAsideFailed,
                                           QWidget* parent)
    : QWidget(parent) {
    Accessibility::apply(this, AccessibilityID::storeUnavailable, StorageTexts::unavailableTitle(failure));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(48, 48, 48, 48);
    outer->addStretch(1);

    auto* column = new QWidget(this);
    column->setFixedWidth(480);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* title =
        new ThemeLabel(StorageTexts::unavailableTitle(failure), Theme::headingFont(), Theme::ink, column);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* message = new ThemeLabel(StorageTexts::unavailableMessage(failure, storePath),
                                   Theme::systemFont(14), Theme::inkSecondary, column);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);
    const bool offers = setAside && StorageTexts::offersSettingAside(failure);
    if (offers) {
        auto* aside = new ThemeLabel(
            setAsideFailed ? StorageTexts::setAsideFailed() : StorageTexts::settingAsideMessage(),
            Theme::systemFont(14), Theme::inkSecondary, column);
        aside->setTextFormat(Qt::PlainText);
        aside->setWordWrap(true);
        layout->addWidget(aside);
    }
    auto* buttons = new QHBoxLayout;
    if (offers) {
        auto* start = new StyledButton(Texts::tr("Set It Aside and Start Again"), ButtonStyle::filledStyle(),
                                       AccessibilityID::storeUnavailableSetAside, column);
        connect(start, &QAbstractButton::clicked, this, [setAside] { setAside(); });
        buttons->addWidget(start);
    }
    auto* quit = new StyledButton(Texts::tr("Quit pelmoset"),
                                  offers ? ButtonStyle::outlinedStyle() : ButtonStyle::filledStyle(),
                                  AccessibilityID::storeUnavailableQuit, column);
    connect(quit, &QAbstractButton::clicked, this, [] { QCoreApplication::quit(); });
    buttons->addWidget(quit);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column, 0);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);
}
