// The application's item in the tray: an icon picture, clicks, and where the icon is on screen. The live one
// is a QSystemTrayIcon (StatusNotifierItem when a watcher is on the session bus, else an XEmbed icon); tests
// use their own.
#pragma once

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>

class StatusItem {
  public:
    virtual ~StatusItem() = default;

    virtual void setIcon(const QImage& picture, const QString& toolTip) = 0;
    // The icon's rectangle on screen; empty where the host does not tell (StatusNotifierItem).
    virtual QRect geometry() const = 0;
    // Whether a tray host shows the icon.
    virtual bool isHosted() const = 0;

    // A left or right click on the icon.
    std::function<void()> clicked;

    static std::unique_ptr<StatusItem> tray();
};
