// The live transcriber of the cloud: for each meeting channel it asks the Core API for the provider's URL
// and token, streams the audio to the provider as 16 kHz 16-bit mono PCM over a WebSocket, keeps the
// stream alive in pauses and reads the provider's result messages.
#pragma once

#include "live/transcriber.hpp"
#include "net/websocket.hpp"
#include "sync/api/types.hpp"
#include "utils/steady_clock.hpp"

#include <functional>
#include <memory>
#include <string>

namespace client_core::live::cloud {

inline constexpr std::string_view stream_query = "encoding=linear16&sample_rate=16000&channels=1";
inline constexpr std::string_view keep_alive_message = R"({"type":"KeepAlive"})";
inline constexpr std::string_view close_stream_message = R"({"type":"CloseStream"})";

// Why no token came: `unavailable` when the Core API answered 503; `text` is what the log shows.
struct TokenFailure {
    bool unavailable = false;
    std::string text;
};
using TokenSource = std::function<utils::Result<sync::api::LiveToken, TokenFailure>(
    const std::string& meeting_id, const sync::api::Session&)>;

// The provider's URL with the stream's query added ("?" or "&").
std::string stream_url(const std::string& token_url);

// Whether a provider URL without TLS may be used: only when the Core API itself is plain http on a
// loopback address (local development).
bool plain_stream_allowed(std::string_view core_api_base_url);

struct CloudOptions {
    net::ConnectOptions connect;
    bool allow_plain = false;  // see plain_stream_allowed
    std::shared_ptr<const utils::SteadyClock> clock = utils::system_steady_clock();  // keep-alive timing
};

class CloudTranscriber final : public LiveTranscriber {
  public:
    CloudTranscriber(TokenSource tokens, CloudOptions options);

    utils::Result<std::unique_ptr<LiveSession>, LiveOpenError> open(
        const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
        const sync::api::Session& session) override;

  private:
    TokenSource tokens_;
    CloudOptions options_;
};

}  // namespace client_core::live::cloud
