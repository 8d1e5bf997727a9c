// A tray host of the tests' own, so that a test can start, restart and end one while the application runs:
//
//   pelmoset-tray-host xembed [--bar RRGGBB]   an X tray: owns _NET_SYSTEM_TRAY_S<screen>, tells the root
//                                              window (MANAGER) and docks every icon that asks, in a bar of
//                                              that colour at the screen's top right
//   pelmoset-tray-host sni [--no-host | --host-after MS]
//                                              a StatusNotifierWatcher on the session bus that takes every
//                                              item; with a host registered, none (--no-host), or one that
//                                              registers MS milliseconds after the watcher started
//   pelmoset-tray-host close WINDOW            asks the window manager to close WINDOW (_NET_CLOSE_WINDOW),
//                                              as the title bar's close button and the pagers do
//
// It says on standard output what it sees, one line each: "ready" once it serves, "docked 0x…" and
// "undocked 0x…" for icon windows, "item NAME" and "item-gone NAME" for items. SIGTERM ends it; an X tray
// gives its icons back to the root window as it goes (the save-set), as real trays do.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string hex(xcb_window_t window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%x", window);
    return text;
}

volatile std::sig_atomic_t stopping = 0;

void onTerm(int) {
    stopping = 1;
}

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return out;
}

xcb_screen_t* screenOf(xcb_connection_t* c, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem; --number, xcb_screen_next(&it))
        if (number == 0) return it.data;
    return nullptr;
}

void clientMessage(xcb_connection_t* c, xcb_window_t to, xcb_window_t about, xcb_atom_t type, uint32_t mask,
                   std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = about;
    event.type = type;
    int i = 0;
    for (uint32_t value : data) event.data.data32[i++] = value;
    xcb_send_event(c, 0, to, mask, reinterpret_cast<const char*>(&event));
}

// ---- xembed

constexpr int kIconSide = 22;
constexpr int kBarWidth = 160;
constexpr int kBarHeight = 24;

int runXEmbed(uint32_t barColor) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tray-host: no X display\n");
        return 1;
    }
    xcb_screen_t* screen = screenOf(c, screenNumber);
    const xcb_atom_t selection = atom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    const xcb_atom_t manager = atom(c, "MANAGER");
    const xcb_atom_t opcode = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t orientation = atom(c, "_NET_SYSTEM_TRAY_ORIENTATION");
    const xcb_atom_t xembed = atom(c, "_XEMBED");

    // The bar: a window the window manager leaves alone, at the top right.
    const xcb_window_t bar = xcb_generate_id(c);
    const uint32_t values[] = {barColor, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, bar, screen->root,
                      static_cast<int16_t>(screen->width_in_pixels - kBarWidth), 0, kBarWidth, kBarHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const uint32_t horizontal = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, orientation, XCB_ATOM_CARDINAL, 32, 1, &horizontal);
    xcb_map_window(c, bar);

    xcb_set_selection_owner(c, bar, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owns = owner && owner->owner == bar;
    std::free(owner);
    if (!owns) {
        std::fprintf(stderr, "tray-host: another tray owns the selection\n");
        return 1;
    }
    clientMessage(c, screen->root, screen->root, manager, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                  {XCB_CURRENT_TIME, selection, bar, 0, 0});
    xcb_flush(c);
    say("ready");

    std::set<xcb_window_t> icons;
    auto place = [&] {
        int x = kBarWidth - 2;
        for (xcb_window_t icon : icons) {
            x -= kIconSide + 2;
            const uint32_t at[] = {static_cast<uint32_t>(x), 1, kIconSide, kIconSide};
            xcb_configure_window(c, icon,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 at);
        }
    };
    auto undock = [&](xcb_window_t icon) {
        if (icons.erase(icon) == 0) return;
        say("undocked " + hex(icon));
        place();
    };
    const int fd = xcb_get_file_descriptor(c);
    while (!stopping) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) return 1;
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fd, &read);
            timeval wait{0, 100000};
            select(fd + 1, &read, nullptr, nullptr, &wait);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // SYSTEM_TRAY_REQUEST_DOCK is opcode 0, the icon's window the third word.
            if (message->type == opcode && message->data.data32[1] == 0) {
                const xcb_window_t icon = message->data.data32[2];
                const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
                xcb_change_window_attributes(c, icon, XCB_CW_EVENT_MASK, mask);
                xcb_change_save_set(c, XCB_SET_MODE_INSERT, icon);
                xcb_reparent_window(c, icon, bar, 0, 1);
                icons.insert(icon);
                place();
                xcb_map_window(c, icon);
                // XEMBED_EMBEDDED_NOTIFY (0), protocol version 0.
                clientMessage(c, icon, icon, xembed, XCB_EVENT_MASK_NO_EVENT, {XCB_CURRENT_TIME, 0, 0, bar, 0});
                xcb_flush(c);
                say("docked " + hex(icon));
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            undock(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == XCB_REPARENT_NOTIFY) {
            auto* moved = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            if (moved->parent != bar) undock(moved->window);
        } else if (type == XCB_SELECTION_CLEAR) {
            say("replaced");
            break;
        }
        std::free(event);
    }
    // The icons go back to the root window with the save-set when the connection closes.
    xcb_disconnect(c);
    return 0;
}

