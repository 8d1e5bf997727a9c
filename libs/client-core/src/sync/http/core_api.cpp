#include "sync/http/core_api.hpp"

#include "sync/http/requests.hpp"
#include "sync/http/transport.hpp"

#include <feature/overloaded.hpp>

#include <algorithm>
#include <set>

namespace client_core::sync::http {
namespace {

using api::CoreApiError;
using api::Outcome;

Outcome<Answer> answered(utils::Result<Answer, SendError> sent) {
    if (!sent.ok()) return utils::Err{CoreApiError::unreachable()};
    return std::move(*sent);
}

// The event stream's bytes, straight from the answer body.
class AnswerSource final : public api::EventStream::Source {
  public:
    explicit AnswerSource(Answer answer) : answer_(std::move(answer)) {}
    std::optional<std::size_t> read(char* out, std::size_t capacity) override {
        auto n = answer_.read_some(out, capacity);
        if (!n.ok()) return std::nullopt;
        return *n;
    }
    void interrupt() override { answer_.interrupt(); }

  private:
    Answer answer_;
};

api::RemoteMeeting to_remote_meeting(MeetingBody&& b) {
    return api::RemoteMeeting{std::move(b.meeting_id),
                              b.started_at_ms,
                              b.ended_at_ms,
                              b.duration_ms,
                              std::move(b.title),
                              std::move(b.notes),
                              b.notes_version,
                              std::move(b.team_id),
                              std::move(b.folder_id),
                              to_recorder<meetings::Recorder>(b.recorded_by),
                              std::move(b.last_edited_by),
                              std::move(b.last_edited_by_name)};
}

// The refusal of a 422 answer equals `code`.
bool refused_with(Answer& answer, std::string_view code) {
    std::optional<std::string> got = refusal(answer);
    return got && *got == code;
}

// The refusal code that a call knows in a 422 answer, and what it means to the call.
template <typename R>
struct Refusal {
    std::string_view code;
    R outcome;
};

// The answer of a call that reads its own 409 (and maybe 422): a 409 goes to `on_conflict` (the
// server's copy, or a decision closed); a 422 with the call's refusal code gives its outcome, any other
// 422 Rejected(422); a 2xx goes to `on_success`; every other status to the status rule.
template <typename R, typename OnConflict, typename OnSuccess>
Outcome<R> change_answer(Outcome<Answer> sent, OnConflict on_conflict, OnSuccess on_success,
                         std::optional<Refusal<R>> refused = std::nullopt) {
    if (!sent.ok()) return utils::Err{sent.error()};
    Answer& answer = *sent;
    if (answer.status() == 409) return on_conflict(answer);
    if (refused && answer.status() == 422) {
        if (refused_with(answer, refused->code)) return std::move(refused->outcome);
        return utils::Err{CoreApiError::rejected(422)};
    }
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    return on_success(answer);
}

// The body read as Body and carried by the outcome's case Case.
template <typename R, typename Case, typename Body>
Outcome<R> carried(Answer& answer) {
    auto body = read_result<Body>(answer);
    if (!body.ok()) return utils::Err{body.error()};
    return R{Case{std::move(*body)}};
}

// The body dropped unread; the outcome is the case Case.
template <typename R, typename Case>
Outcome<R> bare(Answer& answer) {
    answer.discard();
    return R{Case{}};
}

}  // namespace

HttpCoreApi::HttpCoreApi(std::string base_url) : HttpCoreApi(std::move(base_url), agent()) {}

HttpCoreApi::HttpCoreApi(std::string base_url, Agent agent)
    : base_url_(std::move(base_url)), agent_(std::move(agent)) {}

Request HttpCoreApi::request(Method method, const Path& path, const api::Session& session) const {
    Request r = path_request(method, base_url_, path);
    authorize(r, session);
    return r;
}

Outcome<void> HttpCoreApi::no_result(Request r) const {
    auto sent = answered(send(std::move(r)));
    if (!sent.ok()) return utils::Err{sent.error()};
    Answer& answer = *sent;
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    answer.discard();
    return {};
}

template <typename Outcome>
api::Outcome<Outcome> HttpCoreApi::dismissal(const api::Session& session, const Path& path) const {
    Request r = request(Method::Post, path, session);
    empty_body(r);
    return change_answer<Outcome>(answered(send(std::move(r))), bare<Outcome, api::Closed>,
                                  bare<Outcome, api::Dismissed>);
}

Outcome<api::Health> HttpCoreApi::health(const api::Session& session) const {
    auto sent = answered(send(request(Method::Get, "/health", session)));
    if (!sent.ok()) return utils::Err{sent.error()};
    auto body = read_result<HealthBody>(*sent);  // whatever the status
    if (!body.ok()) return utils::Err{body.error()};
    return api::Health{body->min_client_version, body->meetings_ok()};
}

Outcome<void> HttpCoreApi::check_session(const api::Session& session) const {
    return no_result(request(Method::Get, "/sessions/current", session));
}

Outcome<bool> HttpCoreApi::start(const api::Session& session, const std::string& meeting_id,
                                 std::int64_t started_at_ms, const std::string& team_id,
                                 std::optional<std::int16_t> utc_offset_minutes) const {
    MeetingPutBody body;
    if (!team_id.empty()) body.team_id = team_id;  // an empty team id means none
    body.started_at_ms = started_at_ms;
    if (utc_offset_minutes) body.utc_offset_minutes = *utc_offset_minutes;
    Request r = request(Method::Put, "/meetings/" + segment(meeting_id), session);
    json_body(r, body);
    auto answer = json_answer<StartBody>(send(std::move(r)));
    if (!answer.ok()) return utils::Err{answer.error()};
    return answer->ended;
}

Outcome<void> HttpCoreApi::end(const api::Session& session, const std::string& meeting_id,
                               std::int64_t ended_at_ms, std::int64_t duration_ms) const {
    Request r = request(Method::Post, "/meetings/" + segment(meeting_id) + "/end", session);
    json_body(r, EndBody{ended_at_ms, duration_ms});
    return no_result(std::move(r));
}

Outcome<void> HttpCoreApi::put_ended(const api::Session& session, const std::string& meeting_id,
                                     const api::MeetingTimes& times,
                                     const std::optional<std::string>& team_id) const {
    MeetingPutBody body;
    body.team_id = team_id;
    body.started_at_ms = times.started_at_ms;
    if (times.ended) {
        body.ended_at_ms = times.ended->ended_at_ms;
        body.duration_ms = times.ended->duration_ms;
    }
    if (times.utc_offset_minutes) body.utc_offset_minutes = *times.utc_offset_minutes;
    Request r = request(Method::Put, "/meetings/" + segment(meeting_id), session);
    json_body(r, body);
    return no_result(std::move(r));
}

Outcome<api::NotesOutcome> HttpCoreApi::put_notes(const api::Session& session, const std::string& meeting_id,
                                                  const api::NotesEdit& edit) const {
    Request r = request(Method::Put, "/meetings/" + segment(meeting_id) + "/notes", session);
    json_body(r, NotesPutBody{edit.title, edit.notes, edit.base_version});
    auto stored = [](Answer& answer) -> Outcome<api::NotesOutcome> {
        auto body = read_result<StoredNotesBody>(answer);
        if (!body.ok()) return utils::Err{body.error()};
        StoredNotesBody& b = *body;
        return api::NotesOutcome{api::NotesStored{
            meetings::NotesCopy{std::move(b.title), std::move(b.notes), b.notes_version,
                                std::move(b.last_edited_by), std::move(b.last_edited_by_name)}}};
    };
    auto sent = [](Answer& answer) -> Outcome<api::NotesOutcome> {
        auto version = read_result<NotesVersionBody>(answer);
        if (!version.ok()) return utils::Err{version.error()};
        return api::NotesOutcome{api::NotesSent{version->notes_version}};
    };
    return change_answer<api::NotesOutcome>(answered(send(std::move(r))), stored, sent);
}

Outcome<std::optional<api::Placement>> HttpCoreApi::place(const api::Session& session,
                                                          const std::string& meeting_id,
                                                          const api::Placement& placement) const {
    Request r = request(Method::Put, "/meetings/" + segment(meeting_id) + "/placement", session);
    json_body(r, PlacementPutBody{placement.team_id, placement.folder_id});
    auto sent = answered(send(std::move(r)));
    if (!sent.ok()) return utils::Err{sent.error()};
    Answer& answer = *sent;
    if (answer.status() == 204) {
        answer.discard();
        return std::optional<api::Placement>{};
    }
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    auto held = read_result<PlacementBody>(answer);
    if (!held.ok()) return utils::Err{held.error()};
    return std::optional<api::Placement>(
        api::Placement{std::move(held->team_id), std::move(held->folder_id)});
}

Outcome<std::vector<api::RemoteMeeting>> HttpCoreApi::list_meetings(const api::Session& session) const {
    std::vector<api::RemoteMeeting> out;
    auto listed = list_meetings_in_parts(session, 500, [&out](std::vector<api::RemoteMeeting>& part) {
        for (api::RemoteMeeting& meeting : part) out.push_back(std::move(meeting));
        return true;
    });
    if (!listed.ok()) return utils::Err{listed.error()};
    // A whole list is only whole with every record.
    if (listed->oversized > 0) return utils::Err{CoreApiError::rejected(200)};
    return out;
}

Outcome<api::ListedMeetings> HttpCoreApi::list_meetings_in_parts(const api::Session& session,
                                                                 std::size_t part_size,
                                                                 const api::MeetingParts& take) const {
    auto sent = answered(send(request(Method::Get, "/meetings", session)));
    if (!sent.ok()) return utils::Err{sent.error()};
    Answer& answer = *sent;
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    api::ListedMeetings listed;
    std::vector<api::RemoteMeeting> part;
    std::size_t part_bytes = 0;
    bool stopped = false;
    const auto hand = [&] {
        listed.meetings += part.size();
        stopped = !take(part);
        part.clear();
        part_bytes = 0;
        return !stopped;
    };
    const ArrayRead read =
        read_array(answer, kListLimit, kListElementLimit, "meetings", [&](std::string& text, bool oversized) {
            listed.bytes += text.size();
            if (oversized) {
                ++listed.oversized;
                return true;
            }
            auto body = protocol::json::read_body_from_str<MeetingBody>(text);
            if (!body.ok()) return false;
            part_bytes += text.size();
            part.push_back(to_remote_meeting(std::move(body).value()));
            return (part.size() < std::max<std::size_t>(part_size, 1) && part_bytes < kPartBytes) || hand();
        });
    if (stopped) return utils::Err{CoreApiError::session_changed()};
    if (read == ArrayRead::Unreachable) return utils::Err{CoreApiError::unreachable()};
    if (read == ArrayRead::Unreadable) return utils::Err{CoreApiError::rejected(answer.status())};
    if (!part.empty() && !hand()) return utils::Err{CoreApiError::session_changed()};
    return listed;
}

Outcome<std::vector<meetings::RemoteFolder>> HttpCoreApi::folders(const api::Session& session) const {
    auto sent = answered(send(request(Method::Get, "/folders", session)));
    if (!sent.ok()) return utils::Err{sent.error()};
    Answer& answer = *sent;
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    // The folders replace the stored ones as a whole, so they are held until the list ends, decoded
    // (never as text), under a bound of their own; a folder over its bound refuses the list.
    std::vector<meetings::RemoteFolder> out;
    const ArrayRead read =
        read_array(answer, kFolderListLimit, kFolderLimit, "folders", [&](std::string& text, bool oversized) {
            if (oversized) return false;
            auto body = protocol::json::read_body_from_str<FolderBody>(text);
            if (!body.ok()) return false;
            out.push_back(lenient_folder<meetings::RemoteFolder>(*body));
            return true;
        });
    if (read == ArrayRead::Unreachable) return utils::Err{CoreApiError::unreachable()};
    if (read == ArrayRead::Unreadable) return utils::Err{CoreApiError::rejected(answer.status())};
    return out;
}

Outcome<api::RemoteTranscript> HttpCoreApi::transcript(const api::Session& session,
                                                       const std::string& meeting_id) const {
    auto body = pulled_answer<TranscriptBody>(
        send(request(Method::Get, "/meetings/" + segment(meeting_id) + "/transcript", session)),
        "transcript");
    if (!body.ok()) return utils::Err{body.error()};
    api::RemoteTranscript out;
    out.closed = body->closed;
    out.lines.reserve(body->lines.size());
    for (LineBody& line : body->lines) {
        std::optional<meetings::AudioChannel> channel = meetings::channel_from_text(line.channel);
        if (!channel) return utils::Err{CoreApiError::rejected(200)};
        out.lines.push_back(api::RemoteLine{*channel, line.line_seq, line.start_sample, line.end_sample,
                                            std::move(line.text), line.confidence, std::move(line.language)});
    }
    out.resumptions.reserve(body->resumptions.size());
    for (const ResumptionBody& r : body->resumptions) {
        out.resumptions.push_back(meetings::ResumptionMark{r.resumed_at_ms, r.start_sample});
    }
    return out;
}

Outcome<api::LiveToken> HttpCoreApi::live_token(const api::Session& session,
                                                const std::string& meeting_id) const {
    Request r =
        request(Method::Post, "/meetings/" + segment(meeting_id) + "/live-transcription/token", session);
    empty_body(r);
    auto body = json_answer<LiveTokenBody>(send(std::move(r)));
    if (!body.ok()) return utils::Err{body.error()};
    return body->to_live_token();
}

Outcome<meetings::EnhancedNote> HttpCoreApi::enhanced_notes(const api::Session& session,
                                                            const std::string& meeting_id) const {
    auto body = pulled_answer<EnhancedBody>(
        send(request(Method::Get, "/meetings/" + segment(meeting_id) + "/enhanced-notes", session)),
        "enhanced notes");
    if (!body.ok()) return utils::Err{body.error()};
    auto note = api::enhanced_note(body->state, body->body, body->title, body->body_version);
    if (!note) return utils::Err{CoreApiError::rejected(200)};
    return std::move(*note);
}

Outcome<api::EnhancedOutcome> HttpCoreApi::put_enhanced(const api::Session& session,
                                                        const std::string& meeting_id,
                                                        const api::EnhancedNoteEdit& edit) const {
    Request r = request(Method::Put, "/meetings/" + segment(meeting_id) + "/enhanced-notes", session);
    json_body(r, EnhancedPutBody{edit.body, edit.base_version});
    auto conflict = [](Answer& answer) -> Outcome<api::EnhancedOutcome> {
        auto body = read_result<EnhancedConflictBody>(answer);
        if (!body.ok()) return utils::Err{body.error()};
        if (auto* not_ready = std::get_if<EnhancedConflictBody::NotReady>(&body->shape)) {
            if (not_ready->error == "note_not_ready") return api::EnhancedOutcome{api::EnhancedNotReady{}};
            return utils::Err{CoreApiError::rejected(409)};
        }
        auto& stored = feature::getOfTwo<EnhancedConflictBody::Stored>(body->shape);
        return api::EnhancedOutcome{api::EnhancedStored{std::move(stored.body), stored.body_version,
                                                        std::move(stored.last_edited_by),
                                                        std::move(stored.last_edited_by_name)}};
    };
    auto saved = [](Answer& answer) -> Outcome<api::EnhancedOutcome> {
        auto version = read_result<BodyVersionBody>(answer);
        if (!version.ok()) return utils::Err{version.error()};
        return api::EnhancedOutcome{api::EnhancedSaved{version->body_version}};
    };
    return change_answer<api::EnhancedOutcome>(answered(send(std::move(r))), conflict, saved);
}

Outcome<void> HttpCoreApi::retry_enhance(const api::Session& session, const std::string& meeting_id) const {
    Request r = request(Method::Post, "/meetings/" + segment(meeting_id) + "/enhanced-notes/retry", session);
    empty_body(r);
    return no_result(std::move(r));
}

Outcome<api::EventStream> HttpCoreApi::events(const api::Session& session,
                                              const std::string& meeting_id) const {
    Request r = request(Method::Get, "/meetings/" + segment(meeting_id) + "/events", session);
    r.headers.push_back({"Accept", "text/event-stream"});
    auto sent = answered(agent_.open_stream(std::move(r)));
    if (!sent.ok()) return utils::Err{sent.error()};
    Answer& answer = *sent;
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};
    return api::EventStream(std::make_unique<AnswerSource>(std::move(answer)));
}

