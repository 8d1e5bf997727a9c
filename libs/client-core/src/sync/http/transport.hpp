// What every Core API call shares over the agent: URL paths, the session headers, JSON request bodies,
// and the readers of answers (results, end reasons, refusal codes) with the sync side's status rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "meetings/records.hpp"
#include "sync/api/core_api.hpp"
#include "sync/http/agent.hpp"
#include "sync/http/bodies.hpp"

namespace client_core::sync::http {

inline constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";

// An identifier as one path segment: every byte but letters, digits, "-", ".", "_" and "~"
// percent-encoded, and "." and ".." written as "%2E" and "%2E%2E", so that no identifier can change the
// target's path.
// A UUID passes unchanged.
std::string path_segment(std::string_view id);

// A call's path, put together from fixed text and identifiers: `"/meetings/" + segment(id) + "/end"`.
// A path with an identifier that is empty or not UTF-8 is unusable, and the call is refused before
// anything is sent.
class Path {
  public:
    Path(std::string text) : text_(std::move(text)) {}
    Path(std::string_view text) : text_(text) {}
    Path(const char* text) : text_(text) {}

    const std::string& text() const { return text_; }
    bool usable() const { return usable_; }

    friend Path operator+(Path left, const Path& right) {
        left.text_ += right.text_;
        left.usable_ = left.usable_ && right.usable_;
        return left;
    }

