// How the process ends on what the system does to it. SIGTERM, SIGINT and SIGHUP (the terminal or the
// session gone) quit as the application's quit does: the handler only writes to a pipe that the main loop
// reads. A lost X connection makes Qt's xcb platform end the process with exit() on the main loop's next
// turn; a watch on the main loop, ahead of the platform's, sees the connection's error or its socket's
// hang-up first (or Xlib's I/O error handler, or the exit itself, where the platform's own turn meets the
// closed socket before the watch could) and writes what is pending, delivering only posted events (a turn of the main loop would reach the platform's
// exit).
#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace ProcessSignals {

// `quit` runs on `context`'s thread at the first of the three signals (and at each later one).
void quitOn(QObject* context, std::function<void()> quit);

// Once, when the X connection is found broken: `begin`, then the posted events delivered until `done` or
// for `wait` at most. Nothing happens while the platform is not X (or the main loop is not GLib's), nor
// after `disarm`.
struct LostDisplayWrites {
    std::function<void()> begin;
    std::function<bool()> done;
    std::chrono::milliseconds wait{2000};
};
void writeOnLostDisplay(LostDisplayWrites writes);
// The application's own quit and teardown write what is pending.
void disarm();

}  // namespace ProcessSignals