Outcome<api::ResumedMeeting> HttpCoreApi::resume(const api::Session& session,
                                                 const std::string& meeting_id) const {
    Request r = request(Method::Post, "/meetings/" + segment(meeting_id) + "/resume", session);
    empty_body(r);
    auto body = json_answer<ResumedBody>(send(std::move(r)));
    if (!body.ok()) return utils::Err{body.error()};
    return api::ResumedMeeting{body->start_sample, body->next_seq.mic, body->next_seq.system,
                               body->duration_ms};
}

Outcome<api::ReminderChanges> HttpCoreApi::reminder_changes(const api::Session& session,
                                                            std::int64_t since) const {
    api::ReminderChanges out;
    auto listed = reminder_changes_in_parts(session, since, 500, [&out](api::ReminderChanges& part) {
        const auto move_all = [](auto& from, auto& to) {
            for (auto& item : from) to.push_back(std::move(item));
        };
        move_all(part.reminders, out.reminders);
        move_all(part.suggestions, out.suggestions);
        move_all(part.lists, out.lists);
        move_all(part.list_suggestions, out.list_suggestions);
        move_all(part.move_suggestions, out.move_suggestions);
        return true;
    });
    if (!listed.ok()) return utils::Err{listed.error()};
    // Whole changes are only whole with every record.
    if (listed->oversized > 0) return utils::Err{CoreApiError::rejected(200)};
    out.cursor = listed->cursor;
    return out;
}

