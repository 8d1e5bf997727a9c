#include "Window/StorageBanner.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Banner.hpp"
#include "Window/StorageTexts.hpp"

#include <QHBoxLayout>

StorageBanner::StorageBanner(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 0);
    row->setSpacing(0);
    Accessibility::apply(this, AccessibilityID::storageBanner);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    hide();
}

void StorageBanner::render(const std::optional<StorageFailure>& failure) {
    const QString text = failure ? StorageTexts::notSaved(*failure) : QString();
    if (text == text_) return;
    text_ = text;
    if (banner_) {
        banner_->hide();
        banner_->setParent(nullptr);
        banner_->deleteLater();
    }
    if (text.isEmpty()) {
        hide();
        return;
    }
    banner_ = new Banner(Banner::Tone::attention, QStringLiteral("exclamationmark.triangle"), text);
    layout()->addWidget(banner_);
    setAccessibleName(text);
    show();
}
