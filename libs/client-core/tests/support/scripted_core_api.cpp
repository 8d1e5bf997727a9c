// The scripted operations: record the call, then answer with the test's function or Rejected(501).
#include "support/scripted_core_api.hpp"

#include <utility>

namespace client_core::testing::scripted_detail {

namespace {

template <typename T, typename F, typename... Args>
sync::api::Outcome<T> answer(const F& script, Args&&... args) {
    if (!script) return utils::Err{sync::api::CoreApiError::rejected(501)};
    return script(std::forward<Args>(args)...);
}

const ScriptedCoreApi& scripted(const Dispatch& dispatch) {
    return static_cast<const ScriptedCoreApi&>(dispatch);
}

}  // namespace

void Dispatch::record(std::string call) const {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> Dispatch::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void Dispatch::clear_calls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

sync::api::Outcome<sync::api::Health> Dispatch::health(const Session& s) const {
    record("health");
    return answer<sync::api::Health>(scripted(*this).health, s);
}

sync::api::Outcome<void> Dispatch::check_session(const Session& s) const {
    record("check_session");
    return answer<void>(scripted(*this).check_session, s);
}

sync::api::Outcome<bool> Dispatch::start(const Session& s, const std::string& id, std::int64_t at, const std::string& team, std::optional<std::int16_t> offset) const {
    record("start " + id);
    return answer<bool>(scripted(*this).start, s, id, at, team, offset);
}

sync::api::Outcome<void> Dispatch::end(const Session& s, const std::string& id, std::int64_t at, std::int64_t duration) const {
    record("end " + id);
    return answer<void>(scripted(*this).end, s, id, at, duration);
}

sync::api::Outcome<void> Dispatch::put_ended(const Session& s, const std::string& id, const sync::api::MeetingTimes& times, const std::optional<std::string>& team) const {
    record("put_ended " + id);
    return answer<void>(scripted(*this).put_ended, s, id, times, team);
}

sync::api::Outcome<sync::api::NotesOutcome> Dispatch::put_notes(const Session& s, const std::string& id, const sync::api::NotesEdit& edit) const {
    record("put_notes " + id);
    return answer<sync::api::NotesOutcome>(scripted(*this).put_notes, s, id, edit);
}

sync::api::Outcome<std::optional<sync::api::Placement>> Dispatch::place(const Session& s, const std::string& id, const sync::api::Placement& placement) const {
    record("place " + id);
    return answer<std::optional<sync::api::Placement>>(scripted(*this).place, s, id, placement);
}

sync::api::Outcome<std::vector<sync::api::RemoteMeeting>> Dispatch::list_meetings(const Session& s) const {
    record("list_meetings");
    return answer<std::vector<sync::api::RemoteMeeting>>(scripted(*this).list_meetings, s);
}

sync::api::Outcome<std::vector<meetings::RemoteFolder>> Dispatch::folders(const Session& s) const {
    record("folders");
    return answer<std::vector<meetings::RemoteFolder>>(scripted(*this).folders, s);
}

sync::api::Outcome<sync::api::RemoteTranscript> Dispatch::transcript(const Session& s, const std::string& id) const {
    record("transcript " + id);
    return answer<sync::api::RemoteTranscript>(scripted(*this).transcript, s, id);
}

sync::api::Outcome<sync::api::LiveToken> Dispatch::live_token(const Session& s, const std::string& id) const {
    record("live_token " + id);
    return answer<sync::api::LiveToken>(scripted(*this).live_token, s, id);
}

sync::api::Outcome<meetings::EnhancedNote> Dispatch::enhanced_notes(const Session& s, const std::string& id) const {
    record("enhanced_notes " + id);
    return answer<meetings::EnhancedNote>(scripted(*this).enhanced_notes, s, id);
}

sync::api::Outcome<sync::api::EnhancedOutcome> Dispatch::put_enhanced(const Session& s, const std::string& id, const sync::api::EnhancedNoteEdit& edit) const {
    record("put_enhanced " + id);
    return answer<sync::api::EnhancedOutcome>(scripted(*this).put_enhanced, s, id, edit);
}

sync::api::Outcome<void> Dispatch::retry_enhance(const Session& s, const std::string& id) const {
    record("retry_enhance " + id);
    return answer<void>(scripted(*this).retry_enhance, s, id);
}

sync::api::Outcome<sync::api::EventStream> Dispatch::events(const Session& s, const std::string& id) const {
    record("events " + id);
    return answer<sync::api::EventStream>(scripted(*this).events, s, id);
}

sync::api::Outcome<sync::api::ResumedMeeting> Dispatch::resume(const Session& s, const std::string& id) const {
    record("resume " + id);
    return answer<sync::api::ResumedMeeting>(scripted(*this).resume, s, id);
}

sync::api::Outcome<sync::api::ReminderChanges> Dispatch::reminder_changes(const Session& s, std::int64_t since) const {
    record("reminder_changes " + std::to_string(since));
    return answer<sync::api::ReminderChanges>(scripted(*this).reminder_changes, s, since);
}

sync::api::Outcome<sync::api::ReminderOutcome> Dispatch::put_reminder(const Session& s, const std::string& id, const sync::api::ReminderPutBody& body) const {
    record("put_reminder " + id);
    return answer<sync::api::ReminderOutcome>(scripted(*this).put_reminder, s, id, body);
}

sync::api::Outcome<sync::api::ReminderOutcome> Dispatch::delete_reminder(const Session& s, const std::string& id, std::int64_t base) const {
    record("delete_reminder " + id);
    return answer<sync::api::ReminderOutcome>(scripted(*this).delete_reminder, s, id, base);
}

sync::api::Outcome<sync::api::SuggestionOutcome> Dispatch::accept_suggestion(const Session& s, const std::string& id, const sync::api::SuggestionAcceptBody& body) const {
    record("accept_suggestion " + id);
    return answer<sync::api::SuggestionOutcome>(scripted(*this).accept_suggestion, s, id, body);
}

sync::api::Outcome<sync::api::SuggestionOutcome> Dispatch::dismiss_suggestion(const Session& s, const std::string& id) const {
    record("dismiss_suggestion " + id);
    return answer<sync::api::SuggestionOutcome>(scripted(*this).dismiss_suggestion, s, id);
}

sync::api::Outcome<sync::api::ListOutcome> Dispatch::put_list(const Session& s, const std::string& id, const sync::api::ListPutBody& body) const {
    record("put_list " + id);
    return answer<sync::api::ListOutcome>(scripted(*this).put_list, s, id, body);
}

sync::api::Outcome<sync::api::ListOutcome> Dispatch::delete_list(const Session& s, const std::string& id, std::int64_t base) const {
    record("delete_list " + id);
    return answer<sync::api::ListOutcome>(scripted(*this).delete_list, s, id, base);
}

sync::api::Outcome<sync::api::ListSuggestionOutcome> Dispatch::accept_list_suggestion(const Session& s, const std::string& id, const sync::api::ListSuggestionAcceptBody& body) const {
    record("accept_list_suggestion " + id);
    return answer<sync::api::ListSuggestionOutcome>(scripted(*this).accept_list_suggestion, s, id, body);
}

sync::api::Outcome<sync::api::ListSuggestionOutcome> Dispatch::dismiss_list_suggestion(const Session& s, const std::string& id) const {
    record("dismiss_list_suggestion " + id);
    return answer<sync::api::ListSuggestionOutcome>(scripted(*this).dismiss_list_suggestion, s, id);
}

sync::api::Outcome<sync::api::MoveOutcome> Dispatch::accept_move_suggestion(const Session& s, const std::string& id) const {
    record("accept_move_suggestion " + id);
    return answer<sync::api::MoveOutcome>(scripted(*this).accept_move_suggestion, s, id);
}

sync::api::Outcome<sync::api::MoveOutcome> Dispatch::dismiss_move_suggestion(const Session& s, const std::string& id) const {
    record("dismiss_move_suggestion " + id);
    return answer<sync::api::MoveOutcome>(scripted(*this).dismiss_move_suggestion, s, id);
}

}  // namespace client_core::testing::scripted_detail
