#include "Window/ProcessSignals.hpp"

#include "Base/Log.hpp"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>

#include <X11/Xlib.h>
#include <glib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace ProcessSignals {

namespace {

int quitSignalPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(quitSignalPipe[1], &byte, 1);
}

// Main thread only.
std::optional<LostDisplayWrites>& lostDisplayWrites() {
    static std::optional<LostDisplayWrites> writes;
    return writes;
}

void writeWhatIsPending() {
    std::optional<LostDisplayWrites> writes = std::exchange(lostDisplayWrites(), std::nullopt);
    if (!writes) return;
    Log::Logger("app").error("the X connection broke: writing what is pending before the process ends");
    writes->begin();
    QElapsedTimer waited;
    waited.start();
    while (!writes->done() && waited.elapsed() < writes->wait.count()) {
        QCoreApplication::sendPostedEvents();
        if (!writes->done()) QThread::msleep(2);
    }
    if (writes->done())
        Log::Logger("app").notice("what was pending was written in {} ms", Log::pub(waited.elapsed()));
    else
        Log::Logger("app").error("what was pending was not written in {} ms", Log::pub(waited.elapsed()));
}

// A source of the main context, of a higher priority than the platform's, ready once the connection has an
// error or its socket is hung up: in the turn that finds it so, only it is dispatched. The hang-up is seen by
// the main loop's own poll, in the turn the server's end arrives: a server that ends by SIGTERM first sends
// the events of its teardown, whose handling in Qt's source would meet the closed socket and exit before an
// error could be seen here.
struct DisplayWatch {
    GSource source;
    xcb_connection_t* connection;
    GPollFD socket;
};

// The peer's close: a hang-up on a local socket; on TCP, where the write side stays open, a read hang-up.
constexpr gushort kSocketEnded = G_IO_HUP | G_IO_ERR | POLLRDHUP;

bool displayLost(const DisplayWatch& watch) {
    return (watch.socket.revents & kSocketEnded) != 0 || xcb_connection_has_error(watch.connection) != 0;
}

gboolean watchPrepare(GSource* source, gint* timeout) {
    if (timeout) *timeout = -1;
    return xcb_connection_has_error(reinterpret_cast<DisplayWatch*>(source)->connection) != 0;
}

gboolean watchCheck(GSource* source) {
    return displayLost(*reinterpret_cast<DisplayWatch*>(source));
}

gboolean watchDispatch(GSource*, GSourceFunc, gpointer) {
    writeWhatIsPending();
    return G_SOURCE_REMOVE;
}

// Xlib's handler of a broken connection, ahead of the platform's, which ends the process. A flush of Xlib's
// requests inside the platform's own turn can be the first to meet the closed socket, before the watch is
// looked at: it comes here.
XIOErrorHandler platformIOError = nullptr;

int onDisplayIOError(Display* display) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) writeWhatIsPending();
    return platformIOError ? platformIOError(display) : 0;
}

// The platform's own look at the connection, at the start of its turn, calls exit() at once when it finds
// an error the watch had not seen yet, right after its warning: what is pending is written at the warning,
// while everything is still alive. Inside exit() it could not be: the statics made after the handler was
// registered are destroyed by then, and the events it would deliver reach objects half gone.
QtMessageHandler platformMessages = nullptr;
xcb_connection_t* watchedConnection = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && lostDisplayWrites() && watchedConnection &&
        xcb_connection_has_error(watchedConnection) != 0 && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread() &&
        message.startsWith(QLatin1String("The X11 connection broke")))
        writeWhatIsPending();
    if (platformMessages) platformMessages(type, context, message);
}

GSourceFuncs watchFuncs = {watchPrepare, watchCheck, watchDispatch, nullptr, nullptr, nullptr};

void watchDisplay() {
    static bool watching = false;
    if (watching) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // Qt's main loop runs on GLib's default context, when it is GLib's.
    QAbstractEventDispatcher* loop = QCoreApplication::eventDispatcher();
    if (!loop || !loop->inherits("QEventDispatcherGlib")) {
        Log::Logger("app").notice("a lost X connection is not watched: the main loop is not GLib's");
        return;
    }
    auto* watch = reinterpret_cast<DisplayWatch*>(g_source_new(&watchFuncs, sizeof(DisplayWatch)));
    watch->connection = connection;
    watch->socket = GPollFD{xcb_get_file_descriptor(connection), kSocketEnded, 0};
    g_source_add_poll(&watch->source, &watch->socket);
    g_source_set_priority(&watch->source, G_PRIORITY_HIGH);
    g_source_set_name(&watch->source, "pelmoset-display-watch");
    g_source_attach(&watch->source, g_main_context_default());
    g_source_unref(&watch->source);
    if (x11->display()) platformIOError = XSetIOErrorHandler(&onDisplayIOError);
    watchedConnection = connection;
    platformMessages = qInstallMessageHandler(&onQtMessage);
    watching = true;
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

void writeOnLostDisplay(LostDisplayWrites writes) {
    lostDisplayWrites() = std::move(writes);
    watchDisplay();
}

void disarm() {
    lostDisplayWrites().reset();
}

}  // namespace ProcessSignals
