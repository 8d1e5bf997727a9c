// CoreApi over HTTP: each call sends one request to the base URL followed by its path, with the session
// headers, and reads the answer by its own status rule. Immutable after construction; any number of
// calls may run at once from any threads, sharing the agent's idle connections.
#pragma once

#include <string>

#include "sync/api/core_api.hpp"
#include "sync/http/agent.hpp"

namespace client_core::sync::http {

class Path;

class HttpCoreApi final : public api::CoreApi {
  public:
    // The base URL is kept exactly as given (no trailing "/" expected: one gives "//" before each path).
    explicit HttpCoreApi(std::string base_url);
    HttpCoreApi(std::string base_url, Agent agent);

    const std::string& base_url() const { return base_url_; }

    api::Outcome<api::Health> health(const api::Session& session) const override;
    api::Outcome<void> check_session(const api::Session& session) const override;
    api::Outcome<bool> start(const api::Session& session, const std::string& meeting_id,
                             std::int64_t started_at_ms, const std::string& team_id,
                             std::optional<std::int16_t> utc_offset_minutes) const override;
    api::Outcome<void> end(const api::Session& session, const std::string& meeting_id,
                           std::int64_t ended_at_ms, std::int64_t duration_ms) const override;
    api::Outcome<void> put_ended(const api::Session& session, const std::string& meeting_id,
                                 const api::MeetingTimes& times,
                                 const std::optional<std::string>& team_id) const override;
    api::Outcome<api::NotesOutcome> put_notes(const api::Session& session, const std::string& meeting_id,
                                              const api::NotesEdit& edit) const override;
    api::Outcome<std::optional<api::Placement>> place(const api::Session& session,
                                                      const std::string& meeting_id,
                                                      const api::Placement& placement) const override;
    api::Outcome<std::vector<api::RemoteMeeting>> list_meetings(const api::Session& session) const override;
    api::Outcome<api::ListedMeetings> list_meetings_in_parts(const api::Session& session,
                                                             std::size_t part_size,
                                                             const api::MeetingParts& take) const override;
    void cancel_calls() const override { agent_.cancel(); }
    api::Outcome<std::vector<meetings::RemoteFolder>> folders(const api::Session& session) const override;
    api::Outcome<api::RemoteTranscript> transcript(const api::Session& session,
                                                   const std::string& meeting_id) const override;
    api::Outcome<api::LiveToken> live_token(const api::Session& session,
                                            const std::string& meeting_id) const override;
    api::Outcome<meetings::EnhancedNote> enhanced_notes(const api::Session& session,
                                                        const std::string& meeting_id) const override;
    api::Outcome<api::EnhancedOutcome> put_enhanced(const api::Session& session,
                                                    const std::string& meeting_id,
                                                    const api::EnhancedNoteEdit& edit) const override;
    api::Outcome<void> retry_enhance(const api::Session& session,
                                     const std::string& meeting_id) const override;
    api::Outcome<api::EventStream> events(const api::Session& session,
                                          const std::string& meeting_id) const override;
    api::Outcome<api::ResumedMeeting> resume(const api::Session& session,
                                             const std::string& meeting_id) const override;

    api::Outcome<api::ReminderChanges> reminder_changes(const api::Session& session,
                                                        std::int64_t since) const override;
    api::Outcome<api::ListedChanges> reminder_changes_in_parts(const api::Session& session,
                                                               std::int64_t since, std::size_t part_size,
                                                               const api::ReminderParts& take) const override;
    api::Outcome<api::ReminderOutcome> put_reminder(const api::Session& session,
                                                    const std::string& reminder_id,
                                                    const api::ReminderPutBody& reminder) const override;
    api::Outcome<api::ReminderOutcome> delete_reminder(const api::Session& session,
                                                       const std::string& reminder_id,
                                                       std::int64_t base_version) const override;
    api::Outcome<api::SuggestionOutcome> accept_suggestion(
        const api::Session& session, const std::string& suggestion_id,
        const api::SuggestionAcceptBody& acceptance) const override;
    api::Outcome<api::SuggestionOutcome> dismiss_suggestion(const api::Session& session,
                                                            const std::string& suggestion_id) const override;
    api::Outcome<api::ListOutcome> put_list(const api::Session& session, const std::string& list_id,
                                            const api::ListPutBody& list) const override;
    api::Outcome<api::ListOutcome> delete_list(const api::Session& session, const std::string& list_id,
                                               std::int64_t base_version) const override;
    api::Outcome<api::ListSuggestionOutcome> accept_list_suggestion(
        const api::Session& session, const std::string& offer_id,
        const api::ListSuggestionAcceptBody& acceptance) const override;
    api::Outcome<api::ListSuggestionOutcome> dismiss_list_suggestion(
        const api::Session& session, const std::string& offer_id) const override;
    api::Outcome<api::MoveOutcome> accept_move_suggestion(const api::Session& session,
                                                          const std::string& offer_id) const override;
    api::Outcome<api::MoveOutcome> dismiss_move_suggestion(const api::Session& session,
                                                           const std::string& offer_id) const override;

  private:
    Request request(Method method, const Path& path, const api::Session& session) const;
    utils::Result<Answer, SendError> send(Request request) const { return agent_.send(std::move(request)); }
    api::Outcome<void> no_result(Request request) const;
    template <typename Outcome>
    api::Outcome<Outcome> dismissal(const api::Session& session, const Path& path) const;

    std::string base_url_;
    Agent agent_;
};

}  // namespace client_core::sync::http
