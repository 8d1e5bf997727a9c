// A CoreApi whose every operation answers through a public std::function of the same name, set by the
// test (unset: Rejected(501)), and records each call as a short text such as "start m1".
//
// The functions are read on whichever thread calls the operation: set them before that thread runs, or
// guard what the function itself reads.
#pragma once

#include "sync/api/core_api.hpp"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace client_core::testing {

namespace scripted_detail {

// The CoreApi overrides; each one records its call and forwards to the function of the same name on the
// ScriptedCoreApi that derives from it.
class Dispatch : public sync::api::CoreApi {
  public:
    using Session = sync::api::Session;
    template <typename T>
    using Outcome = sync::api::Outcome<T>;

    Outcome<sync::api::Health> health(const Session& session) const override;
    Outcome<void> check_session(const Session& session) const override;
    Outcome<bool> start(const Session& session, const std::string& meeting_id, std::int64_t started_at_ms,
                        const std::string& team_id,
                        std::optional<std::int16_t> utc_offset_minutes) const override;
    Outcome<void> end(const Session& session, const std::string& meeting_id, std::int64_t ended_at_ms,
                      std::int64_t duration_ms) const override;
    Outcome<void> put_ended(const Session& session, const std::string& meeting_id,
                            const sync::api::MeetingTimes& times,
                            const std::optional<std::string>& team_id) const override;
    Outcome<sync::api::NotesOutcome> put_notes(const Session& session, const std::string& meeting_id,
                                               const sync::api::NotesEdit& edit) const override;
    Outcome<std::optional<sync::api::Placement>> place(const Session& session, const std::string& meeting_id,
                                                       const sync::api::Placement& placement) const override;
    Outcome<std::vector<sync::api::RemoteMeeting>> list_meetings(const Session& session) const override;
    Outcome<std::vector<meetings::RemoteFolder>> folders(const Session& session) const override;
    Outcome<sync::api::RemoteTranscript> transcript(const Session& session,
                                                    const std::string& meeting_id) const override;
    Outcome<sync::api::LiveToken> live_token(const Session& session,
                                             const std::string& meeting_id) const override;
    Outcome<meetings::EnhancedNote> enhanced_notes(const Session& session,
                                                   const std::string& meeting_id) const override;
    Outcome<sync::api::EnhancedOutcome> put_enhanced(const Session& session, const std::string& meeting_id,
                                                     const sync::api::EnhancedNoteEdit& edit) const override;
    Outcome<void> retry_enhance(const Session& session, const std::string& meeting_id) const override;
    Outcome<sync::api::EventStream> events(const Session& session,
                                           const std::string& meeting_id) const override;
    Outcome<sync::api::ResumedMeeting> resume(const Session& session,
                                              const std::string& meeting_id) const override;
    Outcome<sync::api::ReminderChanges> reminder_changes(const Session& session,
                                                         std::int64_t since) const override;
    Outcome<sync::api::ReminderOutcome> put_reminder(const Session& session, const std::string& reminder_id,
                                                     const sync::api::ReminderPutBody& reminder) const override;
    Outcome<sync::api::ReminderOutcome> delete_reminder(const Session& session, const std::string& reminder_id,
                                                        std::int64_t base_version) const override;
    Outcome<sync::api::SuggestionOutcome> accept_suggestion(
        const Session& session, const std::string& suggestion_id,
        const sync::api::SuggestionAcceptBody& acceptance) const override;
    Outcome<sync::api::SuggestionOutcome> dismiss_suggestion(const Session& session,
                                                             const std::string& suggestion_id) const override;
    Outcome<sync::api::ListOutcome> put_list(const Session& session, const std::string& list_id,
                                             const sync::api::ListPutBody& list) const override;
    Outcome<sync::api::ListOutcome> delete_list(const Session& session, const std::string& list_id,
                                                std::int64_t base_version) const override;
    Outcome<sync::api::ListSuggestionOutcome> accept_list_suggestion(
        const Session& session, const std::string& offer_id,
        const sync::api::ListSuggestionAcceptBody& acceptance) const override;
    Outcome<sync::api::ListSuggestionOutcome> dismiss_list_suggestion(const Session& session,
                                                                      const std::string& offer_id) const override;
    Outcome<sync::api::MoveOutcome> accept_move_suggestion(const Session& session,
                                                           const std::string& offer_id) const override;
    Outcome<sync::api::MoveOutcome> dismiss_move_suggestion(const Session& session,
                                                            const std::string& offer_id) const override;

