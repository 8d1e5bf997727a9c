#include "sync/api/core_api.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "sync/http/bodies.hpp"

namespace client_core::meetings {

std::string debug_text(const Session& session) {
    std::string device;
    protocol::json::append_quoted(device, session.device_id);
    return "Session { session_id: \"<redacted>\", device_id: " + device + " }";
}

}  // namespace client_core::meetings

namespace client_core::sync::api {
namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            auto b = static_cast<unsigned char>(s[i + k]);
            unsigned low = k == 1 ? lo : 0x80, high = k == 1 ? hi : 0xBF;
            if (b < low || b > high) return false;
        }
        i += n + 1;
    }
    return true;
}

}  // namespace

std::string debug_text(const CoreApiError& error) {
    switch (error.kind()) {
        case CoreApiError::Kind::Unreachable:
            return "Unreachable";
        case CoreApiError::Kind::Conflict:
            return "Conflict";
        case CoreApiError::Kind::Unauthorized:
            return "Unauthorized(" + std::string(debug_text(error.reason())) + ")";
        case CoreApiError::Kind::Rejected:
            return "Rejected(" + std::to_string(error.status()) + ")";
        case CoreApiError::Kind::SessionChanged:
            return "SessionChanged";
    }
    return "Unreachable";
}

EventStream::EventStream(std::unique_ptr<Source> source)
    : source_(std::move(source)), buffer_(std::make_unique<char[]>(kBufferSize)) {}
EventStream::EventStream(EventStream&&) noexcept = default;
EventStream& EventStream::operator=(EventStream&&) noexcept = default;
EventStream::~EventStream() = default;

void EventStream::interrupt() {
    if (source_) source_->interrupt();
}

bool EventStream::fill() {
    if (ended_ || failed_) return false;
    std::optional<std::size_t> got = source_->read(buffer_.get(), kBufferSize);
    if (!got) {
        failed_ = true;
        return false;
    }
    if (*got == 0) {
        ended_ = true;
        return false;
    }
    begin_ = 0;
    end_ = *got;
    return true;
}

std::optional<std::size_t> EventStream::read(char* out, std::size_t capacity) {
    if (begin_ == end_ && !fill()) {
        if (failed_) return std::nullopt;
        return std::size_t{0};
    }
    std::size_t n = std::min(capacity, end_ - begin_);
    std::memcpy(out, buffer_.get() + begin_, n);
    begin_ += n;
    return n;
}

EventStream::Next EventStream::read_line(std::string& line) {
    line.clear();
    if (failed_) return Next::Failed;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            if (failed_) return Next::Failed;
            if (line.empty()) return Next::End;
            break;  // the text after the last line feed
        }
        const char* start = buffer_.get() + begin_;
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        std::size_t take = feed != nullptr ? static_cast<std::size_t>(feed - start) : end_ - begin_;
        if (line.size() + take > kLineLimit) {
            failed_ = true;
            return Next::Failed;
        }
        line.append(start, take);
        begin_ += take;
        if (feed != nullptr) {
            ++begin_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            break;
        }
    }
    if (!valid_utf8(line)) {
        failed_ = true;
        return Next::Failed;
    }
    return Next::Line;
}

std::optional<meetings::EnhancedNote> enhanced_note(const std::string& state,
                                                    const std::optional<std::string>& body,
                                                    const std::optional<std::string>& title,
                                                    std::int64_t version) {
    meetings::EnhancedNote note;
    if (state == "generating") {
        note.state = meetings::EnhancedState::Generating;
    } else if (state == "ready") {
        if (!body) return std::nullopt;
        note.state = meetings::EnhancedState::Ready;
    } else if (state == "empty") {
        note.state = meetings::EnhancedState::Empty;
    } else if (state == "failed") {
        note.state = meetings::EnhancedState::Failed;
    } else {
        return std::nullopt;
    }
    note.body = body;
    note.title = title;
    note.version = version;
    return note;
}

std::optional<meetings::EnhancedNote> parse_note_event(std::string_view data) {
    auto body = protocol::json::read_body_from_str<http::EnhancedBody>(data);
    if (!body.ok()) return std::nullopt;
    return enhanced_note(body->state, body->body, body->title, body->body_version);
}

Outcome<ListedMeetings> CoreApi::list_meetings_in_parts(const Session& session, std::size_t part_size,
                                                        const MeetingParts& take) const {
    auto all = list_meetings(session);
    if (!all.ok()) return utils::Err{all.error()};
    ListedMeetings listed;
    std::vector<RemoteMeeting> part;
    for (std::size_t from = 0; from < all->size(); from += std::max<std::size_t>(part_size, 1)) {
        const std::size_t to = std::min(all->size(), from + std::max<std::size_t>(part_size, 1));
        part.assign(std::make_move_iterator(all->begin() + static_cast<std::ptrdiff_t>(from)),
                    std::make_move_iterator(all->begin() + static_cast<std::ptrdiff_t>(to)));
        listed.meetings += part.size();
        if (!take(part)) return utils::Err{CoreApiError::session_changed()};
    }
    return listed;
}

Outcome<ListedChanges> CoreApi::reminder_changes_in_parts(const Session& session, std::int64_t since,
                                                          std::size_t, const ReminderParts& take) const {
    auto all = reminder_changes(session, since);
    if (!all.ok()) return utils::Err{all.error()};
    ListedChanges listed;
    listed.cursor = all->cursor;
    listed.items = all->reminders.size() + all->suggestions.size() + all->lists.size() +
                   all->list_suggestions.size() + all->move_suggestions.size();
    if (!take(*all)) return utils::Err{CoreApiError::session_changed()};
    return listed;
}

}  // namespace client_core::sync::api