namespace {

// Decodes one element of a member of the reminders' changes into its part; false when it does not read.
template <typename T>
bool take_into(std::vector<T>& into, const std::string& text) {
    auto body = protocol::json::read_body_from_str<T>(text);
    if (!body.ok()) return false;
    into.push_back(std::move(body).value());
    return true;
}

std::size_t part_items(const api::ReminderChanges& part) {
    return part.reminders.size() + part.suggestions.size() + part.lists.size() +
           part.list_suggestions.size() + part.move_suggestions.size();
}

}  // namespace

Outcome<api::ListedChanges> HttpCoreApi::reminder_changes_in_parts(const api::Session& session,
                                                                   std::int64_t since, std::size_t part_size,
                                                                   const api::ReminderParts& take) const {
    auto sent = answered(send(request(Method::Get, "/reminders?since=" + std::to_string(since), session)));
    if (!sent.ok()) return utils::Err{sent.error()};
    Answer& answer = *sent;
    if (!is_success(answer.status())) return utils::Err{status_error(answer)};

    // The members as the strict reader takes them: these five lists (the first two required, the others
    // may be absent or null) and the cursor (required); any other member is skipped, a known one twice
    // refuses the answer.
    static constexpr std::string_view kLists[] = {"reminders", "suggestions", "lists", "list_suggestions",
                                                  "move_suggestions"};
    std::set<std::string, std::less<>> seen;
    const auto first_time = [&](const std::string& key) { return seen.insert(key).second; };
    const auto known_list = [](std::string_view key) {
        return std::find(std::begin(kLists), std::end(kLists), key) != std::end(kLists);
    };

    api::ListedChanges listed;
    api::ReminderChanges part;
    std::size_t part_bytes = 0;
    std::optional<std::int64_t> cursor;
    bool stopped = false;
    const auto hand = [&] {
        listed.items += part_items(part);
        stopped = !take(part);
        part = api::ReminderChanges{};
        part_bytes = 0;
        return !stopped;
    };
    const ArrayRead read = read_members(
        answer, kListLimit, kReminderLimit, "reminders",
        [&](const std::string& key, std::string& text, bool oversized) {
            listed.bytes += text.size();
            if (oversized) {
                ++listed.oversized;
                return true;
            }
            bool read_one = true;
            if (key == "reminders") {
                read_one = take_into(part.reminders, text);
            } else if (key == "suggestions") {
                read_one = take_into(part.suggestions, text);
            } else if (key == "lists") {
                read_one = take_into(part.lists, text);
            } else if (key == "list_suggestions") {
                read_one = take_into(part.list_suggestions, text);
            } else if (key == "move_suggestions") {
                read_one = take_into(part.move_suggestions, text);
            } else {
                return true;  // a member the client does not know
            }
            if (!read_one) return false;
            part_bytes += text.size();
            if (part_items(part) < std::max<std::size_t>(part_size, 1) && part_bytes < kPartBytes)
                return true;
            return hand();
        },
        [&](const std::string& key, std::string& text) {
            if (key == "cursor") {
                if (!first_time(key)) return false;
                auto value = protocol::json::read_body_from_str<std::int64_t>(text);
                if (!value.ok()) return false;
                cursor = *value;
                return true;
            }
            if (!known_list(key)) return true;
            if (!first_time(key)) return false;
            if (text == "[") return true;
            // A list member that is not an array: only the optional ones may be null.
            return text == "null" && key != "reminders" && key != "suggestions";
        });
    if (stopped) return utils::Err{CoreApiError::session_changed()};
    if (read == ArrayRead::Unreachable) return utils::Err{CoreApiError::unreachable()};
    if (read == ArrayRead::Unreadable || !cursor || !seen.contains("reminders") ||
        !seen.contains("suggestions"))
        return utils::Err{CoreApiError::rejected(answer.status())};
    if (part_items(part) > 0 && !hand()) return utils::Err{CoreApiError::session_changed()};
    listed.cursor = *cursor;
    return listed;
}

