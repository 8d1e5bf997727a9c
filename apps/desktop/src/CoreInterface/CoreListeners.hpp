// The listener interfaces the application implements for the core's callbacks, the handle maps that give
// its objects odd handles, the callback tables the core calls through, and the wrappers of listeners that
// would live in the core (even handles; no operation of the interface hands one out).
#pragma once

#include "CoreInterface.hpp"
#include "SyncRecords.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client_core {

// ----- The interfaces (called on the core's threads, also several at once) -----

class RemoteStatusListener {
  public:
    virtual ~RemoteStatusListener() = default;
    virtual void statusChanged(RemoteStatus status) = 0;
    // Meetings were added, changed or removed by a pull or a placement the Core API answered.
    virtual void meetingsChanged(const std::vector<std::string>& ids) = 0;
    // A notes send found someone else's version, which replaced the local edit.
    virtual void notesConflicted(const std::string& meetingId, const std::optional<std::string>& editorId,
                                 const std::optional<std::string>& editorName) = 0;
    // An edit of the AI's note found someone else's version, which replaced the local edit.
    virtual void enhancedConflicted(const std::string& meetingId, const std::optional<std::string>& editorId,
                                    const std::optional<std::string>& editorName) = 0;
    // The meeting's lines changed on the Core API: a gap it filled, or the closed transcript.
    virtual void transcriptReplaced(const std::string& meetingId) = 0;
    virtual void enhancedNotesChanged(const std::string& meetingId) = 0;
    // An AI title took the place of the default one.
    virtual void meetingRetitled(const std::string& meetingId) = 0;
    // The folders the person sees changed after a cycle pulled them.
    virtual void foldersChanged() = 0;
    // A pull changed reminders or suggestions; the ids are the meetings with a suggestion that just became
    // pending.
    virtual void remindersChanged(const std::vector<std::string>& suggestedMeetingIds) = 0;
    // The Core API's answer to the pull of `list` could not be taken (true), or one was taken again (false);
    // told per list on a change.
    virtual void pullRefused(PulledList list, bool refused) = 0;
    // What the pulls brought could not all be stored for a full disk (true), or all was stored again (false).
    virtual void storeFull(bool full) = 0;
};

class TranscriptListener {
  public:
    virtual ~TranscriptListener() = default;
    virtual void line(const TranscriptLine& line) = 0;
};

class LiveStatusListener {
  public:
    virtual ~LiveStatusListener() = default;
    virtual void liveStatus(const std::string& meetingId, LiveStatus status) = 0;
};

// ----- Handle maps -----

// Odd handles from 1 in steps of 2, each naming one object (held strongly) of one interface.
template <typename T>
class CoreHandleMap {
  public:
    std::uint64_t insert(std::shared_ptr<T> object) {
        std::lock_guard lock(mutex_);
        return insertLocked(std::move(object));
    }
    std::shared_ptr<T> get(std::uint64_t handle) const {
        std::lock_guard lock(mutex_);
        auto it = map_.find(handle);
        if (it == map_.end()) throw CoreInterfaceError::of(CoreInterfaceError::Kind::unexpectedStaleHandle);
        return it->second;
    }
    // The same object under a new handle.
    std::uint64_t clone(std::uint64_t handle) {
        std::lock_guard lock(mutex_);
        auto it = map_.find(handle);
        if (it == map_.end()) throw CoreInterfaceError::of(CoreInterfaceError::Kind::unexpectedStaleHandle);
        return insertLocked(it->second);
    }
    std::shared_ptr<T> remove(std::uint64_t handle) {
        std::lock_guard lock(mutex_);
        auto it = map_.find(handle);
        if (it == map_.end()) throw CoreInterfaceError::of(CoreInterfaceError::Kind::unexpectedStaleHandle);
        std::shared_ptr<T> object = std::move(it->second);
        map_.erase(it);
        return object;
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return map_.size();
    }

