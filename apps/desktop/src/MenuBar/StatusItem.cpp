#include "MenuBar/StatusItem.hpp"

#include "App/Log.hpp"
#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/StatusNotifierItem.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

const Log::Logger& trayLog() {
    static Log::Logger logger("menubar");
    return logger;
}

// The squares at every size the hosts ask for, at the screen's device-pixel ratio too.
QIcon squareIcon(int state, ColorScheme scheme) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QIcon icon;
    for (int pixels : MenuBarIcon::squarePixelSizes(screen ? screen->devicePixelRatio() : 1))
        icon.addPixmap(QPixmap::fromImage(MenuBarIcon::square(state, scheme, pixels)));
    return icon;
}

// Qt's tray icon settles once per process whether it speaks StatusNotifierItem or XEmbed, when first asked:
// it is asked only while no watcher is on the bus, so it always is the XEmbed one.
class TrayStatusItem : public StatusItem {
  public:
    TrayStatusItem() : notifier_(QDBusConnection::sessionBus()) {
        notifier_.activated = [this](std::optional<QPoint> at) {
            if (clicked) clicked(at);
        };
        notifier_.hostChanged = [this] { follow(); };
        follow();
    }

    void setIcon(int state, ColorScheme scheme, const QString& toolTip) override {
        icon_ = Icon{state, scheme, toolTip};
        notifier_.setIcon(state, scheme, toolTip);
        if (embedded_) {
            embedded_->setIcon(squareIcon(state, scheme));
            embedded_->setToolTip(toolTip);
        }
    }
    QRect geometry() const override { return embedded_ ? embedded_->geometry() : QRect(); }
    bool isHosted() const override {
        if (notifier_.hasWatcher()) return notifier_.isRegistered();
        return embedded_ && QSystemTrayIcon::isSystemTrayAvailable();
    }

  private:
    struct Icon {
        int state;
        ColorScheme scheme;
        QString toolTip;
    };

    // A watcher on the bus: the StatusNotifierItem alone. None: the XEmbed icon, which docks in an X tray
    // whenever one is there.
    void follow() {
        if (notifier_.hasWatcher()) {
            if (embedded_) trayLog().info("tray icon moved to the status notifier watcher");
            embedded_.reset();
        } else if (!embedded_) {
            embedded_ = std::make_unique<QSystemTrayIcon>();
            embedded_->setObjectName("menuBarIcon");
            // No context menu: both buttons toggle the panel.
            QObject::connect(embedded_.get(), &QSystemTrayIcon::activated, embedded_.get(),
                             [this](QSystemTrayIcon::ActivationReason reason) {
                                 if (reason == QSystemTrayIcon::Trigger ||
                                     reason == QSystemTrayIcon::Context ||
                                     reason == QSystemTrayIcon::DoubleClick) {
                                     if (clicked) clicked(std::nullopt);
                                 }
                             });
            if (icon_) {
                embedded_->setIcon(squareIcon(icon_->state, icon_->scheme));
                embedded_->setToolTip(icon_->toolTip);
            }
            embedded_->show();
            trayLog().info("tray icon offered to the X tray");
        }
        if (hostChanged) hostChanged();
    }

    StatusNotifierItem notifier_;
    std::unique_ptr<QSystemTrayIcon> embedded_;
    std::optional<Icon> icon_;
};

}  // namespace

std::unique_ptr<StatusItem> StatusItem::tray() {
    return std::make_unique<TrayStatusItem>();
}
