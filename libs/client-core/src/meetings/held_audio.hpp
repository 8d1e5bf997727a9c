// Audio the store refused, kept in a file of its own beside the store: while another process holds the
// store locked, the audio path appends what it cannot spool, so that a crash or a kill during the lock
// loses none of it; the next open spools what the file holds (a chunk spooled twice changes nothing)
// before it ends the meetings left recording, and a write that took the held audio empties it.
#pragma once

#include "audio_messages.hpp"
#include "sql/sql.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client_core::meetings {

// The held audio's file of the store at `store_path`.
std::string held_audio_path(const std::string& store_path);

// Appends the chunks in one write; false when the file could not take them.
bool append_held_audio(const std::string& path, std::string_view meeting_id,
                       std::span<const protocol::AudioChunk> chunks);

// What the file holds, in the order written, up to a record cut short by the end of a run.
std::vector<std::pair<std::string, protocol::AudioChunk>> read_held_audio(const std::string& path);

// Removes the file; true when it is gone.
bool drop_held_audio(const std::string& path);

// At the store's open: spools what the file holds into the store, in one transaction, and removes the
// file; the number of chunks spooled (0 and the file kept when the store refused them).
std::size_t spool_held_audio(sql::Connection& db, const std::string& path);

}  // namespace client_core::meetings