  private:
    std::uint64_t insertLocked(std::shared_ptr<T> object) {
        if (currentHandle_ > UINT64_MAX - 2) fatalError("The listener handle map ran out of handles");
        const std::uint64_t handle = currentHandle_;
        currentHandle_ += 2;
        map_.emplace(handle, std::move(object));
        return handle;
    }

    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, std::shared_ptr<T>> map_;
    std::uint64_t currentHandle_ = 1;
};

// The process's map of each interface, made on first use.
CoreHandleMap<RemoteStatusListener>& remoteStatusListenerHandles();
CoreHandleMap<TranscriptListener>& transcriptListenerHandles();
CoreHandleMap<LiveStatusListener>& liveStatusListenerHandles();

// The process's callback table of each interface, made on first use and never freed.
const CoreRemoteStatusListenerTable& remoteStatusListenerTable();
const CoreTranscriptListenerTable& transcriptListenerTable();
const CoreLiveStatusListenerTable& liveStatusListenerTable();

// ----- Listeners that live in the core -----

class RemoteStatusListenerImpl final : public RemoteStatusListener {
  public:
    struct NoHandle {};
    // Takes over a handle the core gave out.
    explicit RemoteStatusListenerImpl(std::uint64_t unsafeFromHandle) : handle_(unsafeFromHandle) {}
    explicit RemoteStatusListenerImpl(NoHandle) : handle_(0) {}
    RemoteStatusListenerImpl(const RemoteStatusListenerImpl&) = delete;
    RemoteStatusListenerImpl& operator=(const RemoteStatusListenerImpl&) = delete;
    ~RemoteStatusListenerImpl() override;
    std::uint64_t cloneHandle() const;
    std::uint64_t handle() const { return handle_; }

    void statusChanged(RemoteStatus status) override;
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
    void pullRefused(PulledList list, bool refused) override;
    void storeFull(bool full) override;

  private:
    const std::uint64_t handle_;
};

class TranscriptListenerImpl final : public TranscriptListener {
  public:
    struct NoHandle {};
    explicit TranscriptListenerImpl(std::uint64_t unsafeFromHandle) : handle_(unsafeFromHandle) {}
    explicit TranscriptListenerImpl(NoHandle) : handle_(0) {}
    TranscriptListenerImpl(const TranscriptListenerImpl&) = delete;
    TranscriptListenerImpl& operator=(const TranscriptListenerImpl&) = delete;
    ~TranscriptListenerImpl() override;
    std::uint64_t cloneHandle() const;
    std::uint64_t handle() const { return handle_; }
    void line(const TranscriptLine& line) override;

  private:
    const std::uint64_t handle_;
};

class LiveStatusListenerImpl final : public LiveStatusListener {
  public:
    struct NoHandle {};
    explicit LiveStatusListenerImpl(std::uint64_t unsafeFromHandle) : handle_(unsafeFromHandle) {}
    explicit LiveStatusListenerImpl(NoHandle) : handle_(0) {}
    LiveStatusListenerImpl(const LiveStatusListenerImpl&) = delete;
    LiveStatusListenerImpl& operator=(const LiveStatusListenerImpl&) = delete;
    ~LiveStatusListenerImpl() override;
    std::uint64_t cloneHandle() const;
    std::uint64_t handle() const { return handle_; }
    void liveStatus(const std::string& meetingId, LiveStatus status) override;

  private:
    const std::uint64_t handle_;
};

// ----- Handles for the core -----

// The handle to pass for a listener: a wrapper's fresh clone, or the object's new odd handle in its map.
std::uint64_t lowerListener(const std::shared_ptr<RemoteStatusListener>& listener);
std::uint64_t lowerListener(const std::shared_ptr<TranscriptListener>& listener);
std::uint64_t lowerListener(const std::shared_ptr<LiveStatusListener>& listener);

// The object of a handle: an even one becomes a wrapper, an odd one is taken out of its map.
std::shared_ptr<RemoteStatusListener> liftRemoteStatusListener(std::uint64_t handle);

}  // namespace client_core
