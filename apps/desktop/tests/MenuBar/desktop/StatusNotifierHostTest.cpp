// A StatusNotifierWatcher is no tray by itself: the tray item counts as shown only while the watcher says a
// host (the bar that draws the items) is registered with it, followed through the watcher's host signals.
// The watcher is the test's own, on its own connection to the private session bus.
#include "MenuBar/StatusItem.hpp"
#include "MenuBar/StatusNotifierItem.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");

// A watcher whose hosts come and go as the test says; `answers` false: it knows no such property. It answers
// on a thread of its own: the tray icon's construction asks the watcher over the bus and waits for the answer
// on the test's thread.
class HostedWatcher {
  public:
    explicit HostedWatcher(QDBusConnection bus) : bus_(std::move(bus)), answerer_(*this) {
        thread_.start();
        answerer_.moveToThread(&thread_);
    }
    bool start() { return bus_.registerVirtualObject(kPath, &answerer_) && bus_.registerService(kWatcher); }
    ~HostedWatcher() {
        bus_.unregisterService(kWatcher);
        bus_.unregisterObject(kPath);
        thread_.quit();
        thread_.wait();
    }
    void setHost(bool host) {
        host_ = host;
        bus_.send(QDBusMessage::createSignal(kPath, kWatcher,
                                             host ? QStringLiteral("StatusNotifierHostRegistered")
                                                  : QStringLiteral("StatusNotifierHostUnregistered")));
    }
    std::atomic<bool> answers = true;
    std::atomic<int> items = 0;
    // The bus name of the last item that registered.
    QString item() const {
        const std::lock_guard lock(itemMutex_);
        return item_;
    }

    // A property of that item's, read over the bus; the item answers from this process's own main loop,
    // which runs meanwhile.
    QVariant itemProperty(const QString& property) const {
        QDBusMessage get = QDBusMessage::createMethodCall(item(), QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << property;
        const QDBusMessage reply = callItem(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    // A call of the item's process, answered while this one's loop runs.
    QDBusMessage callItem(const QDBusMessage& message) const {
        QDBusPendingCall call = bus_.asyncCall(message, 5000);
        QElapsedTimer waited;
        waited.start();
        while (!call.isFinished() && waited.elapsed() < 6000) QTest::qWait(10);
        return call.reply();
    }

  private:
    class Answerer : public QDBusVirtualObject {
      public:
        explicit Answerer(HostedWatcher& watcher) : watcher_(watcher) {}
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            if (message.member() == "RegisterStatusNotifierItem") {
                {
                    const std::lock_guard lock(watcher_.itemMutex_);
                    watcher_.item_ = message.service();
                }
                ++watcher_.items;
                connection.send(message.createReply());
                return true;
            }
            if (message.member() == "Get" &&
                message.arguments().value(1).toString() == "IsStatusNotifierHostRegistered") {
                if (!watcher_.answers) {
                    connection.send(
                        message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                                 QStringLiteral("no such property")));
                    return true;
                }
                connection.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(watcher_.host_.load()))));
                return true;
            }
            return false;
        }

      private:
        HostedWatcher& watcher_;
    };

    QDBusConnection bus_;
    std::atomic<bool> host_ = false;
    mutable std::mutex itemMutex_;
    QString item_;
    QThread thread_;
    Answerer answerer_;
};

bool waitUntil(const std::function<bool()>& ready, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

TEST(StatusNotifierHost, AWatcherCountsAsATrayOnlyWhileAHostIsRegisteredWithIt) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus (source scripts/test-services)";
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher))
        GTEST_SKIP() << "another watcher is on the bus";
    const QString name = QStringLiteral("test-hosted-watcher");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        HostedWatcher watcher(bus);
        ASSERT_TRUE(watcher.start());
        std::unique_ptr<StatusItem> item = StatusItem::tray();
        int changes = 0;
        item->hostChanged = [&] { ++changes; };
        ASSERT_TRUE(waitUntil([&] { return watcher.items == 1; })) << "the item never registered";
        // Taken, and nobody draws it.
        QTest::qWait(500);
        EXPECT_FALSE(item->isHosted()) << "a watcher without a host counted as a tray";

        watcher.setHost(true);
        EXPECT_TRUE(waitUntil([&] { return item->isHosted(); })) << "the host that came was not seen";
        const int seen = changes;
        watcher.setHost(false);
        EXPECT_TRUE(waitUntil([&] { return !item->isHosted(); })) << "the host that left was not seen";
        EXPECT_GT(changes, seen) << "nobody was told that the host left";

        // A watcher that cannot say: no host.
        watcher.answers = false;
        watcher.setHost(true);
        QTest::qWait(500);
        EXPECT_FALSE(item->isHosted());
    }
    QDBusConnection::disconnectFromBus(name);
}

