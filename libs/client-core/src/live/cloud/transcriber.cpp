#include "live/cloud/transcriber.hpp"

#include "live/cloud/message.hpp"
#include "logging/logging.hpp"
#include "pcm.hpp"

#include <boost/asio/ip/address.hpp>

namespace client_core::live::cloud {

namespace {

constexpr std::string_view target = "client_core::live::cloud";
using namespace std::chrono_literals;

class CloudSession final : public LiveSession {
  public:
    CloudSession(std::unique_ptr<net::WebSocket> ws, std::shared_ptr<const utils::SteadyClock> clock)
        : ws_(std::move(ws)), clock_(std::move(clock)), last_sent_(clock_->now()) {}

    utils::Result<void, SessionFailure> send(std::span<const float> samples) override {
        std::vector<float> reduced = decimator_.process(samples);
        if (reduced.empty()) return {};
        std::vector<std::uint8_t> pcm = protocol::pcm::to_linear16(reduced);
        if (!ws_->send_binary(pcm)) return utils::Err{SessionFailure{}};
        last_sent_ = clock_->now();
        return {};
    }

    utils::Result<std::vector<LiveEvent>, SessionFailure> poll() override {
        if (clock_->now() - last_sent_ >= 5s) {
            if (!ws_->send_text(keep_alive_message)) return utils::Err{SessionFailure{}};
            last_sent_ = clock_->now();
        }
        std::vector<LiveEvent> events;
        for (;;) {
            // The channel polls every 50 ms: a wait here would hold its audio back for nothing.
            Read r = read(0ms);
            if (r.kind == Read::Kind::Nothing) break;
            if (r.kind == Read::Kind::End) {
                if (events.empty()) return utils::Err{SessionFailure{}};
                break;
            }
            take(r.text, events);
        }
        return events;
    }

    std::vector<LiveEvent> finish(std::chrono::milliseconds timeout) override {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        std::vector<LiveEvent> events;
        if (!ws_->send_text(close_stream_message)) return events;
        last_sent_ = clock_->now();
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) break;
            Read r = read(std::min<std::chrono::milliseconds>(left, 50ms));
            if (r.kind == Read::Kind::End) break;
            if (r.kind == Read::Kind::Text) take(r.text, events);
        }
        logging::debug(target, "live transcript: cloud stream finished", {{"events", events.size()}});
        return events;
    }

  private:
    struct Read {
        enum class Kind { Text, Nothing, End };
        Kind kind;
        std::string text;
    };

    Read read(std::chrono::milliseconds wait) {
        if (closed_) return {Read::Kind::End, {}};
        for (;;) {
            net::Incoming in = ws_->read(wait);
            switch (in.kind) {
                case net::Incoming::Kind::Text:
                    return {Read::Kind::Text, std::move(in.data)};
                case net::Incoming::Kind::Binary:
                    continue;
                case net::Incoming::Kind::Idle:
                    return {Read::Kind::Nothing, {}};
                case net::Incoming::Kind::Closed: {
                    closed_ = true;
                    std::vector<logging::Field> fields;
                    if (in.close_code) fields.emplace_back("code", *in.close_code);
                    logging::debug(target, "live transcript: the cloud closed the stream", std::move(fields));
                    return {Read::Kind::End, {}};
                }
                case net::Incoming::Kind::Failed:
                    closed_ = true;
                    logging::debug(target, "live transcript: reading the cloud stream failed");
                    return {Read::Kind::End, {}};
            }
        }
    }

    static void take(const std::string& text, std::vector<LiveEvent>& events) {
        logging::trace(target, "live transcript: cloud frame", {{"bytes", text.size()}});
        if (auto event = parse_message(text)) events.push_back(std::move(*event));
    }

    std::unique_ptr<net::WebSocket> ws_;
    std::shared_ptr<const utils::SteadyClock> clock_;
    protocol::pcm::Decimator decimator_;
    utils::SteadyClock::time_point last_sent_;
    bool closed_ = false;
};

}  // namespace

std::string stream_url(const std::string& token_url) {
    return token_url + (token_url.find('?') == std::string::npos ? "?" : "&") + std::string(stream_query);
}

bool plain_stream_allowed(std::string_view base_url) {
    if (!base_url.starts_with("http://")) return false;
    auto url = net::parse_ws_url("ws://" + std::string(base_url.substr(7)));
    if (!url) return false;
    if (url->host == "localhost") return true;
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(url->host, ec);
    return !ec && address.is_loopback();
}

CloudTranscriber::CloudTranscriber(TokenSource tokens, CloudOptions options)
    : tokens_(std::move(tokens)), options_(std::move(options)) {
    options_.connect.connect_timeout = 3s;
    options_.connect.io_timeout = 10s;
}

utils::Result<std::unique_ptr<LiveSession>, LiveOpenError> CloudTranscriber::open(
    const std::string& meeting_id, Channel, std::uint64_t, const sync::api::Session& session) {
    auto started = std::chrono::steady_clock::now();
    auto token = tokens_(meeting_id, session);
    if (!token.ok()) {
        logging::warn(target, "live transcript: no token from the core api",
                      {{"meeting_id", meeting_id}, {"error", token.error().text}});
        return utils::Err{token.error().unavailable ? LiveOpenError::Unavailable : LiveOpenError::Failed};
    }
    std::optional<net::WsUrl> url = net::parse_ws_url(stream_url(token->url));
    if (!url) return utils::Err{LiveOpenError::Failed};
    if (!url->tls && !options_.allow_plain) {
        logging::warn(target, "live transcript: the cloud url is not secure; not connecting");
        return utils::Err{LiveOpenError::Failed};
    }
    std::vector<net::Header> headers = {{"Authorization", "Bearer " + token->token}};
    auto ws = net::WebSocket::connect(*url, headers, options_.connect);
    if (!ws.ok()) {
        switch (ws.error().kind) {
            case net::ConnectError::Kind::InvalidRequest:
                break;
            case net::ConnectError::Kind::Resolve:
                logging::warn(target, "live transcript: could not resolve the cloud host");
                break;
            case net::ConnectError::Kind::Connect:
                logging::warn(target, "live transcript: could not connect to the cloud");
                break;
            case net::ConnectError::Kind::Tls:
                logging::warn(target, "live transcript: the TLS handshake with the cloud failed");
                break;
            case net::ConnectError::Kind::Refused:
                logging::warn(target, "live transcript: the cloud refused the stream",
                              {{"status", ws.error().status}});
                break;
            case net::ConnectError::Kind::Handshake:
                logging::warn(target, "live transcript: the stream handshake with the cloud failed");
                break;
        }
        return utils::Err{LiveOpenError::Failed};
    }
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    logging::debug(target, "live transcript: connected to the cloud",
                   {{"meeting_id", meeting_id}, {"elapsed_ms", static_cast<std::uint64_t>(elapsed.count())}});
    return std::unique_ptr<LiveSession>(new CloudSession(std::move(ws).value(), options_.clock));
}

}  // namespace client_core::live::cloud
