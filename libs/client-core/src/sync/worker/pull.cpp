// The pull passes: the meeting list with the restore of this person's own meetings and the merge into
// the store, closed transcripts and AI notes of meetings that ended lately; and the write-backs of
// transcripts, resumption marks, AI notes and AI titles that the event followers and operations share.
#include "sync/worker/shared.hpp"

#include "pcm.hpp"
#include "utils/ids.hpp"

#include <malloc.h>

#include <algorithm>

namespace client_core::sync::worker {

namespace {

using Kind = CoreApiError::Kind;

// Closed transcripts and AI notes are fetched for this long after a meeting's end.
constexpr std::int64_t kFetchWindowMs = 86'400'000;

std::int64_t now_ms(const Shared& shared) {
    return std::max<std::int64_t>(shared.timing.wall_clock(), 0);
}

std::string_view state_text(meetings::EnhancedState state) {
    return feature::name(state);
}

meetings::PulledMeeting pulled(api::RemoteMeeting m) {
    meetings::PulledMeeting out;
    out.meeting_id = std::move(m.meeting_id);
    out.title = std::move(m.title);
    out.notes = std::move(m.notes);
    out.started_at_ms = m.started_at_ms;
    out.ended_at_ms = m.ended_at_ms;
    out.duration_ms = m.duration_ms;
    out.team_id = std::move(m.team_id);
    out.folder_id = std::move(m.folder_id);
    out.notes_version = m.notes_version;
    out.recorded_by = std::move(m.recorded_by);
    out.last_edited_by = std::move(m.last_edited_by);
    out.last_edited_by_name = std::move(m.last_edited_by_name);
    return out;
}

void skip_restore(Shared& shared, const std::string& meeting_id) {
    std::lock_guard lock(shared.skipped_restores_mutex);
    shared.skipped_restores.insert(meeting_id);
}

void append_new(std::vector<std::string>& ids, const std::vector<std::string>& more) {
    for (const auto& id : more)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// A large account's restore is reported while it runs, a batch at a time: each full batch is logged and told
// to the listener, so the page shows the meetings as they are stored. What is left at the end goes out with
// the list's merge.
class RestoredBatches {
  public:
    static constexpr std::size_t kSize = 100;
    static constexpr std::chrono::milliseconds kTime{500};

    explicit RestoredBatches(Shared& shared) : shared_(shared) {}

    void add(const std::string& meeting_id) {
        const auto now = shared_.timing.clock->now();
        if (pending_.empty()) opened_ = now;
        pending_.push_back(meeting_id);
        if (pending_.size() >= kSize || now - opened_ >= kTime) report_meetings_changed(shared_, take());
    }

    // The meetings restored since the last batch went out, logged as one batch.
    std::vector<std::string> take() {
        std::vector<std::string> batch = std::move(pending_);
        pending_.clear();
        if (!batch.empty()) {
            logging::info(kLogTarget, "meetings restored",
                          {{"meetings", batch.size()}, {"first", batch.front()}, {"last", batch.back()}});
        }
        return batch;
    }

  private:
    Shared& shared_;
    std::vector<std::string> pending_;
    utils::SteadyClock::time_point opened_{};
};

// A list's answer of many megabytes leaves its freed blocks in the allocator: they go back to the system
// when the pull ends, taken or refused, rather than stay held for the rest of the run.
class GiveBackAfterLargeAnswer {
  public:
    static constexpr std::size_t kLarge = 4 * 1024 * 1024;
    ~GiveBackAfterLargeAnswer() {
        if (large) malloc_trim(0);
    }
    bool large = false;
};

}  // namespace

StepResult pull_meetings(Shared& shared, const Session& session, bool folders_pulled) {
    GiveBackAfterLargeAnswer give_back;  // first: it runs after everything the pull held is freed
    meetings::MeetingStore& store = *shared.store;
    auto person = store.account_person_id();
    if (!person || !*person) return {};
    auto synced_stopped = store.synced_stopped_ids();
    if (!synced_stopped) return {};
    // Local deletions up to here are settled by this pull's merge; later ones stay remembered.
    auto generation = store.delete_generation();
    if (!generation) return {};
    auto local = store.local_meeting_uuids();
    if (!local) return {};
    // A store that held nothing hears of the pass's end even when nothing came: the page stops waiting.
    const bool was_empty = local->empty();
    std::set<std::string> skipped;
    {
        std::lock_guard lock(shared.skipped_restores_mutex);
        skipped = shared.skipped_restores;
    }

    // The list is merged a part at a time as it arrives, and the person's own meetings that the store
    // lacks are restored with each part, so that what is held is one part, never the whole answer. The
    // parts are taken on this thread inside its Work scope; a teardown or a session change stops the
    // reading, and so does a restore that meets an error about the server or the store's account.
    meetings::MeetingListMerge merge =
        store.begin_meeting_list(*person, std::move(*synced_stopped), folders_pulled);
    std::vector<std::string> changed;
    std::size_t added = 0, altered = 0;  // by the merge, over every part
    std::optional<meetings::MeetingStoreError> merge_failed;
    RestoredBatches restored(shared);
    bool store_full = false;
    std::optional<CoreApiError> restore_stopped;  // the error a restore hands up
    bool account_changed = false;
    const auto restore = [&](std::vector<meetings::PulledMeeting>& to_restore) {
        for (const meetings::PulledMeeting& meeting : to_restore) {
            if (store_full) return true;
            auto transcript = shared.checked_call(session, [&](const CoreApi& api, const Session& s) {
                return api.transcript(s, meeting.meeting_id);
            });
            if (!transcript) {
                const CoreApiError& error = transcript.error();
                if (hands_up_server_errors_and_session_changes(error)) {
                    restore_stopped = error;
                    return false;
                }
                logging::warn(kLogTarget, "skipped restoring a meeting",
                              {{"meeting_id", meeting.meeting_id}, {"error", api::debug_text(error)}});
                skip_restore(shared, meeting.meeting_id);
                continue;
            }
            auto stored =
                store.restore_meeting(meeting, stored_lines(transcript->lines), transcript->closed, *person);
            if (!stored) {
                // A full disk leaves the meeting for the next cycle, once there is room; any other failure
                // skips it until the next session.
                store_full = stored.error().kind == meetings::MeetingStoreError::Kind::DiskFull;
                logging::warn(kLogTarget, "could not store a restored meeting",
                              {{"meeting_id", meeting.meeting_id}, {"error", stored.error().display()}});
                if (!store_full) skip_restore(shared, meeting.meeting_id);
                continue;
            }
            if (!*stored) {
                // Not restored: fine while the store still belongs to the same person.
                auto again = store.account_person_id();
                if (again && *again == *person) continue;
                account_changed = true;
                return false;
            }
            store_resumptions(shared, meeting.meeting_id, transcript->resumptions);
            restored.add(meeting.meeting_id);
        }
        return true;
    };
    const auto take = [&](std::vector<api::RemoteMeeting>& part) {
        Shared::Work work(shared);
        if (!shared.holds_session(session)) return false;
        std::vector<meetings::PulledMeeting> others;
        std::vector<meetings::PulledMeeting> to_restore;
        others.reserve(part.size());
        for (api::RemoteMeeting& meeting : part) {
            const auto& recorder = meeting.recorded_by.person_id;
            const auto uuid = utils::ids::parse_uuid(meeting.meeting_id);
            const bool own = recorder && *recorder == **person && uuid && !local->contains(*uuid) &&
                             !skipped.contains(meeting.meeting_id);
            if (own) {
                if (auto deleted = store.deleted_locally(meeting.meeting_id); !deleted || !*deleted)
                    to_restore.push_back(pulled(std::move(meeting)));
            } else {
                others.push_back(pulled(std::move(meeting)));
            }
        }
        part.clear();
        if (!merge_failed) {
            if (auto merged = merge.add(others); !merged) {
                logging::warn(kLogTarget, "could not store the listed meetings",
                              {{"error", merged.error().display()}});
                merge_failed = merged.error();
                if (merged.error().kind == meetings::MeetingStoreError::Kind::DiskFull) store_full = true;
            }
            meetings::MeetingListChanges done = merge.take_changes();
            added += done.inserted.size();
            altered += done.changed.size();
            append_new(changed, done.inserted);
            append_new(changed, done.changed);
            report_meetings_changed(shared, changed);
            changed.clear();
        }
        others.clear();
        others.shrink_to_fit();
        return restore(to_restore);
    };
    auto listing = shared.checked_call(session, [&](const CoreApi& api, const Session& s) {
        return api.list_meetings_in_parts(s, meetings::MeetingListMerge::kMergeBatch, take);
    });
    // A refused answer may have been large before it was refused.
    give_back.large =
        !listing || listing->bytes >= GiveBackAfterLargeAnswer::kLarge || listing->oversized > 0;
    // A list that did not come to its end tells what its parts restored, and a full disk, but not that
    // everything was stored; after a session's or an account's change nothing of this pull is told.
    if (account_changed) return {};
    if (restore_stopped) {
        if (restore_stopped->kind() != Kind::SessionChanged) {
            report_meetings_changed(shared, restored.take());
            if (store_full) tell_store_full(shared, true);
        }
        return utils::Err{*restore_stopped};
    }
    if (!listing) {
        const CoreApiError& error = listing.error();
        if (error.kind() != Kind::SessionChanged) {
            report_meetings_changed(shared, restored.take());
            if (store_full) tell_store_full(shared, true);
        }
        if (hands_up_server_errors_and_session_changes(error)) return utils::Err{error};
        logging::warn(kLogTarget, "could not list meetings", {{"error", api::debug_text(error)}});
        shared.list_answered(PulledList::Meetings, &error);
        tell_pull_refused(shared, PulledList::Meetings, true, was_empty);
        return {};
    }
    const api::ListedMeetings& listed = *listing;
    logging::debug(kLogTarget, "meetings listed",
                   {{"meetings", listed.meetings}, {"oversized", listed.oversized}});
    if (listed.oversized > 0) {
        // The rest of the list is taken; the list as a whole still counts as refused, and removes nothing.
        logging::warn(kLogTarget, "left out listed meetings over the bound of one record",
                      {{"meetings", listed.oversized}});
        const CoreApiError refused = CoreApiError::rejected(200);
        shared.list_answered(PulledList::Meetings, &refused);
        tell_pull_refused(shared, PulledList::Meetings, true, true);
    } else {
        shared.list_answered(PulledList::Meetings, nullptr);
        tell_pull_refused(shared, PulledList::Meetings, false);
    }
    changed = restored.take();
    tell_store_full(shared, store_full);

    // Only a list that came whole, every record taken and stored, removes what it no longer names.
    if (merge_failed) {
        report_meetings_changed(shared, changed);
        return {};
    }
    if (listed.oversized == 0) {
        if (auto finished = merge.finish(); !finished) {
            logging::warn(kLogTarget, "could not store the listed meetings",
                          {{"error", finished.error().display()}});
            report_meetings_changed(shared, changed);
            return {};
        }
        (void)store.forget_deletions_through(*generation);
    }
    meetings::MeetingListChanges merged = merge.take_changes();
    logging::debug(kLogTarget, "meetings reconciled",
                   {{"added", added + merged.inserted.size()},
                    {"changed", altered + merged.changed.size()},
                    {"removed", merged.removed.size()}});
    append_new(changed, merged.inserted);
    append_new(changed, merged.changed);
    append_new(changed, merged.removed);
    if (changed.empty() && was_empty && !store_full && added == 0) {
        shared.listener->meetings_changed({});
    } else {
        report_meetings_changed(shared, changed);
    }
    return {};
}

StepResult fetch_closed_transcripts(Shared& shared, const Session& session) {
    auto candidates = shared.store->transcripts_to_fetch(now_ms(shared) - kFetchWindowMs);
    if (!candidates) return {};

    for (const std::string& id : *candidates) {
        auto transcript = shared.checked_call(
            session, [&](const CoreApi& api, const Session& s) { return api.transcript(s, id); });
        if (!transcript) {
            const CoreApiError& error = transcript.error();
            if (hands_up_server_errors_and_session_changes(error)) return utils::Err{error};
            logging::warn(kLogTarget, "could not fetch the closed transcript",
                          {{"meeting_id", id}, {"error", api::debug_text(error)}});
            continue;
        }
        if (transcript->closed) {
            store_transcript(shared, id, *transcript);
        } else {
            logging::debug(kLogTarget, "transcript not closed yet", {{"meeting_id", id}});
        }
    }
    return {};
}

StepResult fetch_enhanced_notes(Shared& shared, const Session& session) {
    auto candidates = shared.store->enhanced_notes_to_fetch(now_ms(shared) - kFetchWindowMs);
    if (!candidates) return {};

    for (const std::string& id : *candidates) {
        if (shared.given_up(Table::EnhancedFetch, id)) continue;
        auto note = shared.checked_call(
            session, [&](const CoreApi& api, const Session& s) { return api.enhanced_notes(s, id); });
        if (!note) {
            const CoreApiError& error = note.error();
            if (hands_up_server_errors_and_session_changes(error)) return utils::Err{error};
            logging::warn(kLogTarget, "could not fetch enhanced notes",
                          {{"meeting_id", id}, {"error", api::debug_text(error)}});
            shared.record_failure(Table::EnhancedFetch, "meeting", id);
            continue;
        }
        apply_enhanced_note(shared, id, *note);
    }
    return {};
}

void store_transcript(Shared& shared, const std::string& meeting_id,
                      const api::RemoteTranscript& transcript) {
    store_resumptions(shared, meeting_id, transcript.resumptions);
    const std::vector<live::StoredTranscriptLine> lines = stored_lines(transcript.lines);
    logging::debug(kLogTarget, "transcript read",
                   {{"meeting_id", meeting_id}, {"closed", transcript.closed}, {"lines", lines.size()}});

    auto changed = transcript.closed ? shared.store->store_final_transcript(meeting_id, lines)
                                     : shared.store->store_closed_lines(meeting_id, lines);
    if (!changed) {
        logging::warn(kLogTarget, "could not store a transcript",
                      {{"meeting_id", meeting_id}, {"closed", transcript.closed}});
        return;
    }
    if (!*changed) return;
    logging::info(kLogTarget, "transcript replaced",
                  {{"meeting_id", meeting_id}, {"closed", transcript.closed}});
    shared.listener->transcript_replaced(meeting_id);
}

void store_resumptions(Shared& shared, const std::string& meeting_id,
                       const std::vector<meetings::ResumptionMark>& marks) {
    if (!shared.store->add_resumption(meeting_id, marks))
        logging::warn(kLogTarget, "could not store the resumptions", {{"meeting_id", meeting_id}});
}

void apply_enhanced_note(Shared& shared, const std::string& meeting_id, const meetings::EnhancedNote& note,
                         bool retried) {
    auto stored = shared.store->store_enhanced_note(meeting_id, note, now_ms(shared), retried);
    const bool titled = take_ai_title(shared, meeting_id, note);
    if (titled || (stored && *stored != meetings::EnhancedOutcome::Unchanged)) {
        if (!retried)
            logging::info(kLogTarget, "enhanced notes changed",
                          {{"meeting_id", meeting_id}, {"state", state_text(note.state)}});
        shared.listener->enhanced_notes_changed(meeting_id);
    } else if (!stored && !retried) {
        logging::warn(kLogTarget, "could not store enhanced notes", {{"meeting_id", meeting_id}});
    }
}

bool take_ai_title(Shared& shared, const std::string& meeting_id, const meetings::EnhancedNote& note) {
    if (!note.title || protocol::pcm::trim_white_space(*note.title).empty()) return false;
    auto taken = shared.store->adopt_ai_title(meeting_id, shared.untitled_title, *note.title);
    if (!taken || !*taken) return false;
    logging::info(kLogTarget, "meeting took the ai title", {{"meeting_id", meeting_id}});
    shared.wake();
    shared.listener->meeting_retitled(meeting_id);
    return true;
}

void report_meetings_changed(Shared& shared, const std::vector<std::string>& ids) {
    if (!ids.empty()) shared.listener->meetings_changed(ids);
}

std::vector<live::StoredTranscriptLine> stored_lines(const std::vector<api::RemoteLine>& lines) {
    std::vector<live::StoredTranscriptLine> out;
    out.reserve(lines.size());
    for (const api::RemoteLine& line : lines) {
        live::StoredTranscriptLine stored;
        stored.channel =
            line.channel == meetings::AudioChannel::Mic ? live::Channel::Mic : live::Channel::System;
        stored.line_seq = line.line_seq;
        stored.start_sample = line.start_sample;
        stored.end_sample = line.end_sample;
        stored.text = line.text;
        stored.confidence = line.confidence;
        stored.language = line.language;
        out.push_back(std::move(stored));
    }
    return out;
}

}  // namespace client_core::sync::worker