// The item says what is happening, as the hosts that draw it read it: its tooltip's text, and NeedsAttention
// while a recording runs.
TEST(StatusNotifierHost, TheItemsTooltipAndStatusSayWhetherItRecords) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (source scripts/test-services)";
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher))
        GTEST_SKIP() << "another watcher is on the bus";
    const QString name = QStringLiteral("test-status-watcher");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        HostedWatcher watcher(bus);
        ASSERT_TRUE(watcher.start());
        std::unique_ptr<StatusItem> item = StatusItem::tray();
        ASSERT_TRUE(waitUntil([&] { return watcher.items == 1; })) << "the item never registered";
        const auto tipText = [&] {
            return qdbus_cast<TrayToolTip>(watcher.itemProperty(QStringLiteral("ToolTip"))).text;
        };
        struct Step {
            bool recording;
            const char* text;
            const char* status;
        };
        for (const Step& step :
             {Step{true, "Recording for 3 min", "NeedsAttention"}, Step{false, "Not recording", "Active"}}) {
            SCOPED_TRACE(step.text);
            item->setActivity(step.recording, QString::fromUtf8(step.text));
            QCoreApplication::processEvents();
            EXPECT_EQ(watcher.itemProperty(QStringLiteral("Status")).toString(), step.status);
            EXPECT_EQ(tipText(), step.text);
        }
    }
    QDBusConnection::disconnectFromBus(name);
}

// The item exports its menu (com.canonical.dbusmenu at its Menu path) with the tray menu's entries, for the
// hosts that draw only exported menus; a host's click on an entry chooses it.
TEST(StatusNotifierHost, TheItemExportsItsMenuAndAHostsClickChoosesAnEntry) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (source scripts/test-services)";
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher))
        GTEST_SKIP() << "another watcher is on the bus";
    const QString name = QStringLiteral("test-menu-watcher");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        HostedWatcher watcher(bus);
        ASSERT_TRUE(watcher.start());
        std::unique_ptr<StatusItem> item = StatusItem::tray();
        int opened = 0;
        int quit = 0;
        item->setMenu({{QStringLiteral("Open pelmoset"), [&] { ++opened; }},
                       {QStringLiteral("Quit pelmoset"), [&] { ++quit; }}});
        ASSERT_TRUE(waitUntil([&] { return watcher.items == 1; })) << "the item never registered";
        const QString path = watcher.itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        ASSERT_FALSE(path.isEmpty()) << "no Menu property";

        const QString kMenu = QStringLiteral("com.canonical.dbusmenu");
        QDBusMessage get =
            QDBusMessage::createMethodCall(watcher.item(), path, kMenu, QStringLiteral("GetLayout"));
        get << 0 << -1 << QStringList();
        const QDBusMessage layout = watcher.callItem(get);
        ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
        ASSERT_EQ(layout.arguments().size(), 2);
        TrayMenuLayout root;
        layout.arguments().at(1).value<QDBusArgument>() >> root;
        QStringList labels;
        std::vector<int> ids;
        for (const QDBusVariant& child : root.children) {
            TrayMenuLayout entry;
            child.variant().value<QDBusArgument>() >> entry;
            labels << entry.properties.value(QStringLiteral("label")).toString();
            ids.push_back(entry.id);
        }
        EXPECT_EQ(labels, QStringList({"Open pelmoset", "Quit pelmoset"}));
        ASSERT_EQ(ids.size(), 2u);

        QDBusMessage click =
            QDBusMessage::createMethodCall(watcher.item(), path, kMenu, QStringLiteral("Event"));
        click << ids[1] << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << 0u;
        EXPECT_EQ(watcher.callItem(click).type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(waitUntil([&] { return quit == 1; })) << "the host's click chose nothing";
        EXPECT_EQ(opened, 0);
    }
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace
