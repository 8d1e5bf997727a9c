// Cycle steps run by the loop itself: the folders pull, opening the meetings begun here on the Core API,
// and walking the stopped meetings whose end can be sent.
#include "sync/worker/shared.hpp"

namespace client_core::sync::worker {

api::MeetingTimes meeting_times(const meetings::MeetingRecord& meeting) {
    api::MeetingTimes times;
    if (meeting.ended_at && meeting.duration)
        times.ended =
            api::MeetingTimes::Ended{ms_since_epoch(*meeting.ended_at), duration_ms(*meeting.duration)};
    times.started_at_ms = ms_since_epoch(meeting.started_at);
    times.utc_offset_minutes = meeting.utc_offset_minutes;
    return times;
}

std::optional<CycleOutcome> pull_folders(Shared& shared, const Session& session, bool& folders_pulled) {
    folders_pulled = false;
    auto generation = shared.store->folder_edit_generation();
    if (!generation) return std::nullopt;

    auto folders =
        shared.checked_call(session, [](const CoreApi& api, const Session& s) { return api.folders(s); });
    if (!folders) {
        if (auto end = ends_cycle(folders.error())) return end;
        logging::warn(kLogTarget, "could not pull folders", {{"error", api::debug_text(folders.error())}});
        shared.list_answered(PulledList::Folders, &folders.error());
        tell_pull_refused(shared, PulledList::Folders, true);
        return std::nullopt;
    }
    shared.list_answered(PulledList::Folders, nullptr);
    tell_pull_refused(shared, PulledList::Folders, false);

    auto replaced = shared.store->replace_folders_since(*folders, *generation);
    if (!replaced) return std::nullopt;
    folders_pulled = true;
    if (!replaced->has_value()) return std::nullopt;

    const std::vector<std::string>& unfiled = **replaced;
    logging::debug(kLogTarget, "folders changed", {{"unfiled", static_cast<std::uint64_t>(unfiled.size())}});
    if (shared.listener) {
        shared.listener->folders_changed();
        if (!unfiled.empty()) shared.listener->meetings_changed(unfiled);
    }
    return std::nullopt;
}

std::optional<CycleOutcome> open_meetings(Shared& shared, const Session& session) {
    auto to_open = shared.store->meetings_to_open();
    if (!to_open) return std::nullopt;

    for (const meetings::MeetingToOpen& meeting : *to_open) {
        if (shared.given_up(Table::Meetings, meeting.id)) continue;

        std::optional<std::int16_t> offset;
        if (auto read = shared.store->utc_offset(meeting.id); read) {
            offset = *read;
        } else {
            logging::warn(kLogTarget, "could not read the meeting's UTC offset",
                          {{"meeting_id", meeting.id}, {"error", read.error().display()}});
        }

        const std::int64_t started_at_ms = ms_since_epoch(meeting.started_at);
        auto started = shared.checked_call(session, [&](const CoreApi& api, const Session& s) {
            return api.start(s, meeting.id, started_at_ms, meeting.team_id, offset);
        });
        if (started) {
            (void)shared.store->mark_remote_open(meeting.id);
            shared.uploader->wake();
            continue;
        }

        const CoreApiError& error = started.error();
        switch (error.kind()) {
            case CoreApiError::Kind::Conflict:
                logging::warn(kLogTarget, "meeting start conflicted on the core api",
                              {{"meeting_id", meeting.id}});
                (void)shared.store->mark_start_conflicted(meeting.id);
                break;
            case CoreApiError::Kind::Rejected:
            case CoreApiError::Kind::Unreachable:
                logging::warn(kLogTarget, "could not open a meeting remotely",
                              {{"meeting_id", meeting.id}, {"error", api::debug_text(error)}});
                shared.record_failure(Table::Meetings, "meeting", meeting.id);
                (void)shared.store->count_sync_attempt(meeting.id);
                break;
            case CoreApiError::Kind::Unauthorized:
            case CoreApiError::Kind::SessionChanged:
                break;
        }
        if (auto end = ends_cycle(error)) return end;
    }
    return std::nullopt;
}

std::variant<std::uint64_t, CycleOutcome> end_meetings(Shared& shared, const Session& session) {
    // A page at a time: a long backlog of ends is never held whole, notes and all.
    constexpr std::uint32_t kPage = 64;
    std::optional<meetings::MeetingStore::PageAfter> after;
    std::uint64_t synced = 0;
    for (;;) {
        auto to_end = shared.store->ends_to_send(after, kPage);
        if (!to_end) {
            // Without the list nothing of this cycle's ends is known to be sent: not a synced cycle.
            logging::error(kLogTarget, "could not list the meetings to end",
                           {{"error", to_end.error().display()}});
            return CycleOutcome::unavailable();
        }
        for (const meetings::MeetingRecord& meeting : *to_end) {
            if (shared.given_up(Table::Meetings, meeting.id)) continue;
            if (end_must_wait(shared, meeting.id)) continue;
            const api::MeetingTimes times = meeting_times(meeting);
            if (!times.ended) continue;

            StepResult sent = send_end(shared, session, meeting.id, times.ended->ended_at_ms,
                                       times.ended->duration_ms, meeting);
            if (settle_end(shared, meeting, sent)) ++synced;
            if (sent) continue;

            const CoreApiError& error = sent.error();
            if (error.kind() == CoreApiError::Kind::Rejected ||
                error.kind() == CoreApiError::Kind::Unreachable)
                shared.record_failure(Table::Meetings, "meeting", meeting.id);
            if (auto end = ends_cycle(error)) return *end;
        }
        if (to_end->size() < kPage) return synced;
        const meetings::MeetingRecord& last = to_end->back();
        after = meetings::MeetingStore::PageAfter{meeting_times(last).started_at_ms, last.id};
    }
}

}  // namespace client_core::sync::worker