Outcome<api::ReminderOutcome> HttpCoreApi::put_reminder(const api::Session& session,
                                                        const std::string& reminder_id,
                                                        const api::ReminderPutBody& reminder) const {
    using R = api::ReminderOutcome;
    Request r = request(Method::Put, "/reminders/" + segment(reminder_id), session);
    json_body(r, reminder);
    return change_answer<R>(
        answered(send(std::move(r))), carried<R, api::ReminderStored, api::RemoteReminder>,
        carried<R, api::ReminderSaved, api::RemoteReminder>, Refusal<R>{"list", api::ListRefused{}});
}

Outcome<api::ReminderOutcome> HttpCoreApi::delete_reminder(const api::Session& session,
                                                           const std::string& reminder_id,
                                                           std::int64_t base_version) const {
    using R = api::ReminderOutcome;
    auto sent = answered(send(request(
        Method::Delete,
        "/reminders/" + segment(reminder_id) + "?base_version=" + std::to_string(base_version), session)));
    return change_answer<R>(std::move(sent), carried<R, api::ReminderStored, api::RemoteReminder>,
                            bare<R, api::ItemDeleted>);
}

Outcome<api::SuggestionOutcome> HttpCoreApi::accept_suggestion(
    const api::Session& session, const std::string& suggestion_id,
    const api::SuggestionAcceptBody& acceptance) const {
    using R = api::SuggestionOutcome;
    Request r = request(Method::Post, "/suggestions/" + segment(suggestion_id) + "/accept", session);
    json_body(r, acceptance);
    return change_answer<R>(answered(send(std::move(r))), bare<R, api::Closed>,
                            carried<R, api::SuggestionAccepted, api::RemoteReminder>,
                            Refusal<R>{"list", api::ListRefused{}});
}

