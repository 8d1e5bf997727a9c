// The application's copy of a meeting, read from its local store (<data folder>/pelmoset.sqlite) with the
// SQLite library in read-only mode, as the road tests compare it with the server's.
#pragma once

#include "RoadServer.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace road {

struct LocalMeeting {
    std::string title;
    std::string notes;
    std::optional<std::int64_t> endedAtMs;
    std::optional<std::int64_t> durationMs;
    std::optional<std::string> noteState;
    std::optional<std::string> noteBody;
    std::optional<std::int64_t> audioEndSample;
    std::string syncState;
    std::string notesSyncState;
};

class LocalCopy {
  public:
    explicit LocalCopy(std::filesystem::path database) : database_(std::move(database)) {}

    // The meeting whose id is `id` in any letter case.
    std::optional<LocalMeeting> meeting(const std::string& id) const;
    // Chunks still in the spool: recorded and not yet acknowledged by the server.
    std::int64_t spooledChunks(const std::string& meetingID) const;
    // The meeting's transcript lines in channel and sequence order.
    std::vector<Line> lines(const std::string& meetingID) const;
    // The titles of the suggestions of the meeting.
    std::vector<std::string> suggestions(const std::string& meetingID) const;

  private:
    std::filesystem::path database_;
};

}  // namespace road
