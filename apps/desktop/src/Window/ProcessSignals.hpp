// How the process ends on what the system does to it. SIGTERM, SIGINT and SIGHUP (the terminal or the
// session gone) quit as the application's quit does: the handler only writes to a pipe that the main loop
// reads. A lost X connection ends the process from inside the main loop with exit() (Qt's xcb platform
// does so at once): an exit handler then writes what is pending first, on the main thread, delivering
// only posted events (the main loop is not turned again: the platform would exit once more).
#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace ProcessSignals {

// `quit` runs on `context`'s thread at the first of the three signals (and at each later one).
void quitOn(QObject* context, std::function<void()> quit);

// At an exit() that no quit came before: runs `begin` once, on the main thread, then delivers the posted
// events until `done` or for `wait` at most, then `end`. Nothing runs after `disarm`.
struct ExitWrites {
    std::function<void()> begin;
    std::function<bool()> done;
    std::function<void()> end;
    std::chrono::milliseconds wait{2000};
};
void writeAtExit(ExitWrites writes);
// The application's own quit and teardown write what is pending: the exit handler does nothing after this.
void disarm();

}  // namespace ProcessSignals
