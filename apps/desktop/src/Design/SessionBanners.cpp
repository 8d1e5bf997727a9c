#include "Design/SessionBanners.hpp"

#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Banner.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace {

// The banner with 16 points on either side, the whole carrying the wrapper's identifier.
void wrap(QWidget* wrapper, AccessibilityID id, Banner* banner) {
    auto* row = new QHBoxLayout(wrapper);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    row->addWidget(banner);
    Accessibility::apply(wrapper, id);
    wrapper->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace

SessionBanner::SessionBanner(std::function<void()> signIn, QWidget* parent) : QWidget(parent) {
    const QString message =
        Texts::tr("Your session ended. Your notes stay here and are sent when you sign in again.");
    wrap(this, AccessibilityID::sessionBanner,
         new Banner(
             Banner::Tone::attention, QStringLiteral("person.crop.circle.badge.exclamationmark"), message,
             Banner::Action{Texts::tr("Sign in"), AccessibilityID::sessionBannerSignIn, std::move(signIn)}));
}

SyncDiskFullBanner::SyncDiskFullBanner(QWidget* parent) : QWidget(parent) {
    wrap(this, AccessibilityID::syncDiskFullBanner,
         new Banner(
             Banner::Tone::attention, QStringLiteral("exclamationmark.triangle"),
             Texts::tr("The disk is full, so some of your notes from pelmoset aren't stored here. Free some "
                       "space and keep pelmoset open: they are stored once there is room.")));
}

PullRefusedBanner::PullRefusedBanner(client_core::PulledList list, QWidget* parent) : QWidget(parent) {
    wrap(this, AccessibilityID::listRefusedBanner,
         new Banner(Banner::Tone::attention, QStringLiteral("exclamationmark.icloud"), text(list)));
}

QString PullRefusedBanner::text(client_core::PulledList list) {
    switch (list) {
        case client_core::PulledList::Meetings:
            break;
        case client_core::PulledList::Folders:
            return Texts::tr(
                "Your folders could not be loaded from pelmoset. The app tries again every minute.");
        case client_core::PulledList::Reminders:
            return Texts::tr(
                "Your reminders could not be loaded from pelmoset. The app tries again every minute.");
    }
    return Texts::tr("Your notes could not be loaded from pelmoset. The app tries again every minute.");
}

bool RemoteBanner::shows(client_core::RemoteStatus status) {
    return status == client_core::RemoteStatus::Unavailable || status == client_core::RemoteStatus::Outdated;
}

RemoteBanner::RemoteBanner(client_core::RemoteStatus status, std::function<void()> onUpdate, QWidget* parent)
    : QWidget(parent) {
    const QString symbol = QStringLiteral("exclamationmark.icloud");
    switch (status) {
        case client_core::RemoteStatus::Unavailable:
            wrap(
                this, AccessibilityID::remoteBanner,
                new Banner(
                    Banner::Tone::info, symbol,
                    Texts::tr("No connection to pelmoset. Recording continues and the note is sent later.")));
            return;
        case client_core::RemoteStatus::Outdated:
            if (!onUpdate) {
                // No updater in this build: the person updates through the system's packages.
                wrap(this, AccessibilityID::remoteBanner,
                     new Banner(
                         Banner::Tone::info, symbol,
                         Texts::tr("This version of the app no longer sends notes. Update pelmoset with "
                                   "your system's package manager to continue.")));
                return;
            }
            wrap(this, AccessibilityID::remoteBanner,
                 new Banner(
                     Banner::Tone::info, symbol,
                     Texts::tr("This version of the app no longer sends notes. Update the app to continue."),
                     //: A button: install the new version of the application.
                     Banner::Action{Texts::tr("Update"), AccessibilityID::remoteBannerUpdate,
                                    std::move(onUpdate)}));
            return;
        default:
            break;
    }
    setFixedSize(0, 0);
    hide();
}
