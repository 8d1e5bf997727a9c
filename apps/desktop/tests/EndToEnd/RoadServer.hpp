// The development Core API of the road tests, run in this process on 127.0.0.1, and its copy of a meeting
// read back from its own state file (whether the server runs or not). Plain types only: the core's own
// headers stay in RoadServer.cpp, apart from the application's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace road {

class RoadServer {
  public:
    // Serves the state under `data` on `port` (0: a free one).
    RoadServer(const std::filesystem::path& data, std::uint16_t port);
    ~RoadServer();
    RoadServer(const RoadServer&) = delete;
    RoadServer& operator=(const RoadServer&) = delete;

    std::string baseURL() const;
    std::uint16_t port() const;
    // The next call of `method` `path` ("*" for one segment) gets this status and JSON body in place of
    // the server's own answer, once.
    void answerNext(const std::string& method, const std::string& path, unsigned status,
                    const std::string& body);
    // Drops the answers set and not given yet; how many there were.
    std::size_t clearAnswers();

  private:
    struct Running;
    std::unique_ptr<Running> running_;
};

// A transcript line as a store keeps it.
struct Line {
    std::string channel;  // "mic" or "system"
    std::uint64_t seq = 0;
    std::uint64_t startSample = 0;
    std::string text;
    bool operator==(const Line&) const = default;
};

// One channel's Opus chunks as kept, and their frames decoded in order by one libopus decoder (48 kHz mono).
struct ServerChannel {
    std::uint64_t chunks = 0;
    std::uint64_t nextSeq = 0;  // one past the highest sequence number
    std::uint64_t endSample = 0;
    std::vector<float> pcm;
    std::size_t undecodable = 0;  // frames libopus refused
};

struct ServerMeeting {
    std::string id;  // as the application sent it
    std::string title;
    std::string notes;
    std::int64_t endedAtMs = 0;
    std::int64_t durationMs = 0;
    bool ended = false;
    bool audioEnded = false;
    bool closed = false;
    std::string noteState;  // "generating", "ready", "empty", "failed"
    std::optional<std::string> noteTitle;
    std::optional<std::string> noteBody;
};

// What the server's state file under `data` holds. Each read opens the file afresh, so it may run beside
// the server; a read that meets the server's write retries.
class ServerCopy {
  public:
    explicit ServerCopy(std::filesystem::path data) : data_(std::move(data)) {}

    // The meeting whose id is `id` in any letter case.
    std::optional<ServerMeeting> meeting(const std::string& id) const;
    ServerChannel channel(const std::string& meetingID, const std::string& channel) const;
    std::vector<Line> committedLines(const std::string& meetingID) const;
    // The titles of the suggestions derived from the meeting.
    std::vector<std::string> suggestions(const std::string& meetingID) const;
    bool hasSession(const std::string& sessionID) const;

  private:
    std::filesystem::path data_;
};

// Sends one committed line of the meeting over its audio socket, as a transcription service's final line
// reaches the server, and waits for the server's acknowledgement; the error text when it was not kept.
std::optional<std::string> sendCommittedLine(const std::string& baseURL, const std::string& meetingID,
                                             const std::string& sessionID, const std::string& deviceID,
                                             const Line& line);

// The first words of the notes the development server writes: the stand-in's notice.
std::string standInNotice();

}  // namespace road
