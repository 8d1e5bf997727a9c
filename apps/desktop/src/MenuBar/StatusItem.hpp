// The application's item in the tray: an icon picture, clicks, and where the icon is on screen. The live one
// is our StatusNotifierItem once a watcher on the session bus has taken it, else an XEmbed icon
// (QSystemTrayIcon) when an X tray is there, and moves between the two as watchers come and go: the XEmbed
// icon stays until the watcher has taken the item, so a watcher that refuses or restarts leaves the icon
// where it was. Tests use their own.
#pragma once

#include "Design/Appearance.hpp"
#include "MenuBar/StatusNotifierMenu.hpp"

#include <QColor>
#include <QDBusConnection>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StatusItem {
  public:
    virtual ~StatusItem() = default;

    // The icon state's picture, inked for a bar of `scheme` (none: of unknown colour).
    virtual void setIcon(int state, std::optional<ColorScheme> scheme, const QString& toolTip) = 0;
    // The icon's rectangle on screen; empty where the host does not tell (StatusNotifierItem).
    virtual QRect geometry() const = 0;
    // Whether a tray host shows the icon.
    virtual bool isHosted() const = 0;
    // The colour of the bar behind the icon, where the host lets it be read.
    virtual std::optional<QColor> barColor() const { return std::nullopt; }
    // What is happening, for the icon's tooltip; `recording` asks the host for attention.
    virtual void setActivity(bool recording, const QString& text) = 0;
    // The tray menu's entries, for the hosts that draw only a menu the item exports; the others ask for
    // it through `menuRequested`.
    virtual void setMenu(std::vector<TrayMenuEntry>) {}

    // A left click on the icon, at the point the host gave (StatusNotifierItem's Activate); a right click too
    // while `menuRequested` is unset.
    std::function<void(std::optional<QPoint>)> clicked;
    // A right click: the host asks for the item's menu, at the point it gave.
    std::function<void(std::optional<QPoint>)> menuRequested;
    // The host appeared or went, or the bar's colour became known.
    std::function<void()> hostChanged;

    // The live item, its StatusNotifierItem on `bus`.
    static std::unique_ptr<StatusItem> tray(QDBusConnection bus = QDBusConnection::sessionBus());
};
