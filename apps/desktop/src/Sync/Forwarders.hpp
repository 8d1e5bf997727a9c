// The application's three listeners of the core's callbacks. Each logs in "sync", converts and yields; none
// waits for a consumer or takes a lock the main thread holds, since statusChanged arrives under the core's
// status lock.
#pragma once

#include "CoreListeners.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/SyncValues.hpp"

#include <feature/async_stream.hpp>
#include <feature/locked.hpp>

#include <QUuid>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Eleven single-consumer streams, one per kind of change, made with the forwarder and never ended by it.
class StatusForwarder final : public client_core::RemoteStatusListener {
  public:
    template <class T>
    using Stream = std::shared_ptr<feature::AsyncStream<T>>;

    StatusForwarder();

    const Stream<client_core::RemoteStatus> statuses;
    const Stream<std::vector<QUuid>> meetings;
    const Stream<QUuid> replaced;
    const Stream<QUuid> enhanced;
    const Stream<QUuid> retitled;
    const Stream<Signal> folders;
    const Stream<QUuid> notes;
    const Stream<NotesConflict> conflicts;
    const Stream<EnhancedConflict> enhancedConflicts;
    const Stream<std::vector<QUuid>> reminders;
    const Stream<PullRefusal> refusals;

    void statusChanged(client_core::RemoteStatus status) override;
    void meetingsChanged(const std::vector<std::string>& ids) override;
    void notesConflicted(const std::string& meetingId, const std::optional<std::string>& editorId,
                         const std::optional<std::string>& editorName) override;
    void enhancedConflicted(const std::string& meetingId, const std::optional<std::string>& editorId,
                            const std::optional<std::string>& editorName) override;
    void transcriptReplaced(const std::string& meetingId) override;
    void enhancedNotesChanged(const std::string& meetingId) override;
    void meetingRetitled(const std::string& meetingId) override;
    void foldersChanged() override;
    void remindersChanged(const std::vector<std::string>& suggestedMeetingIds) override;
    void pullRefused(client_core::PulledList list, bool refused) override;
    void storeFull(bool full) override;

  private:
    template <class T>
    struct Pair {
        Stream<T> stream;
        typename feature::AsyncStream<T>::Continuation continuation;
    };
    template <class T>
    static Pair<T> make();

    StatusForwarder(Pair<client_core::RemoteStatus> statuses, Pair<std::vector<QUuid>> meetings,
                    Pair<QUuid> replaced, Pair<QUuid> enhanced, Pair<QUuid> retitled, Pair<Signal> folders,
                    Pair<QUuid> notes, Pair<NotesConflict> conflicts,
                    Pair<EnhancedConflict> enhancedConflicts, Pair<std::vector<QUuid>> reminders,
                    Pair<PullRefusal> refusals);

    const feature::AsyncStream<client_core::RemoteStatus>::Continuation statusContinuation_;
    const feature::AsyncStream<std::vector<QUuid>>::Continuation meetingsContinuation_;
    const feature::AsyncStream<QUuid>::Continuation replacedContinuation_;
    const feature::AsyncStream<QUuid>::Continuation enhancedContinuation_;
    const feature::AsyncStream<QUuid>::Continuation retitledContinuation_;
    const feature::AsyncStream<Signal>::Continuation foldersContinuation_;
    const feature::AsyncStream<QUuid>::Continuation notesContinuation_;
    const feature::AsyncStream<NotesConflict>::Continuation conflictsContinuation_;
    const feature::AsyncStream<EnhancedConflict>::Continuation enhancedConflictsContinuation_;
    const feature::AsyncStream<std::vector<QUuid>>::Continuation remindersContinuation_;
    const feature::AsyncStream<PullRefusal>::Continuation refusalsContinuation_;
};

// Every line to every subscriber, each with a stream of its own.
class TranscriptForwarder final : public client_core::TranscriptListener {
  public:
    TranscriptForwarder();
    feature::AsyncStream<TranscriptEntry> subscribe();
    void line(const client_core::TranscriptLine& line) override;
    std::size_t subscribers() const;

  private:
    using Map = std::map<QUuid, feature::AsyncStream<TranscriptEntry>::Continuation>;
    std::shared_ptr<feature::Locked<Map>> continuations_;
};

// Every live status to every subscriber; a new subscriber first hears the meetings that are down.
class LiveStatusForwarder final : public client_core::LiveStatusListener {
  public:
    LiveStatusForwarder();
    feature::AsyncStream<LiveStatusEntry> subscribe();
    void liveStatus(const std::string& meetingId, client_core::LiveStatus status) override;
    std::size_t subscribers() const;

  private:
    struct State {
        std::map<QUuid, feature::AsyncStream<LiveStatusEntry>::Continuation> continuations;
        std::set<std::string> down;
    };
    std::shared_ptr<feature::Locked<State>> state_;
};