  private:
    friend Path segment(std::string_view id);
    std::string text_;
    bool usable_ = true;
};

// An identifier as one segment of a Path, encoded by path_segment.
Path segment(std::string_view id);

// The request for `method` at `base_url` followed by the path; marked malformed when the path is not
// usable.
Request path_request(Method method, const std::string& base_url, const Path& path);

// Adds "Authorization: Bearer <session_id>" and "X-Device-Id: <device_id>", both as stored.
void authorize(Request& request, const meetings::Session& session);

// The body of a POST that carries nothing.
void empty_body(Request& request);

// Writes `body` as the request's indented JSON body, with its content type. A body with a text that is
// not UTF-8 cannot be written: the request is marked malformed and is never sent.
template <typename T>
void json_body(Request& request, const T& body) {
    request.kind = Request::Body::Bytes;
    std::optional<std::string> text = protocol::json::checked_request_body(body);
    if (!text) request.malformed = true;
    request.body = std::move(text).value_or(std::string());
    request.headers.push_back({"Content-Type", std::string(kJsonContentType)});
}

inline bool is_success(std::uint16_t status) {
    return status >= 200 && status <= 299;
}

// The end reason of a 401 answer: at most 1,024 bytes of its body by the reason rule; Ended when the
// body cannot be read or is longer.
api::EndReason end_reason(Answer& answer);

// The refusal code of a 422 answer (at most 1,024 bytes of its body); none for any other status.
std::optional<std::string> refusal(Answer& answer);

// Why a body could not be taken: it never came whole (the connection broke, the call's limit or the
// minimum rate ran out) is Unreachable, like an answer whose head never came; a body that came but cannot
// be taken is Rejected with the answer's status.
api::CoreApiError read_error(const Answer& answer, ReadError error);

// The body as T (at most 10,485,760 bytes, decoded strictly); Rejected with the answer's status when it
// cannot be read or decoded, Unreachable when it did not come whole.
template <typename T>
api::Outcome<T> read_result(Answer& answer) {
    auto bytes = answer.read_body(protocol::json::kAnswerLimit);
    if (!bytes.ok()) return utils::Err{read_error(answer, bytes.error())};
    auto body = protocol::json::read_body_from_bytes<T>(*bytes);
    if (!body.ok()) return utils::Err{api::CoreApiError::rejected(answer.status())};
    return std::move(body).value();
}

// The sync side's error for an answer outside 200 to 299: 401 Unauthorized with the end reason, 409
// Conflict, any other status Rejected.
api::CoreApiError status_error(Answer& answer);

// The outcome of a send read as T: a failure to complete the request is Unreachable; a 2xx answer is
// read as T; any other status goes through the status rule.
template <typename T>
api::Outcome<T> json_answer(utils::Result<Answer, SendError> sent) {
    if (!sent.ok()) return utils::Err{api::CoreApiError::unreachable()};
    Answer& answer = *sent;
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    return read_result<T>(answer);
}

// Repairs a body whose texts are not all UTF-8 (each bad sequence becomes U+FFFD), with one warning that
// names what was pulled; the reader stays strict for every other body.
void repair_pulled(std::string& body, std::string_view what);

// A pulled body's bytes decoded as T, its texts repaired first.
template <typename T>
api::Outcome<T> decode_pulled(Answer& answer, std::string& bytes, std::string_view what) {
    repair_pulled(bytes, what);
    auto body = protocol::json::read_body_from_bytes<T>(bytes);
    if (!body.ok()) return utils::Err{api::CoreApiError::rejected(answer.status())};
    return std::move(body).value();
}

// The outcome of a send read as T, like json_answer, but with its texts repaired first: for what the sync
// pulls (the lists, a transcript, an AI note), where one bad byte in one record must cost that character,
// not every record of the list.
template <typename T>
api::Outcome<T> pulled_answer(utils::Result<Answer, SendError> sent, std::string_view what) {
    if (!sent.ok()) return utils::Err{api::CoreApiError::unreachable()};
    Answer& answer = *sent;
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    auto bytes = answer.read_body(protocol::json::kAnswerLimit);
    if (!bytes.ok()) return utils::Err{read_error(answer, bytes.error())};
    return decode_pulled<T>(answer, *bytes, what);
}

// The bound of the folders' list, which replaces the stored folders as a whole and so is held decoded
// until it ends: 16 MiB, a hundred thousand folders; and of one folder: 64 KiB.
inline constexpr std::size_t kFolderListLimit = 16'777'216;
inline constexpr std::size_t kFolderLimit = 65'536;

// The bound of a list read as it arrives (the meetings): it is never held whole, only a part of its
// records at a time, so it is sized for the largest account the store is meant to hold rather than for
// one answer: 1 GiB, a hundred thousand meetings with 10 KB of notes each.
inline constexpr std::size_t kListLimit = 1'073'741'824;

// The bound of one element of such a list: one record is held whole while it is decoded, so it is
// bounded far below the list: 32 MiB, which takes a note of more than one ordinary answer's 10 MiB.
inline constexpr std::size_t kListElementLimit = 33'554'432;
// The bound of one record of the reminders' changes (a reminder, a suggestion, a list …), whose texts are
// a title and a short note: 1 MiB.
inline constexpr std::size_t kReminderLimit = 1'048'576;
// A part handed on holds at most this many bytes of records as text, however few records that is.
inline constexpr std::size_t kPartBytes = 8'388'608;

// How reading a list as it arrives ended.
enum class ArrayRead {
    Read,         // one array, every element taken
    Unreachable,  // the body did not come whole (Unreachable, as read_error says)
    Unreadable,   // over the limit, not one array, or an element refused by `element`
};

// Reads a 2xx answer's body as a JSON array while it arrives, at most `limit` bytes, handing each
// element's text (its bytes that are not UTF-8 repaired, as pulled_answer does, with one warning naming
// `what`) to `element`, which answers whether it was taken. An element longer than `element_limit`
// reaches `element` empty with `oversized` set, without ever being held.
ArrayRead read_array(Answer& answer, std::size_t limit, std::size_t element_limit, std::string_view what,
                     const std::function<bool(std::string& text, bool oversized)>& element);

// As read_array, for a 2xx answer's body that is one JSON object: each element of a member that is an
// array goes to `element` with the member's key, and every other member's value whole to `value`; each
// answers whether it was taken.
ArrayRead read_members(
    Answer& answer, std::size_t limit, std::size_t element_limit, std::string_view what,
    const std::function<bool(const std::string& key, std::string& text, bool oversized)>& element,
    const std::function<bool(const std::string& key, std::string& text)>& value);

}  // namespace client_core::sync::http