Outcome<api::SuggestionOutcome> HttpCoreApi::dismiss_suggestion(const api::Session& session,
                                                                const std::string& suggestion_id) const {
    return dismissal<api::SuggestionOutcome>(session, "/suggestions/" + segment(suggestion_id) + "/dismiss");
}

Outcome<api::ListOutcome> HttpCoreApi::put_list(const api::Session& session, const std::string& list_id,
                                                const api::ListPutBody& list) const {
    using R = api::ListOutcome;
    Request r = request(Method::Put, "/lists/" + segment(list_id), session);
    json_body(r, list);
    return change_answer<R>(answered(send(std::move(r))), carried<R, api::ListStored, api::RemoteList>,
                            carried<R, api::ListSaved, api::RemoteList>,
                            Refusal<R>{"name_taken", api::NameTaken{}});
}

Outcome<api::ListOutcome> HttpCoreApi::delete_list(const api::Session& session, const std::string& list_id,
                                                   std::int64_t base_version) const {
    using R = api::ListOutcome;
    auto sent = answered(send(
        request(Method::Delete,
                "/lists/" + segment(list_id) + "?base_version=" + std::to_string(base_version), session)));
    return change_answer<R>(std::move(sent), carried<R, api::ListStored, api::RemoteList>,
                            bare<R, api::ItemDeleted>);
}