    // Every call so far, oldest first.
    std::vector<std::string> calls() const;
    void clear_calls();

  protected:
    Dispatch() = default;
    void record(std::string call) const;

  private:
    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
};

}  // namespace scripted_detail

class ScriptedCoreApi final : public scripted_detail::Dispatch {
  public:
    template <typename T>
    using Outcome = sync::api::Outcome<T>;
    using Session = sync::api::Session;

    // Through `const CoreApi&` these names are the operations; on a ScriptedCoreApi they are the scripts.
    std::function<Outcome<sync::api::Health>(const Session&)> health;
    std::function<Outcome<void>(const Session&)> check_session;
    std::function<Outcome<bool>(const Session&, const std::string&, std::int64_t, const std::string&,
                                std::optional<std::int16_t>)>
        start;
    std::function<Outcome<void>(const Session&, const std::string&, std::int64_t, std::int64_t)> end;
    std::function<Outcome<void>(const Session&, const std::string&, const sync::api::MeetingTimes&,
                                const std::optional<std::string>&)>
        put_ended;
    std::function<Outcome<sync::api::NotesOutcome>(const Session&, const std::string&,
                                                   const sync::api::NotesEdit&)>
        put_notes;
    std::function<Outcome<std::optional<sync::api::Placement>>(const Session&, const std::string&,
                                                               const sync::api::Placement&)>
        place;
    std::function<Outcome<std::vector<sync::api::RemoteMeeting>>(const Session&)> list_meetings;
    std::function<Outcome<std::vector<meetings::RemoteFolder>>(const Session&)> folders;
    std::function<Outcome<sync::api::RemoteTranscript>(const Session&, const std::string&)> transcript;
    std::function<Outcome<sync::api::LiveToken>(const Session&, const std::string&)> live_token;
    std::function<Outcome<meetings::EnhancedNote>(const Session&, const std::string&)> enhanced_notes;
    std::function<Outcome<sync::api::EnhancedOutcome>(const Session&, const std::string&,
                                                      const sync::api::EnhancedNoteEdit&)>
        put_enhanced;
    std::function<Outcome<void>(const Session&, const std::string&)> retry_enhance;
    std::function<Outcome<sync::api::EventStream>(const Session&, const std::string&)> events;
    std::function<Outcome<sync::api::ResumedMeeting>(const Session&, const std::string&)> resume;
    std::function<Outcome<sync::api::ReminderChanges>(const Session&, std::int64_t)> reminder_changes;
    std::function<Outcome<sync::api::ReminderOutcome>(const Session&, const std::string&,
                                                      const sync::api::ReminderPutBody&)>
        put_reminder;
    std::function<Outcome<sync::api::ReminderOutcome>(const Session&, const std::string&, std::int64_t)>
        delete_reminder;
    std::function<Outcome<sync::api::SuggestionOutcome>(const Session&, const std::string&,
                                                        const sync::api::SuggestionAcceptBody&)>
        accept_suggestion;
    std::function<Outcome<sync::api::SuggestionOutcome>(const Session&, const std::string&)> dismiss_suggestion;
    std::function<Outcome<sync::api::ListOutcome>(const Session&, const std::string&, const sync::api::ListPutBody&)>
        put_list;
    std::function<Outcome<sync::api::ListOutcome>(const Session&, const std::string&, std::int64_t)> delete_list;
    std::function<Outcome<sync::api::ListSuggestionOutcome>(const Session&, const std::string&,
                                                            const sync::api::ListSuggestionAcceptBody&)>
        accept_list_suggestion;
    std::function<Outcome<sync::api::ListSuggestionOutcome>(const Session&, const std::string&)>
        dismiss_list_suggestion;
    std::function<Outcome<sync::api::MoveOutcome>(const Session&, const std::string&)> accept_move_suggestion;
    std::function<Outcome<sync::api::MoveOutcome>(const Session&, const std::string&)> dismiss_move_suggestion;

    // This object as the interface, for calling the operations from a test.
    const sync::api::CoreApi& api() const { return *this; }
};

}  // namespace client_core::testing
