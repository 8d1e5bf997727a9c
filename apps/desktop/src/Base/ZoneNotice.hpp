// The system's time zone changed: told on the main thread to the views that keep days and times they
// worked out (a list grouped by day, a date line), once the current calendar reads the new zone.
#pragma once

#include <QObject>

#include <functional>

class ZoneNotice : public QObject {
    Q_OBJECT
  public:
    // The one notice, on the main thread.
    static ZoneNotice& instance();
    // From any thread: `changed` is emitted on the main thread's next turn.
    static void announce();
    // Runs `redraw` on every change, as long as `context` lives: each view that shows a day or a time of
    // the current calendar follows the zone through it, at once rather than at its next tick or change.
    static void follow(QObject* context, std::function<void()> redraw);

  signals:
    void changed();

  private:
    ZoneNotice() = default;
};
