#include "Base/TimeZoneClient.hpp"

#include "Base/Log.hpp"
#include "Base/ServiceThread.hpp"
#include "Base/TimeZoneWatcher.hpp"

#include <feature/dependencies.hpp>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

namespace {

const Log::Logger timeZoneLog("time");

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kSignal = QStringLiteral("PropertiesChanged");
const char* const kSlot = SLOT(propertiesChanged(QString, QVariantMap, QStringList));

// The thread whose event loop hears the bus and the zone file, whatever the main thread is doing.
QThread& zoneThread() {
    static ServiceThread service(QStringLiteral("pelmoset-time-zone"));
    return service.thread();
}

// An object on the zone thread that runs what is handed to it there; never destroyed.
QObject& zoneContext() {
    static QObject* context = [] {
        auto* made = new QObject;
        made->moveToThread(&zoneThread());
        return made;
    }();
    return *context;
}

feature::AsyncStream<TimeZoneChange> follow(const QString& busAddress, const QString& zoneFile) {
    auto made = feature::AsyncStream<TimeZoneChange>::make();
    auto& stream = made.first;
    auto continuation = made.second;
    auto* watcher = new TimeZoneWatcher(zoneFile, [continuation](std::string zone) {
        timeZoneLog.info("the time zone changed: {}", Log::pub(zone.empty() ? std::string("unnamed") : zone));
        continuation.yield(TimeZoneChange{std::move(zone)});
    });
    watcher->moveToThread(&zoneThread());
    // In place before the stream is handed out: a change made after this call is heard.
    QMetaObject::invokeMethod(
        watcher, [watcher] { watcher->watch(); }, Qt::BlockingQueuedConnection);

    static std::atomic<int> connections{0};
    const QString name = busAddress.isEmpty()
                             ? QString()
                             : QStringLiteral("pelmoset-time-zone-%1").arg(connections.fetch_add(1));
    QDBusConnection bus =
        busAddress.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection::connectToBus(busAddress, name);
    const bool onBus = bus.isConnected();
    if (onBus) {
        bus.connect(kService, kPath, kProperties, kSignal, watcher, kSlot);
        // The match rule goes to the bus without an answer; the bus takes a connection's messages in order,
        // so once a later call is answered the rule is in place.
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        bus.call(ping, QDBus::Block, 5000);
    } else {
        timeZoneLog.notice("the time zone is followed by its file alone: the system bus was not reached: {}",
                           Log::pub(bus.lastError().message().toStdString()));
    }
    // The watcher goes before the ending returns, so that none is left behind when the thread stops.
    continuation.onTermination([watcher, bus, name, onBus]() mutable {
        const auto stop = [&](bool fromWatcher) {
            if (onBus) bus.disconnect(kService, kPath, kProperties, kSignal, watcher, kSlot);
            // Ended by what the watcher itself told (a change): it goes once its turn is over.
            if (fromWatcher)
                watcher->deleteLater();
            else
                delete watcher;
            if (!name.isEmpty()) QDBusConnection::disconnectFromBus(name);
        };
        QThread& thread = zoneThread();
        if (QThread::currentThread() == &thread)
            stop(true);
        else if (!thread.isRunning())
            stop(false);
        else
            QMetaObject::invokeMethod(
                &zoneContext(), [&stop] { stop(false); }, Qt::BlockingQueuedConnection);
    });
    return std::move(stream);
}

}  // namespace

TimeZoneClient TimeZoneClient::test() {
    return {feature::unimplemented<feature::AsyncStream<TimeZoneChange>()>("TimeZoneClient.changes")};
}

TimeZoneClient TimeZoneClient::live(const QString& busAddress, const QString& zoneFile) {
    return {[busAddress, zoneFile] { return follow(busAddress, zoneFile); }};
}

TimeZoneClient TimeZoneClient::live() {
    return live(QString(), QStringLiteral("/etc/localtime"));
}
