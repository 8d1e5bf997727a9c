#include "devserver/listen_stream.hpp"

#include <chrono>
#include <cstdio>

namespace client_core::devserver {

std::optional<WsRefusal> admit_listen(const WsRequest& request, const std::string& token) {
    if (request.path != kListenPath) return WsRefusal{404, "{}"};
    if (!request.query.ends_with("encoding=linear16&sample_rate=16000&channels=1")) {
        return WsRefusal{400, R"({"err":"bad query"})"};
    }
    if (request.header("authorization") != "Bearer " + token) return WsRefusal{401, "{}"};
    return std::nullopt;
}

void serve_listen_stream(WsPeer& peer, ListenSink& sink) {
    std::size_t samples = 0;
    WsMessage message;
    std::vector<std::int16_t> pcm;
    for (;;) {
        sink.idle(peer);
        WsPeer::Read read = peer.read(message, std::chrono::milliseconds(10));
        if (read == WsPeer::Read::Closed) return;
        if (read == WsPeer::Read::Idle) continue;
        std::vector<std::string> replies;
        bool close = false;
        if (!message.text) {
            pcm.clear();
            for (std::size_t i = 0; i + 1 < message.data.size(); i += 2) {
                auto lo = static_cast<std::uint8_t>(message.data[i]);
                auto hi = static_cast<std::uint8_t>(message.data[i + 1]);
                pcm.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
            }
            samples += message.data.size() / 2;
            replies = sink.audio(pcm, samples);
        } else if (message.data == R"({"type":"KeepAlive"})") {
            sink.keep_alive();
        } else if (message.data == R"({"type":"CloseStream"})") {
            replies = sink.close_stream();
            close = sink.close_after_last();
        }
        for (const std::string& reply : replies) peer.send_text(reply);
        if (close) {
            peer.close(1000);
            return;
        }
    }
}

std::string listen_result(const std::string& text, bool is_final, double start, double duration,
                          std::optional<double> confidence, const std::vector<std::string>& languages) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, R"("start":%.6f,"duration":%.6f,"is_final":%s)", start, duration,
                  is_final ? "true" : "false");
    std::string langs;
    for (const std::string& l : languages) langs += (langs.empty() ? "\"" : ",\"") + l + "\"";
    std::string alt = R"({"transcript":")" + text + "\"";
    if (confidence) alt += ",\"confidence\":" + std::to_string(*confidence);
    alt += ",\"languages\":[" + langs + "]}";
    return R"({"type":"Results",)" + std::string(numbers) + R"(,"channel":{"alternatives":[)" + alt + "]}}";
}

}  // namespace client_core::devserver
