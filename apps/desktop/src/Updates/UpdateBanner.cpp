#include "UpdateBanner.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Banner.hpp"

#include <QHBoxLayout>

UpdateBanner::UpdateBanner(const QString& version, std::function<void()> restart, QWidget* parent)
    : QWidget(parent) {
    auto* inset = new QHBoxLayout(this);
    inset->setContentsMargins(16, 0, 16, 0);
    inset->addWidget(
        new Banner(Banner::Tone::info, QStringLiteral("arrow.down.circle"), message(version),
                   Banner::Action{Texts::tr("Restart"), AccessibilityID::updateRestart, std::move(restart)},
                   std::nullopt, this));
    Accessibility::apply(this, AccessibilityID::updateBanner);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QString UpdateBanner::message(const QString& version) {
    const QString sentence = Texts::tr("pelmoset %1 is ready. Restart the app to use the new version.");
    return sentence.arg(BidiText::inLine(version, sentence));
}
