// The live transcription provider's stream, /v1/listen: 16-bit little-endian PCM in binary messages,
// "KeepAlive" and "CloseStream" control messages, result messages out.
#pragma once

#include "devserver/ws_server.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client_core::devserver {

inline constexpr const char* kListenPath = "/v1/listen";

// What a provider does with one stream; called on the connection's thread.
class ListenSink {
  public:
    virtual ~ListenSink() = default;
    // The messages to send after this audio; `samples` counts every sample of the stream so far.
    virtual std::vector<std::string> audio(std::span<const std::int16_t> pcm, std::size_t samples) = 0;
    virtual void keep_alive() {}
    // The messages to send in answer to the close message; the stream then closes with 1000 when
    // `close_after_last` says so.
    virtual std::vector<std::string> close_stream() = 0;
    virtual bool close_after_last() { return true; }
    // Between messages, about every 10 ms.
    virtual void idle(WsPeer&) {}
};

// The admission rule: the path, the audio format in the query, the bearer token.
std::optional<WsRefusal> admit_listen(const WsRequest& request, const std::string& token);

void serve_listen_stream(WsPeer& peer, ListenSink& sink);

// A result message.
std::string listen_result(const std::string& text, bool is_final, double start, double duration,
                          std::optional<double> confidence = std::nullopt,
                          const std::vector<std::string>& languages = {});

}  // namespace client_core::devserver
