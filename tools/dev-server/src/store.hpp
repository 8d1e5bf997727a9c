// The development server's state in its own SQLite file: records as JSON documents by kind and id (each
// with its owner and a change number for the cursors of the reminder lists), the Opus chunks and the
// transcript lines that the audio socket received. Not thread-safe: the server serializes its calls.
#pragma once

#include "json/json.hpp"
#include "audio_messages.hpp"
#include "sql/sql.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dev_server {

class Store {
  public:
    // Opens or creates <folder>/dev-server.sqlite, creating the folder.
    explicit Store(const std::filesystem::path& folder);

    template <typename T>
    std::optional<T> get(const std::string& kind, const std::string& id) const {
        std::optional<std::string> text = body(kind, id);
        if (!text) return std::nullopt;
        auto read = protocol::json::read_body_from_str<T>(*text);
        if (!read.ok()) return std::nullopt;
        return std::move(*read);
    }
    // Writes the document; the change number grows on every write.
    template <typename T>
    void put(const std::string& kind, const std::string& id, const std::string& owner, const T& value) {
        put_text(kind, id, owner, protocol::json::to_json(value));
    }
    // The documents of a kind, of one owner (empty: every owner), changed after `since`, oldest change first.
    template <typename T>
    std::vector<T> all(const std::string& kind, const std::string& owner = {}, std::int64_t since = 0) const {
        std::vector<T> out;
        for (const std::string& text : bodies(kind, owner, since)) {
            auto read = protocol::json::read_body_from_str<T>(text);
            if (read.ok()) out.push_back(std::move(*read));
        }
        return out;
    }
    std::optional<std::string> owner(const std::string& kind, const std::string& id) const;
    void erase(const std::string& kind, const std::string& id);
    // The latest change number.
    std::int64_t last_change() const;

    // A chunk as received; a chunk sent again replaces the first.
    void keep_chunk(const std::string& meeting, const protocol::AudioChunk& chunk);
    struct ChannelAudio {
        std::uint64_t chunks = 0;
        std::uint64_t next_seq = 0;  // one past the highest sequence number
        std::uint64_t end_sample = 0;
        std::vector<protocol::Bytes> frames;  // in order of sequence number
    };
    ChannelAudio audio(const std::string& meeting, protocol::Channel channel) const;

    // A line as received; a line sent again (now committed, say) replaces the first.
    void keep_line(const std::string& meeting, const protocol::Transcript& line);
    // The committed lines, in order of their start on the meeting's clock.
    std::vector<protocol::Transcript> committed_lines(const std::string& meeting) const;

    void erase_meeting_media(const std::string& meeting);

  private:
    std::optional<std::string> body(const std::string& kind, const std::string& id) const;
    std::vector<std::string> bodies(const std::string& kind, const std::string& owner, std::int64_t since) const;
    void put_text(const std::string& kind, const std::string& id, const std::string& owner,
                  const std::string& text);

    std::unique_ptr<client_core::sql::Connection> db_;
};

}  // namespace dev_server
