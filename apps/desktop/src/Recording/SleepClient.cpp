#include "SleepClient.hpp"

#include "App/Log.hpp"
#include "SleepReceiver.hpp"

#include <feature/dependencies.hpp>

#include <QDBusConnection>
#include <QDBusError>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace {

const Log::Logger sleepClientLog("power");

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

// The thread whose event loop receives the signal, whatever the main thread is doing.
QThread& powerThread() {
    struct Holder {
        QThread thread;
        Holder() {
            thread.setObjectName(QStringLiteral("pelmoset-power"));
            thread.start();
        }
        ~Holder() {
            thread.quit();
            thread.wait();
        }
    };
    static Holder holder;
    return holder.thread;
}

feature::AsyncStream<Signal> follow(const QString& busAddress, bool sleeping, const char* text) {
    auto made = feature::AsyncStream<Signal>::make();
    auto& stream = made.first;
    auto continuation = made.second;
    static std::atomic<int> connections{0};
    const QString name =
        busAddress.isEmpty() ? QString() : QStringLiteral("pelmoset-power-%1").arg(connections.fetch_add(1));
    QDBusConnection bus =
        busAddress.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection::connectToBus(busAddress, name);
    if (!bus.isConnected()) {
        sleepClientLog.error("the system bus was not reached: {}",
                             Log::pub(bus.lastError().message().toStdString()));
        continuation.finish();
        return std::move(stream);
    }
    auto* receiver = new SleepReceiver(sleeping, [text, continuation] {
        sleepClientLog.info("{}", Log::pub(std::string_view(text)));
        continuation.yield(Signal{});
    });
    receiver->moveToThread(&powerThread());
    bus.connect(kService, kPath, kInterface, kSignal, receiver, SLOT(prepareForSleep(bool)));
    continuation.onTermination([receiver, bus, name]() mutable {
        QMetaObject::invokeMethod(receiver, [receiver, bus, name]() mutable {
            bus.disconnect(kService, kPath, kInterface, kSignal, receiver, SLOT(prepareForSleep(bool)));
            delete receiver;
            if (!name.isEmpty()) QDBusConnection::disconnectFromBus(name);
        });
    });
    return std::move(stream);
}

}  // namespace

SleepClient SleepClient::test() {
    return {
        feature::unimplemented<feature::AsyncStream<Signal>()>("SleepClient.willSleep"),
        feature::unimplemented<feature::AsyncStream<Signal>()>("SleepClient.didWake"),
    };
}

SleepClient SleepClient::live(const QString& busAddress) {
    return {
        [busAddress] { return follow(busAddress, true, "the computer will sleep"); },
        [busAddress] { return follow(busAddress, false, "the computer woke"); },
    };
}

SleepClient SleepClient::live() {
    return live(QString());
}
