// Core objects for the tests that drive the real library: listeners that ignore what they hear (a test
// overrides the calls it counts) and the store handle as MeetingSync takes it.
#pragma once

#include "CoreCalls.hpp"
#include "CoreListeners.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client_core::test {

class QuietRemoteStatus : public RemoteStatusListener {
  public:
    void statusChanged(RemoteStatus) override {}
    void meetingsChanged(const std::vector<std::string>&) override {}
    void notesConflicted(const std::string&, const std::optional<std::string>&,
                         const std::optional<std::string>&) override {}
    void enhancedConflicted(const std::string&, const std::optional<std::string>&,
                            const std::optional<std::string>&) override {}
    void transcriptReplaced(const std::string&) override {}
    void enhancedNotesChanged(const std::string&) override {}
    void meetingRetitled(const std::string&) override {}
    void foldersChanged() override {}
    void remindersChanged(const std::vector<std::string>&) override {}
    void pullRefused(PulledList, bool) override {}
    void storeFull(bool) override {}
};

class QuietLines final : public TranscriptListener {
  public:
    void line(const TranscriptLine&) override {}
};

class QuietLive final : public LiveStatusListener {
  public:
    void liveStatus(const std::string&, LiveStatus) override {}
};

// The store object as MeetingSync takes it: anything with cloneHandle().
class StoreHandle {
  public:
    explicit StoreHandle(const std::string& path) : handle_(calls::meeting_store_new(path)) {}
    ~StoreHandle() { calls::meeting_store_free(handle_); }
    StoreHandle(const StoreHandle&) = delete;
    StoreHandle& operator=(const StoreHandle&) = delete;
    std::uint64_t cloneHandle() const { return calls::meeting_store_clone(handle_); }

  private:
    std::uint64_t handle_;
};

}  // namespace client_core::test
