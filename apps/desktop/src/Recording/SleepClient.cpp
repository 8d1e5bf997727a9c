#include "SleepClient.hpp"

#include "Base/Log.hpp"
#include "Base/ServiceThread.hpp"
#include "SleepReceiver.hpp"

#include <feature/dependencies.hpp>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace {

const Log::Logger sleepClientLog("power");

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

// The thread whose event loop receives the signal, whatever the main thread is doing.
QThread& powerThread() {
    static ServiceThread service(QStringLiteral("pelmoset-power"));
    return service.thread();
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
    // The match rule goes to the bus without an answer; the bus takes a connection's messages in order, so
    // once a later call is answered the rule is in place and the stream hears every signal from now on.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    bus.call(ping, QDBus::Block, 5000);
    continuation.onTermination([receiver, bus, name]() mutable {
        QMetaObject::invokeMethod(receiver, [receiver, bus, name]() mutable {
            bus.disconnect(kService, kPath, kInterface, kSignal, receiver, SLOT(prepareForSleep(bool)));
            delete receiver;
            if (!name.isEmpty()) QDBusConnection::disconnectFromBus(name);
        });
    });
    return std::move(stream);
}

// logind's delay lock: held while the descriptor it handed out is open.
class SleepDelay {
  public:
    explicit SleepDelay(QString busAddress) : busAddress_(std::move(busAddress)) {}

    void take() {
        std::lock_guard lock(mutex_);
        if (held_) return;
        QDBusConnection bus = connection();
        if (!bus.isConnected()) {
            sleepClientLog.notice("sleep is not delayed: the system bus was not reached: {}",
                                 Log::pub(bus.lastError().message().toStdString()));
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep") << QStringLiteral("pelmoset")
             << QStringLiteral("A recording is stopped and saved first") << QStringLiteral("delay");
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            sleepClientLog.notice("sleep is not delayed: {}", Log::pub(reply.errorMessage().toStdString()));
            return;
        }
        auto fd = reply.arguments().front().value<QDBusUnixFileDescriptor>();
        if (!fd.isValid()) {
            sleepClientLog.notice("sleep is not delayed: logind handed out no lock");
            return;
        }
        held_ = std::move(fd);
        sleepClientLog.info("sleep is delayed while recording");
    }

    void release() {
        std::lock_guard lock(mutex_);
        if (!held_) return;
        held_.reset();  // closes the descriptor: logind drops the lock
        sleepClientLog.info("sleep is no longer delayed");
    }

    ~SleepDelay() {
        held_.reset();
        if (!name_.isEmpty()) QDBusConnection::disconnectFromBus(name_);
    }

  private:
    QDBusConnection connection() {
        if (busAddress_.isEmpty()) return QDBusConnection::systemBus();
        static std::atomic<int> connections{0};
        if (name_.isEmpty()) name_ = QStringLiteral("pelmoset-sleep-delay-%1").arg(connections.fetch_add(1));
        return QDBusConnection::connectToBus(busAddress_, name_);
    }

    QString busAddress_;
    QString name_;
    std::mutex mutex_;
    std::optional<QDBusUnixFileDescriptor> held_;
};

}  // namespace

SleepClient SleepClient::test() {
    return {
        feature::unimplemented<feature::AsyncStream<Signal>()>("SleepClient.willSleep"),
        feature::unimplemented<feature::AsyncStream<Signal>()>("SleepClient.didWake"),
        feature::unimplemented<void()>("SleepClient.delaySleep"),
        feature::unimplemented<void()>("SleepClient.allowSleep"),
    };
}

SleepClient SleepClient::live(const QString& busAddress) {
    auto delay = std::make_shared<SleepDelay>(busAddress);
    return {
        [busAddress] { return follow(busAddress, true, "the computer will sleep"); },
        [busAddress] { return follow(busAddress, false, "the computer woke"); },
        [delay] { delay->take(); },
        [delay] { delay->release(); },
    };
}

SleepClient SleepClient::live() {
    return live(QString());
}
