#include "MenuBar/StatusItem.hpp"

#include "Base/Log.hpp"
#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/StatusNotifierItem.hpp"
#include "MenuBar/StatusItemXTray.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>

namespace {

const Log::Logger& trayLog() {
    static Log::Logger logger("menubar");
    return logger;
}

// The squares at every size the hosts ask for, at the screen's device-pixel ratio too.
QIcon squareIcon(int state, std::optional<ColorScheme> scheme) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QIcon icon;
    for (int pixels : MenuBarIcon::squarePixelSizes(screen ? screen->devicePixelRatio() : 1))
        icon.addPixmap(QPixmap::fromImage(MenuBarIcon::square(state, scheme, pixels)));
    return icon;
}

// Qt's tray icon settles once per process whether it speaks StatusNotifierItem or XEmbed, when first asked,
// by whether a StatusNotifier host is registered: it is made only while none is, so it always is the XEmbed
// one, beside a watcher that has no host as well as with no watcher at all.
class TrayStatusItem : public StatusItem {
  public:
    explicit TrayStatusItem(QDBusConnection bus) : notifier_(std::move(bus)) {
        notifier_.activated = [this](std::optional<QPoint> at) {
            if (clicked) clicked(at);
        };
        notifier_.contextMenuRequested = [this](std::optional<QPoint> at) { rightClicked(at); };
        notifier_.hostChanged = [this] { follow(); };
        xtray_.changed = [this] {
            // Another tray, or none: its bar is read again once the icon has its place there.
            barColor_.reset();
            if (embedded_) readBarOnceEmbedded(0);
            if (hostChanged) hostChanged();
        };
        follow();
    }

    void setIcon(int state, std::optional<ColorScheme> scheme, const QString& toolTip) override {
        icon_ = Icon{state, scheme, toolTip};
        notifier_.setIcon(state, scheme, toolTip);
        if (embedded_) {
            embedded_->setIcon(squareIcon(state, scheme));
            embedded_->setToolTip(embeddedToolTip());
        }
    }
    void setMenu(std::vector<TrayMenuEntry> entries) override { notifier_.setMenu(std::move(entries)); }
    void setActivity(bool recording, const QString& text) override {
        activity_ = text;
        notifier_.setActivity(recording, text);
        if (embedded_) embedded_->setToolTip(embeddedToolTip());
    }
    QRect geometry() const override { return embedded_ ? embedded_->geometry() : QRect(); }
    std::optional<QColor> barColor() const override { return embedded_ ? barColor_ : std::nullopt; }
    bool isHosted() const override {
        if (notifier_.isRegistered() && notifier_.isHostRegistered()) return true;
        if (!embedded_) return false;
        return xtray_.isFollowing() ? xtray_.hasTray() : QSystemTrayIcon::isSystemTrayAvailable();
    }

  private:
    struct Icon {
        int state;
        std::optional<ColorScheme> scheme;
        QString toolTip;
    };

    // The X tray's tooltip is one line of text: the title, then what is happening.
    QString embeddedToolTip() const {
        const QString title = icon_ ? icon_->toolTip : QStringLiteral("pelmoset");
        return activity_.isEmpty() ? title : title + QStringLiteral(" — ") + activity_;
    }

    void rightClicked(std::optional<QPoint> at) {
        if (menuRequested)
            menuRequested(at);
        else if (clicked)
            clicked(at);
    }

    // Taken by a watcher that has a host: the StatusNotifierItem alone. Otherwise the XEmbed icon, which
    // docks in an X tray whenever one is there, whatever watcher is on the bus: a watcher without a host
    // shows nothing.
    void follow() {
        if (notifier_.isRegistered() && notifier_.isHostRegistered()) {
            if (embedded_) trayLog().info("tray icon moved to the status notifier watcher");
            embedded_.reset();
        } else if (!embedded_ && !notifier_.isHostRegistered()) {
            embedded_ = std::make_unique<QSystemTrayIcon>();
            embedded_->setObjectName("menuBarIcon");
            // The left button toggles the panel, the right one asks for the menu.
            QObject::connect(
                embedded_.get(), &QSystemTrayIcon::activated, embedded_.get(),
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Context)
                        rightClicked(std::nullopt);
                    else if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) &&
                             clicked)
                        clicked(std::nullopt);
                });
            if (icon_) {
                embedded_->setIcon(squareIcon(icon_->state, icon_->scheme));
                embedded_->setToolTip(embeddedToolTip());
            }
            embedded_->show();
            barColor_.reset();
            readBarOnceEmbedded(0);
            trayLog().info("tray icon offered to the X tray");
        }
        if (hostChanged) hostChanged();
    }

    // The X tray shows its own background behind the icon's transparent corners, where the mark never
    // reaches: their colour is the bar's. Read once the icon has its place, which the tray gives later.
    void readBarOnceEmbedded(int attempt) {
        QTimer::singleShot(kBarReadPauseMs, &notifier_, [this, attempt] {
            if (!embedded_ || barColor_) return;
            const QRect at = embedded_->geometry();
            QScreen* screen = at.isValid() ? QGuiApplication::screenAt(at.center()) : nullptr;
            if (!screen) {
                if (attempt + 1 < kBarReadAttempts) readBarOnceEmbedded(attempt + 1);
                return;
            }
            const QImage shown = screen->grabWindow(0, at.x(), at.y(), at.width(), at.height()).toImage();
            if (shown.width() < 2 || shown.height() < 2) return;
            const QColor corner = shown.pixelColor(0, 0);
            for (const QPoint p : {QPoint(shown.width() - 1, 0), QPoint(0, shown.height() - 1),
                                   QPoint(shown.width() - 1, shown.height() - 1)}) {
                // Corners that disagree show more than the bar (a gradient, another window): not read.
                const QColor other = shown.pixelColor(p);
                if (std::abs(other.lightness() - corner.lightness()) > 24) return;
            }
            barColor_ = corner;
            trayLog().info("the X tray's bar is {}", Log::pub(corner.name().toStdString()));
            if (hostChanged) hostChanged();
        });
    }

    static constexpr int kBarReadPauseMs = 250;
    static constexpr int kBarReadAttempts = 40;

    StatusNotifierItem notifier_;
    XTrayWatch xtray_;
    std::unique_ptr<QSystemTrayIcon> embedded_;
    std::optional<QColor> barColor_;
    std::optional<Icon> icon_;
    QString activity_;
};

}  // namespace

std::unique_ptr<StatusItem> StatusItem::tray(QDBusConnection bus) {
    return std::make_unique<TrayStatusItem>(std::move(bus));
}
