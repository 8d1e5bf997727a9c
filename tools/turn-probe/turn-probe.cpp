// How long a window's client leaves its X events unread: the freedesktop window managers' ping, sent often.
//
//   pelmoset-turn-probe WINDOW SECONDS [--every MS] [--over MS]
//
// Every MS milliseconds (default 5) for SECONDS it sends WINDOW a WM_PROTOCOLS client message naming
// _NET_WM_PING, as a window manager does to find a client that hangs. The client sends the message back to the
// root window; Qt answers on the GUI thread as it handles its X events, so a reply's delay is how long that
// thread had not come back to its event loop. Qt sends the reply with StructureNotify and SubstructureRedirect in
// its mask, so the probe listens on the root window with StructureNotify, which any client may select beside
// the window manager's SubstructureRedirect.
//
// Pings sent during one busy turn come back together, the first with the longest delay: a turn is a ping
// whose delay is longer than its predecessor's by more than the interval. It prints one line per turn over
// --over (default 50 ms): "turn START_S DELAY_MS", START_S the ping's sending time in seconds of the realtime
// clock (to set beside the times of what drove the application), then a summary line:
//   "pings N replies R longest MS over100 N over200 N"
// the counts being turns. A ping left without reply at the end counts with its delay until then.
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

// Marks the probe's own pings among the window manager's, which come back to the root window too.
constexpr std::uint32_t kMark = 0x7475726e;

double monotonic_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double realtime_s() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    if (!r) return XCB_ATOM_NONE;
    xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

bool parse(std::string_view text, std::uint32_t& out, int base = 10) {
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

struct Ping {
    double sent_ms = 0;        // monotonic
    double sent_realtime = 0;  // seconds
    double delay_ms = -1;      // below zero until the reply
};

int usage() {
    std::fputs("usage: pelmoset-turn-probe WINDOW SECONDS [--every MS] [--over MS]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string_view win_text = argv[1];
    std::uint32_t window = 0, seconds = 0, every = 5, over = 50;
    bool hex = win_text.starts_with("0x") || win_text.starts_with("0X");
    if (!parse(win_text, window, hex ? 16 : 10) || !parse(argv[2], seconds)) return usage();
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string_view flag = argv[i];
        std::uint32_t* target = flag == "--every" ? &every : flag == "--over" ? &over : nullptr;
        if (!target || !parse(argv[i + 1], *target) || *target == 0) return usage();
    }
    if (argc % 2 == 0) return usage();

    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(c)) {
        std::fputs("turn-probe: no X display\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping_atom = atom(c, "_NET_WM_PING");

    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (xcb_generic_error_t* e =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "turn-probe: cannot listen on the root window (X error %d)\n", e->error_code);
        return 1;
    }

    std::vector<Ping> pings;
    const double start = monotonic_ms();
    const double end = start + seconds * 1e3;
    double next = start;
    std::uint32_t replies = 0;
    const int fd = xcb_get_file_descriptor(c);

    while (true) {
        double now = monotonic_ms();
        if (now >= end) break;
        if (now >= next) {
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = window;
            ev.type = protocols;
            ev.data.data32[0] = ping_atom;
            ev.data.data32[1] = static_cast<std::uint32_t>(pings.size());
            ev.data.data32[2] = window;
            ev.data.data32[3] = kMark;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
            xcb_flush(c);
            pings.push_back({now, realtime_s(), -1});
            next += every;
            if (next < now) next = now + every;  // the probe itself fell behind: no burst to catch up
        }
        pollfd p{fd, POLLIN, 0};
        int wait = static_cast<int>(std::max(0.0, std::min(next, end) - monotonic_ms()));
        poll(&p, 1, wait);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                std::uint32_t serial = m->data.data32[1];
                if (m->window == root && m->type == protocols && m->data.data32[0] == ping_atom &&
                    m->data.data32[2] == window && m->data.data32[3] == kMark && serial < pings.size() &&
                    pings[serial].delay_ms < 0) {
                    pings[serial].delay_ms = monotonic_ms() - pings[serial].sent_ms;
                    ++replies;
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c)) {
            std::fputs("turn-probe: the X connection broke\n", stderr);
            return 1;
        }
    }

    const double stop = monotonic_ms();
    double longest = 0, previous = 0;
    int over100 = 0, over200 = 0;
    for (Ping& p : pings) {
        if (p.delay_ms < 0) p.delay_ms = stop - p.sent_ms;
        longest = std::max(longest, p.delay_ms);
        if (p.delay_ms > previous + every) {
            over100 += p.delay_ms > 100;
            over200 += p.delay_ms > 200;
            if (p.delay_ms > over) std::printf("turn %.3f %.1f\n", p.sent_realtime, p.delay_ms);
        }
        previous = p.delay_ms;
    }
    std::printf("pings %zu replies %u longest %.1f over100 %d over200 %d\n", pings.size(), replies, longest,
                over100, over200);
    xcb_disconnect(c);
    return 0;
}
