#include "MenuBar/StatusItemXTray.hpp"

#include "Base/Log.hpp"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace {

const Log::Logger& xtrayLog() {
    static Log::Logger logger("menubar");
    return logger;
}

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

XTrayWatch::XTrayWatch(QObject* parent) : QObject(parent) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    root_ = screens.data->root;
    selection_ = internAtom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    manager_ = internAtom(c, "MANAGER");
    // A new tray's MANAGER message goes to the root window with the structure mask.
    const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, mask);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    readOwner();
    drain();
}

XTrayWatch::~XTrayWatch() {
    if (connection_) xcb_disconnect(connection_);
}

// The owner, and its window's end followed. A window that ends between the two requests leaves an error
// for the mask and no owner at the second reading, which reads again.
void XTrayWatch::readOwner() {
    for (;;) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const std::uint32_t owner = reply ? reply->owner : 0;
        std::free(reply);
        if (owner == 0) {
            owner_ = 0;
            return;
        }
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_change_window_attributes_checked(connection_, owner, XCB_CW_EVENT_MASK, mask));
        const bool gone = error != nullptr;
        std::free(error);
        if (!gone) {
            owner_ = owner;
            return;
        }
    }
}

void XTrayWatch::drain() {
    if (!connection_) return;
    const std::uint32_t before = owner_;
    bool replaced = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == manager_ && message->data.data32[1] == selection_) {
                readOwner();
                replaced = true;
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == owner_) readOwner();
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection_)) {
        // The display went: nothing more can be followed, and nothing shows an icon.
        xtrayLog().error("the X connection of the tray watch broke");
        // Inside its own signal: it goes once that returns.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
        xcb_disconnect(connection_);
        connection_ = nullptr;
        owner_ = 0;
    }
    if (owner_ == before && !replaced) return;
    if (owner_)
        xtrayLog().info("an X tray owns the selection");
    else
        xtrayLog().info("no X tray owns the selection");
    if (changed) changed();
}
