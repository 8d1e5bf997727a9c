// Follows the X tray of the display's default screen (the XEmbed system tray): who owns the selection
// _NET_SYSTEM_TRAY_S<screen>, on a small X connection of our own. A tray that starts says so with a MANAGER
// message to the root window; one that ends takes its window with it (DestroyNotify). Every change of owner
// is reported, a restarted tray too: its bar may have another colour. Outside X11 no tray is followed.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class QSocketNotifier;
struct xcb_connection_t;

class XTrayWatch : public QObject {
  public:
    explicit XTrayWatch(QObject* parent = nullptr);
    ~XTrayWatch() override;

    // Whether the watch runs (an X display answered).
    bool isFollowing() const { return connection_ != nullptr; }
    // Whether a tray owns the selection now.
    bool hasTray() const { return owner_ != 0; }

    // The tray came, went or was replaced.
    std::function<void()> changed;

  private:
    void readOwner();
    void drain();

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t selection_ = 0;
    std::uint32_t manager_ = 0;
    std::uint32_t owner_ = 0;
};
