// The push passes: notes, AI-note edits and placements of meetings the Core API holds, and the sending
// and settling of one meeting's end.
#include "sync/worker/shared.hpp"

#include <feature/overloaded.hpp>

namespace client_core::sync::worker {

namespace {

using Kind = CoreApiError::Kind;

// The answer of a notes or AI-note send that needs no more than the version it was stored on.
void notes_taken(Shared& shared, const meetings::NotesToSend& item, std::int64_t version) {
    (void)shared.store->notes_sent(item.id, item.notes_updated_at_ms, item.notes_version, version);
}

void edit_taken(Shared& shared, const meetings::EnhancedEditToSend& edit, std::int64_t version) {
    (void)shared.store->enhanced_edit_sent(edit.id, edit.updated_at_ms, edit.version, version);
}

// Whether a meeting the Core API no longer shows here may be deleted: its capture has stopped and nothing
// of it is still to be sent (audio, transcript lines, notes, an AI-note edit). A store that cannot tell
// keeps the meeting.
bool nothing_left_to_send(Shared& shared, const std::string& meeting_id) {
    auto stopped = shared.store->is_stopped(meeting_id);
    if (!stopped || !*stopped) return false;
    if (end_must_wait(shared, meeting_id)) return false;

    auto waiting = shared.store->has_notes_or_edit_to_send(meeting_id);
    return waiting && !*waiting;
}

// Sends one meeting's notes and settles the answer; an error only when the pass is to stop.
StepResult push_note(Shared& shared, const Session& session, const meetings::NotesToSend& item) {
    if (shared.given_up(Table::Notes, item.id)) return {};

    const api::NotesEdit edit{item.title, item.notes, item.notes_version};
    auto sent = shared.checked_call(
        session, [&](const CoreApi& api, const Session& s) { return api.put_notes(s, item.id, edit); });
    if (!sent) {
        const CoreApiError& error = sent.error();
        if (error.kind() == Kind::SessionChanged) return utils::Err{error};
        logging::warn(kLogTarget, "could not send notes", {{"meeting_id", item.id}, {"error", api::debug_text(error)}});
        shared.record_failure(Table::Notes, "meeting", item.id);
        if (hands_up_server_errors(error)) return utils::Err{error};
        return {};
    }

    if (const auto* done = std::get_if<api::NotesSent>(&*sent)) {
        logging::debug(kLogTarget, "notes sent", {{"meeting_id", item.id}, {"version", done->notes_version}});
        notes_taken(shared, item, done->notes_version);
        return {};
    }

    const meetings::NotesCopy& copy = feature::getOfTwo<api::NotesStored>(*sent).notes;
    if (copy.title == item.title && copy.notes == item.notes) {
        notes_taken(shared, item, copy.notes_version);
        return {};
    }
    auto replaced = shared.store->replace_notes_from_core(item.id, item.notes_updated_at_ms, copy);
    if (replaced && *replaced) {
        logging::info(kLogTarget, "notes conflicted; the core api's version replaced the local edit",
                      {{"meeting_id", item.id}});
        shared.listener->notes_conflicted(item.id, copy.last_edited_by, copy.last_edited_by_name);
    }
    return {};
}

// Sends what `read` lists a page at a time, each item with `send`: a long backlog is never held whole. A
// list that cannot be read ends the pass quietly; an error of `send` ends it with the error.
template <typename Read, typename Send>
StepResult send_by_pages(Read&& read, Send&& send) {
    constexpr std::uint32_t kPage = 64;
    std::optional<meetings::MeetingStore::PageAfter> after;
    do {
        auto page = read(after, kPage);
        if (!page) return {};
        for (const auto& item : page->items)
            if (StepResult sent = send(item); !sent) return sent;
        after = std::move(page->next);
    } while (after);
    return {};
}

}  // namespace

StepResult push_notes(Shared& shared, const Session& session) {
    return send_by_pages(
        [&](const auto& after, std::uint32_t limit) { return shared.store->pending_notes(after, limit); },
        [&](const meetings::NotesToSend& item) { return push_note(shared, session, item); });
}

StepResult push_enhanced_edits(Shared& shared, const Session& session) {
    return send_by_pages(
        [&](const auto& after, std::uint32_t limit) { return shared.store->pending_enhanced_edits(after, limit); },
        [&](const meetings::EnhancedEditToSend& edit) -> StepResult {
            if (shared.given_up(Table::EnhancedEdits, edit.id)) return {};
            return push_enhanced_edit(shared, session, edit);
        });
}

StepResult push_enhanced_edit(Shared& shared, const Session& session,
                              const meetings::EnhancedEditToSend& edit) {
    const api::EnhancedNoteEdit body{edit.body, edit.version};
    auto sent = shared.checked_call(
        session, [&](const CoreApi& api, const Session& s) { return api.put_enhanced(s, edit.id, body); });
    if (!sent) {
        const CoreApiError& error = sent.error();
        if (error.kind() == Kind::SessionChanged) return utils::Err{error};
        logging::warn(kLogTarget, "could not send the enhanced edit",
                      {{"meeting_id", edit.id}, {"error", api::debug_text(error)}});
        shared.record_failure(Table::EnhancedEdits, "meeting", edit.id);
        if (hands_up_server_errors(error)) return utils::Err{error};
        return {};
    }

    return std::visit(
        feature::Overloaded{
            [&](const api::EnhancedSaved& saved) -> StepResult {
                logging::debug(kLogTarget, "enhanced edit sent",
                               {{"meeting_id", edit.id}, {"version", saved.body_version}});
                edit_taken(shared, edit, saved.body_version);
                return {};
            },
            [&](const api::EnhancedNotReady&) -> StepResult {
                logging::debug(kLogTarget, "enhanced note not ready for the edit", {{"meeting_id", edit.id}});
                return {};
            },
            [&](const api::EnhancedStored& copy) -> StepResult {
                if (copy.body == edit.body) {
                    edit_taken(shared, edit, copy.body_version);
                    return {};
                }
                auto replaced = shared.store->replace_enhanced_from_core(edit.id, edit.updated_at_ms,
                                                                         copy.body, copy.body_version);
                if (replaced && *replaced) {
                    logging::info(kLogTarget, "enhanced edit conflicted; the core api's version replaced it",
                                  {{"meeting_id", edit.id}});
                    shared.listener->enhanced_conflicted(edit.id, copy.last_edited_by,
                                                         copy.last_edited_by_name);
                }
                return {};
            },
        },
        *sent);
}

StepResult push_placements(Shared& shared, const Session& session) {
    auto pending = shared.store->pending_placements();
    if (!pending) return {};

    std::vector<std::string> changed;
    StepResult result;
    for (const meetings::PlacementToSend& item : *pending) {
        const meetings::Placement& sent = item.placement;
        const api::Placement placement{sent.team_id, sent.folder_id};
        auto placed = shared.checked_call(
            session, [&](const CoreApi& api, const Session& s) { return api.place(s, item.id, placement); });

        if (placed) {
            if (const auto& answered = *placed) {
                const meetings::Placement kept{answered->team_id, answered->folder_id};
                auto settled = shared.store->placement_sent(item.id, sent, kept);
                if (settled && *settled) changed.push_back(item.id);
            } else if (nothing_left_to_send(shared, item.id)) {
                // The Core API no longer files the meeting for this person.
                if (shared.store->delete_meeting(item.id)) changed.push_back(item.id);
            } else {
                (void)shared.store->placement_sent(item.id, sent, std::nullopt);
            }
            continue;
        }

        const CoreApiError& error = placed.error();
        if (error.kind() == Kind::SessionChanged) return utils::Err{error};
        const std::uint16_t status = error.status();
        if (error.kind() == Kind::Rejected && (status == 400 || status == 403 || status == 404)) {
            logging::warn(kLogTarget, "placement refused; the next pull restores it",
                          {{"meeting_id", item.id}, {"status", status}});
            (void)shared.store->placement_sent(item.id, sent, std::nullopt);
            continue;
        }

        logging::warn(kLogTarget, "could not send a placement",
                      {{"meeting_id", item.id}, {"error", api::debug_text(error)}});
        shared.record_failure(Table::Placements, "meeting", item.id);
        if (shared.given_up(Table::Placements, item.id)) {
            // Settled as sent: the next pull brings back the Core API's placement, and a later local one
            // starts counting afresh.
            shared.placements_table.remove(item.id);
            (void)shared.store->placement_sent(item.id, sent, std::nullopt);
        }
        if (hands_up_server_errors(error)) {
            result = utils::Err{error};
            break;
        }
    }
    report_meetings_changed(shared, changed);
    return result;
}

bool end_must_wait(Shared& shared, const std::string& meeting_id) {
    if (shared.intake->holds(meeting_id)) return true;
    if (shared.live->holds(meeting_id)) return true;
    auto spooled = shared.store->has_spooled_audio(meeting_id);
    if (!spooled || *spooled) return true;
    auto unsent = shared.store->has_unsent_lines(meeting_id);
    return !unsent || *unsent;
}

StepResult send_end(Shared& shared, const Session& session, const std::string& meeting_id,
                    std::int64_t ended_at_ms, std::int64_t duration_ms,
                    const std::optional<meetings::MeetingRecord>& meeting) {
    StepResult ended = shared.checked_call(session, [&](const CoreApi& api, const Session& s) {
        return api.end(s, meeting_id, ended_at_ms, duration_ms);
    });
    if (ended || !meeting) return ended;

    const CoreApiError& error = ended.error();
    const bool whole_meeting = error.kind() == Kind::Unreachable || error.kind() == Kind::Conflict ||
                               (error.kind() == Kind::Rejected && error.status() == 404);
    if (!whole_meeting) return ended;

    const api::MeetingTimes times = meeting_times(*meeting);
    const std::optional<std::string> team =
        meeting->team_id.empty() ? std::nullopt : std::optional<std::string>(meeting->team_id);
    return shared.checked_call(session, [&](const CoreApi& api, const Session& s) {
        return api.put_ended(s, meeting_id, times, team);
    });
}

bool settle_end(Shared& shared, const meetings::MeetingRecord& meeting, const StepResult& result) {
    if (result) {
        logging::info(kLogTarget, "meeting synced", {{"meeting_id", meeting.id}});
        shared.live->reopen_meeting(meeting.id);
        auto marked = shared.store->end_sent(meeting, meetings::EndOutcome::Synced);
        return marked && *marked;
    }

    const CoreApiError& error = result.error();
    switch (error.kind()) {
        case Kind::Conflict:
            logging::warn(kLogTarget, "meeting end conflicted on the core api", {{"meeting_id", meeting.id}});
            shared.live->reopen_meeting(meeting.id);
            (void)shared.store->end_sent(meeting, meetings::EndOutcome::Conflict);
            break;
        case Kind::Unreachable:
        case Kind::Rejected:
            logging::warn(kLogTarget, "could not send a meeting's end",
                          {{"meeting_id", meeting.id}, {"error", api::debug_text(error)}});
            (void)shared.store->count_sync_attempt(meeting.id);
            break;
        case Kind::Unauthorized:
        case Kind::SessionChanged:
            break;
    }
    return false;
}

}  // namespace client_core::sync::worker