int closeWindow(const char* text) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = screenOf(c, screenNumber);
    const auto window = static_cast<xcb_window_t>(std::strtoul(text, nullptr, 0));
    // Source 2: a pager or the window manager's own control.
    clientMessage(c, screen->root, window, atom(c, "_NET_CLOSE_WINDOW"),
                  XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                  {XCB_CURRENT_TIME, 2, 0, 0, 0});
    xcb_flush(c);
    xcb_disconnect(c);
    return 0;
}

// ---- StatusNotifierItem

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

class Watcher : public QDBusVirtualObject {
  public:
    Watcher(QDBusConnection bus, bool host) : bus_(std::move(bus)), host_(host), items_(kWatcher, bus_) {
        items_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(&items_, &QDBusServiceWatcher::serviceUnregistered, [this](const QString& name) {
            for (const QString& item : registered_)
                if (item.section('/', 0, 0) == name) say("item-gone " + item.toStdString());
            registered_.removeIf([&](const QString& item) { return item.section('/', 0, 0) == name; });
            items_.removeWatchedService(name);
            signal("StatusNotifierItemUnregistered", {name});
        });
    }

    bool start() {
        if (!bus_.registerVirtualObject(kWatcherPath, this) || !bus_.registerService(kWatcher)) return false;
        if (host_) registerHost();
        return true;
    }

    void registerHost() {
        host_ = true;
        bus_.registerService(QStringLiteral("org.kde.StatusNotifierHost-%1").arg(getpid()));
        signal("StatusNotifierHostRegistered", {});
        say("host");
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "RegisterStatusNotifierItem" && !message.arguments().isEmpty()) {
            QString item = message.arguments().first().toString();
            // An item names its service, or its object path on the caller's connection.
            if (item.startsWith('/')) item = message.service() + item;
            const QString service = item.section('/', 0, 0);
            if (!registered_.contains(item)) {
                registered_ << item;
                items_.addWatchedService(service);
            }
            connection.send(message.createReply());
            say("item " + item.toStdString());
            signal("StatusNotifierItemRegistered", {item});
            return true;
        }
        if (message.member() == "RegisterStatusNotifierHost") {
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == "org.freedesktop.DBus.Properties" && message.member() == "Get") {
            const QString name = message.arguments().value(1).toString();
            QVariant value;
            if (name == "IsStatusNotifierHostRegistered") value = host_;
            else if (name == "ProtocolVersion") value = 0;
            else if (name == "RegisteredStatusNotifierItems") value = registered_;
            else return false;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        return false;
    }

  private:
    void signal(const char* name, const QVariantList& arguments) {
        QDBusMessage s = QDBusMessage::createSignal(kWatcherPath, kWatcher, QString::fromLatin1(name));
        s.setArguments(arguments);
        bus_.send(s);
    }

    QDBusConnection bus_;
    bool host_;
    QDBusServiceWatcher items_;
    QStringList registered_;
};

int termPipe[2] = {-1, -1};

void onTermToPipe(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(termPipe[1], &byte, 1);
}

int runSni(int argc, char** argv, bool host, int hostAfterMs) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "tray-host: no session bus\n");
        return 1;
    }
    Watcher watcher(bus, host);
    if (!watcher.start()) {
        std::fprintf(stderr, "tray-host: the watcher's name is taken\n");
        return 1;
    }
    if (::pipe2(termPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    QSocketNotifier term(termPipe[0], QSocketNotifier::Read);
    QObject::connect(&term, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    std::signal(SIGTERM, onTermToPipe);
    if (hostAfterMs >= 0) QTimer::singleShot(hostAfterMs, &app, [&watcher] { watcher.registerHost(); });
    say("ready");
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "xembed") {
        uint32_t bar = 0xd0d0d0;
        for (int i = 2; i + 1 < argc; ++i)
            if (std::string(argv[i]) == "--bar") bar = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 16));
        std::signal(SIGTERM, onTerm);
        std::signal(SIGINT, onTerm);
        return runXEmbed(bar);
    }
    if (mode == "sni") {
        bool host = true;
        int hostAfterMs = -1;
        for (int i = 2; i < argc; ++i) {
            if (std::string(argv[i]) == "--no-host") host = false;
            if (std::string(argv[i]) == "--host-after" && i + 1 < argc) {
                host = false;
                hostAfterMs = std::atoi(argv[i + 1]);
            }
        }
        return runSni(argc, argv, host, hostAfterMs);
    }
    if (mode == "close" && argc > 2) return closeWindow(argv[2]);
    std::fprintf(stderr, "usage: pelmoset-tray-host xembed [--bar RRGGBB] | sni [--no-host | --host-after MS] | close WINDOW\n");
    return 2;
}
