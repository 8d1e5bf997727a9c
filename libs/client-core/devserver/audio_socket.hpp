// The server's side of the Core API's audio socket, /meetings/{id}/audio: binary messages carry Opus chunks
// and the end of a meeting's audio, text messages transcript lines; what the sink keeps is acknowledged.
#pragma once

#include "devserver/ws_server.hpp"
#include "audio_messages.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace client_core::devserver {

// What a server does with the messages of one audio socket; called on the connection's thread.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // True to acknowledge the chunk (it is stored).
    virtual bool chunk(const std::string& meeting, const protocol::AudioChunk& chunk) = 0;
    // The client sent the end of the meeting's audio.
    virtual void end(const std::string& meeting) = 0;
    // True to acknowledge the line (it is stored).
    virtual bool line(const std::string& meeting, const protocol::Transcript& line) = 0;
    // Between messages, about every 10 ms: a chance to send or close on the peer.
    virtual void idle(WsPeer&) {}
};

// Percent-decodes a path segment.
std::string percent_decode(std::string_view text);

// The meeting of an audio socket's path ("/meetings/{id}/audio"), decoded; none for another path.
std::optional<std::string> audio_socket_meeting(std::string_view path);

// Serves the socket until it closes. Messages that do not decode are dropped.
void serve_audio_socket(WsPeer& peer, const std::string& meeting, AudioSink& sink);

}  // namespace client_core::devserver
