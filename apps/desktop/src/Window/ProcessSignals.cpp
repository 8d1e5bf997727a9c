#include "Window/ProcessSignals.hpp"

#include "Base/Log.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace ProcessSignals {

namespace {

int quitSignalPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(quitSignalPipe[1], &byte, 1);
}

// Touched on the main thread only.
std::optional<ExitWrites>& exitWrites() {
    static std::optional<ExitWrites> writes;
    return writes;
}

void atExit() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return;
    std::optional<ExitWrites> writes = std::exchange(exitWrites(), std::nullopt);
    if (!writes) return;
    Log::Logger("app").notice("the process exits without a quit: writing what is pending");
    writes->begin();
    QElapsedTimer waited;
    waited.start();
    while (!writes->done() && waited.elapsed() < writes->wait.count()) {
        QCoreApplication::sendPostedEvents();
        if (!writes->done()) QThread::msleep(2);
    }
    if (writes->end) writes->end();
}

}  // namespace

void quitOn(QObject* context, std::function<void()> quit) {
    if (quitSignalPipe[0] < 0 && ::pipe2(quitSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(quitSignalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char bytes[16];
        while (::read(quitSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        Log::Logger("app").notice("quitting on a signal");
        quit();
    });
    struct sigaction action {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void writeAtExit(ExitWrites writes) {
    // Made before the handler is registered, so it is destroyed after the handler ran.
    std::optional<ExitWrites>& slot = exitWrites();
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(&atExit); });
    slot = std::move(writes);
}

void disarm() {
    exitWrites().reset();
}

}  // namespace ProcessSignals