Outcome<api::ListSuggestionOutcome> HttpCoreApi::accept_list_suggestion(
    const api::Session& session, const std::string& offer_id,
    const api::ListSuggestionAcceptBody& acceptance) const {
    using R = api::ListSuggestionOutcome;
    Request r = request(Method::Post, "/list-suggestions/" + segment(offer_id) + "/accept", session);
    json_body(r, acceptance);
    return change_answer<R>(answered(send(std::move(r))), bare<R, api::Closed>,
                            carried<R, api::ListSuggestionAccepted, api::RemoteList>,
                            Refusal<R>{"name_taken", api::NameTaken{}});
}

Outcome<api::ListSuggestionOutcome> HttpCoreApi::dismiss_list_suggestion(const api::Session& session,
                                                                         const std::string& offer_id) const {
    return dismissal<api::ListSuggestionOutcome>(session,
                                                 "/list-suggestions/" + segment(offer_id) + "/dismiss");
}

Outcome<api::MoveOutcome> HttpCoreApi::accept_move_suggestion(const api::Session& session,
                                                              const std::string& offer_id) const {
    using R = api::MoveOutcome;
    Request r = request(Method::Post, "/move-suggestions/" + segment(offer_id) + "/accept", session);
    empty_body(r);
    return change_answer<R>(answered(send(std::move(r))), bare<R, api::Closed>,
                            carried<R, api::MoveAccepted, api::RemoteReminder>);
}

Outcome<api::MoveOutcome> HttpCoreApi::dismiss_move_suggestion(const api::Session& session,
                                                               const std::string& offer_id) const {
    return dismissal<api::MoveOutcome>(session, "/move-suggestions/" + segment(offer_id) + "/dismiss");
}

}  // namespace client_core::sync::http
