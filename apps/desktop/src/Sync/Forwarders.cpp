#include "Sync/Forwarders.hpp"

#include "Base/Log.hpp"
#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"

namespace {

const Log::Logger& syncLog() {
    static const Log::Logger logger("sync");
    return logger;
}

// The ids that parse, in order; the dropped ones counted in an error line, the kept ones in a debug line.
std::vector<QUuid> parsedIds(const std::vector<std::string>& ids, const char* droppedLine,
                             const char* keptLine) {
    std::vector<QUuid> kept;
    kept.reserve(ids.size());
    for (const auto& text : ids) {
        if (auto id = Identifiers::parse(text)) kept.push_back(*id);
    }
    const std::size_t dropped = ids.size() - kept.size();
    if (dropped > 0) syncLog().error(droppedLine, Log::pub(dropped));
    syncLog().debug(keptLine, Log::pub(kept.size()));
    return kept;
}

std::optional<std::string> normalized(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Texts::nfc(*text);
}

}  // namespace

template <class T>
StatusForwarder::Pair<T> StatusForwarder::make() {
    auto [stream, continuation] = feature::AsyncStream<T>::make();
    return Pair<T>{std::make_shared<feature::AsyncStream<T>>(std::move(stream)), continuation};
}

StatusForwarder::StatusForwarder()
    : StatusForwarder(make<client_core::RemoteStatus>(), make<std::vector<QUuid>>(), make<QUuid>(),
                      make<QUuid>(), make<QUuid>(), make<Signal>(), make<QUuid>(), make<NotesConflict>(),
                      make<EnhancedConflict>(), make<std::vector<QUuid>>(), make<PullRefusal>()) {}

StatusForwarder::StatusForwarder(Pair<client_core::RemoteStatus> statuses, Pair<std::vector<QUuid>> meetings,
                                 Pair<QUuid> replaced, Pair<QUuid> enhanced, Pair<QUuid> retitled,
                                 Pair<Signal> folders, Pair<QUuid> notes, Pair<NotesConflict> conflicts,
                                 Pair<EnhancedConflict> enhancedConflicts, Pair<std::vector<QUuid>> reminders,
                                 Pair<PullRefusal> refusals)
    : statuses(statuses.stream),
      meetings(meetings.stream),
      replaced(replaced.stream),
      enhanced(enhanced.stream),
      retitled(retitled.stream),
      folders(folders.stream),
      notes(notes.stream),
      conflicts(conflicts.stream),
      enhancedConflicts(enhancedConflicts.stream),
      reminders(reminders.stream),
      refusals(refusals.stream),
      statusContinuation_(statuses.continuation),
      meetingsContinuation_(meetings.continuation),
      replacedContinuation_(replaced.continuation),
      enhancedContinuation_(enhanced.continuation),
      retitledContinuation_(retitled.continuation),
      foldersContinuation_(folders.continuation),
      notesContinuation_(notes.continuation),
      conflictsContinuation_(conflicts.continuation),
      enhancedConflictsContinuation_(enhancedConflicts.continuation),
      remindersContinuation_(reminders.continuation),
      refusalsContinuation_(refusals.continuation) {}

void StatusForwarder::statusChanged(client_core::RemoteStatus status) {
    syncLog().info("remote status changed: {}", Log::pub(SyncNames::of(status)));
    statusContinuation_.yield(status);
}

void StatusForwarder::meetingsChanged(const std::vector<std::string>& ids) {
    const auto kept = parsedIds(ids, "{} changed meeting ids are not UUIDs", "{} meetings changed");
    meetingsContinuation_.yield(kept);
    for (const QUuid& id : kept) notesContinuation_.yield(id);
}

void StatusForwarder::notesConflicted(const std::string& meetingId,
                                      const std::optional<std::string>& editorId,
                                      const std::optional<std::string>& editorName) {
    const auto meeting = Identifiers::parse(meetingId);
    if (!meeting) return;
    syncLog().info("notes of meeting {} conflicted with person {}", Log::pub(meetingId),
                   Log::pub(editorId.value_or("unknown")));
    conflictsContinuation_.yield(NotesConflict{
        *meeting, editorId ? Identifiers::parse(*editorId) : std::nullopt, normalized(editorName)});
}

void StatusForwarder::enhancedConflicted(const std::string& meetingId,
                                         const std::optional<std::string>& editorId,
                                         const std::optional<std::string>& editorName) {
    const auto meeting = Identifiers::parse(meetingId);
    if (!meeting) return;
    syncLog().info("enhanced note of meeting {} conflicted with person {}", Log::pub(meetingId),
                   Log::pub(editorId.value_or("unknown")));
    enhancedConflictsContinuation_.yield(EnhancedConflict{
        *meeting, editorId ? Identifiers::parse(*editorId) : std::nullopt, normalized(editorName)});
}

