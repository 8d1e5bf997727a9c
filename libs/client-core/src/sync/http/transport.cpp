#include "sync/http/transport.hpp"

#include "logging/logging.hpp"
#include "sync/http/list_stream.hpp"
#include "utf8.hpp"
#include "utils/text_repair.hpp"

#include <algorithm>

namespace client_core::sync::http {

std::string path_segment(std::string_view id) {
    if (id == ".") return "%2E";
    if (id == "..") return "%2E%2E";
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(id.size());
    for (char ch : id) {
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

Path segment(std::string_view id) {
    Path path(path_segment(id));
    path.usable_ = !id.empty() && protocol::utf8::valid(id);
    return path;
}

Request path_request(Method method, const std::string& base_url, const Path& path) {
    Request r;
    r.method = method;
    r.url = base_url + path.text();
    r.malformed = !path.usable();
    return r;
}

void authorize(Request& request, const meetings::Session& session) {
    request.headers.push_back({"Authorization", "Bearer " + session.session_id});
    request.headers.push_back({"X-Device-Id", session.device_id});
}

void empty_body(Request& request) {
    request.kind = Request::Body::Empty;
    request.body.clear();
}

api::EndReason end_reason(Answer& answer) {
    auto body = answer.read_body(kReasonLimit);
    if (!body.ok()) return api::EndReason::Ended;
    return end_reason(std::string_view(*body));
}

std::optional<std::string> refusal(Answer& answer) {
    if (answer.status() != 422) return std::nullopt;
    auto body = answer.read_body(kReasonLimit);
    if (!body.ok()) return std::nullopt;
    return refusal_code(*body);
}

void repair_pulled(std::string& body, std::string_view what) {
    const std::size_t repaired = utils::repair_utf8(body);
    if (repaired == 0) return;
    logging::warn("client_core::sync::http", "repaired text from the server that was not UTF-8",
                  {{"pulled", std::string(what)}, {"sequences", repaired}});
}

namespace {

// A Retry-After in seconds (a date is not read: the clocks need not agree); 0 without one. At most a day.
std::uint32_t retry_after_secs(const Answer& answer) {
    std::optional<std::string_view> value = answer.header("Retry-After");
    if (!value || value->empty() || value->size() > 9) return 0;
    std::uint32_t secs = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') return 0;
        secs = secs * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return std::min<std::uint32_t>(secs, 86'400);
}

}  // namespace

api::CoreApiError read_error(const Answer& answer, ReadError error) {
    if (error == ReadError::TooLarge) return api::CoreApiError::rejected(answer.status());
    return api::CoreApiError::unreachable();
}

namespace {

// Reads the body as it arrives, at most `limit` bytes, handing each piece to `feed`, which answers whether
// the text goes on (false: refused), and then asks `ended` whether the text ended whole. The pieces'
// repaired sequences are counted by `feed` into `repaired` and warned of once.
template <typename Feed, typename Ended>
ArrayRead read_pieces(Answer& answer, std::size_t limit, std::string_view what, std::size_t& repaired,
                      Feed&& feed, Ended&& ended) {
    answer.read_as_arriving(limit);
    std::vector<char> piece(64 * 1024);
    std::size_t total = 0;
    for (;;) {
        auto got = answer.read_some(piece.data(), piece.size());
        if (!got.ok()) {
            return got.error() == ReadError::TooLarge ? ArrayRead::Unreadable : ArrayRead::Unreachable;
        }
        if (*got == 0) break;
        total += *got;
        if (total > limit) return ArrayRead::Unreadable;
        if (!feed(std::string_view(piece.data(), *got))) return ArrayRead::Unreadable;
    }
    if (!ended()) return ArrayRead::Unreadable;
    if (repaired > 0) {
        logging::warn("client_core::sync::http", "repaired text from the server that was not UTF-8",
                      {{"pulled", std::string(what)}, {"sequences", repaired}});
    }
    return ArrayRead::Read;
}

}  // namespace

ArrayRead read_array(Answer& answer, std::size_t limit, std::size_t element_limit, std::string_view what,
                     const std::function<bool(std::string& text, bool oversized)>& element) {
    ArrayCutter cutter(element_limit);
    std::size_t repaired = 0;
    bool taken = true;
    return read_pieces(
        answer, limit, what, repaired,
        [&](std::string_view bytes) {
            const auto fed = cutter.feed(bytes, [&](std::string& text, bool oversized) {
                if (!taken) return;
                if (!oversized) repaired += utils::repair_utf8(text);
                taken = element(text, oversized);
            });
            return taken && fed != ArrayCutter::Fed::Malformed;
        },
        [&] { return cutter.ended(); });
}

ArrayRead read_members(
    Answer& answer, std::size_t limit, std::size_t element_limit, std::string_view what,
    const std::function<bool(const std::string& key, std::string& text, bool oversized)>& element,
    const std::function<bool(const std::string& key, std::string& text)>& value) {
    MemberCutter cutter(element_limit);
    std::size_t repaired = 0;
    bool taken = true;
    return read_pieces(
        answer, limit, what, repaired,
        [&](std::string_view bytes) {
            const auto fed = cutter.feed(
                bytes,
                [&](const std::string& key, std::string& text, bool oversized) {
                    if (!taken) return;
                    if (!oversized) repaired += utils::repair_utf8(text);
                    taken = element(key, text, oversized);
                },
                [&](const std::string& key, std::string& text) {
                    if (!taken) return false;
                    repaired += utils::repair_utf8(text);
                    taken = value(key, text);
                    return taken;
                });
            return taken && fed != MemberCutter::Fed::Malformed;
        },
        [&] { return cutter.ended(); });
}

api::CoreApiError status_error(Answer& answer) {
    switch (answer.status()) {
        case 401:
            return api::CoreApiError::unauthorized(end_reason(answer));
        case 409:
            answer.discard();
            return api::CoreApiError::conflict();
        default: {
            const std::uint32_t retry_after = retry_after_secs(answer);
            answer.discard();
            return api::CoreApiError::rejected(answer.status(), retry_after);
        }
    }
}

}  // namespace client_core::sync::http
