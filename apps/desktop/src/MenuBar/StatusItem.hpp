// The application's item in the tray: an icon picture, clicks, and where the icon is on screen. The live one
// is our StatusNotifierItem while a watcher is on the session bus, else an XEmbed icon (QSystemTrayIcon) when
// an X tray is there, and moves between the two as watchers come and go; tests use their own.
#pragma once

#include "Design/Appearance.hpp"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class StatusItem {
  public:
    virtual ~StatusItem() = default;

    // The icon state's picture, inked for a bar of `scheme`.
    virtual void setIcon(int state, ColorScheme scheme, const QString& toolTip) = 0;
    // The icon's rectangle on screen; empty where the host does not tell (StatusNotifierItem).
    virtual QRect geometry() const = 0;
    // Whether a tray host shows the icon.
    virtual bool isHosted() const = 0;

    // A left or right click on the icon, at the point the host gave (StatusNotifierItem's Activate).
    std::function<void(std::optional<QPoint>)> clicked;
    // The host appeared or went.
    std::function<void()> hostChanged;

    static std::unique_ptr<StatusItem> tray();
};