void StatusForwarder::transcriptReplaced(const std::string& meetingId) {
    const auto meeting = Identifiers::parse(meetingId);
    if (!meeting) return;
    syncLog().debug("transcript of meeting {} replaced", Log::pub(meetingId));
    replacedContinuation_.yield(*meeting);
}

void StatusForwarder::enhancedNotesChanged(const std::string& meetingId) {
    const auto meeting = Identifiers::parse(meetingId);
    if (!meeting) return;
    syncLog().debug("enhanced notes of meeting {} changed", Log::pub(meetingId));
    enhancedContinuation_.yield(*meeting);
}

void StatusForwarder::meetingRetitled(const std::string& meetingId) {
    const auto meeting = Identifiers::parse(meetingId);
    if (!meeting) return;
    syncLog().debug("meeting {} retitled", Log::pub(meetingId));
    retitledContinuation_.yield(*meeting);
}

void StatusForwarder::foldersChanged() {
    syncLog().debug("folders changed");
    foldersContinuation_.yield(Signal{});
}

void StatusForwarder::remindersChanged(const std::vector<std::string>& suggestedMeetingIds) {
    remindersContinuation_.yield(parsedIds(suggestedMeetingIds, "{} suggested meeting ids are not UUIDs",
                                           "reminders changed; {} meetings with new suggestions"));
}

void StatusForwarder::pullRefused(client_core::PulledList list, bool refused) {
    if (refused) {
        syncLog().error("the pull of the {} was refused", Log::pub(SyncNames::of(list)));
    } else {
        syncLog().info("the {} were pulled again", Log::pub(SyncNames::of(list)));
    }
    refusalsContinuation_.yield(PullRefusal{list, refused});
}

void StatusForwarder::storeFull(bool full) {
    if (full) {
        syncLog().error("the disk is full: what the sync pulled is not all stored");
    } else {
        syncLog().info("what the sync pulled is stored again");
    }
    refusalsContinuation_.yield(PullRefusal{client_core::PulledList::Meetings, full, true});
}

TranscriptForwarder::TranscriptForwarder() : continuations_(std::make_shared<feature::Locked<Map>>()) {}

feature::AsyncStream<TranscriptEntry> TranscriptForwarder::subscribe() {
    auto [stream, continuation] = feature::AsyncStream<TranscriptEntry>::make();
    const QUuid key = QUuid::createUuid();
    continuations_->withLock([&](Map& map) { map.emplace(key, continuation); });
    std::weak_ptr<feature::Locked<Map>> weak = continuations_;
    continuation.onTermination([weak, key] {
        if (auto map = weak.lock()) map->withLock([&](Map& m) { m.erase(key); });
    });
    return std::move(stream);
}

void TranscriptForwarder::line(const client_core::TranscriptLine& line) {
    const Map copy = continuations_->get();
    if (copy.empty()) return;
    const TranscriptEntry entry = TranscriptEntry::from(line);
    for (const auto& [key, continuation] : copy) continuation.yield(entry);
}

std::size_t TranscriptForwarder::subscribers() const {
    return continuations_->withLock([](Map& map) { return map.size(); });
}

LiveStatusForwarder::LiveStatusForwarder() : state_(std::make_shared<feature::Locked<State>>()) {}

feature::AsyncStream<LiveStatusEntry> LiveStatusForwarder::subscribe() {
    auto [stream, continuation] = feature::AsyncStream<LiveStatusEntry>::make();
    const QUuid key = QUuid::createUuid();
    state_->withLock([&](State& state) {
        for (const auto& meeting : state.down)
            continuation.yield(LiveStatusEntry{meeting, client_core::LiveStatus::Down});
        state.continuations.emplace(key, continuation);
    });
    std::weak_ptr<feature::Locked<State>> weak = state_;
    continuation.onTermination([weak, key] {
        if (auto state = weak.lock()) state->withLock([&](State& s) { s.continuations.erase(key); });
    });
    return std::move(stream);
}

void LiveStatusForwarder::liveStatus(const std::string& meetingId, client_core::LiveStatus status) {
    if (status == client_core::LiveStatus::Down) {
        syncLog().notice("live transcript of meeting {} is down", Log::pub(meetingId));
    } else {
        syncLog().info("live transcript of meeting {}: {}", Log::pub(meetingId),
                       Log::pub(SyncNames::of(status)));
    }
    state_->withLock([&](State& state) {
        if (status == client_core::LiveStatus::Down) {
            state.down.insert(meetingId);
        } else {
            state.down.erase(meetingId);
        }
        for (const auto& [key, continuation] : state.continuations) {
            continuation.yield(LiveStatusEntry{meetingId, status});
        }
    });
}

std::size_t LiveStatusForwarder::subscribers() const {
    return state_->withLock([](State& state) { return state.continuations.size(); });
}
