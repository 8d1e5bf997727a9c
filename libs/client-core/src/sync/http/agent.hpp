// The HTTP/1.1 client under every Core API call: libcurl over OpenSSL, one deadline per call (a longer one
// with a minimum rate for a body read as it arrives), a cancel for a teardown, redirects
// followed here (never changing a request's method, never taking credentials or a body to another
// origin), a pool of idle connections shared by every copy of an agent, and a streaming mode for the
// meeting event stream.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/result.hpp"

#include <feature/names.hpp>

namespace client_core::sync::http {

using Clock = std::chrono::steady_clock;

// Time and pool limits of an agent. The defaults are the production values; tests shorten them.
struct Limits {
    std::chrono::milliseconds call{10'000};  // a whole call: resolving to the end of the body
    // A whole call whose body is read as it arrives (a list that grows with the account). A slow
    // answer holds the sync's thread, and the notes waiting behind it, for at most this long.
    std::chrono::milliseconds long_call{120'000};
    // A body read as it arrives must bring at least `min_rate` bytes a second over every `rate_window`:
    // an answer that trickles in ends as a timeout after a few seconds, not at the long limit.
    std::size_t min_rate = 1024;
    std::chrono::milliseconds rate_window{5'000};
    std::chrono::milliseconds stream_connect{3'000};  // connecting an event stream, TLS included
    std::chrono::milliseconds stream_read{45'000};    // an event stream read without any byte
    unsigned max_redirects = 10;
    std::size_t idle_per_host = 3;  // 0 turns connection reuse off
    std::size_t idle_total = 10;
    std::chrono::milliseconds idle_for{15'000};
};

struct AgentOptions {
    Limits limits;
    // PEM text of the certificate authorities to trust instead of the system's store. Certificates are
    // always checked; this only changes whom they are checked against.
    std::optional<std::string> trusted_ca_pem;
};

enum class Method { Get, Post, Put, Patch, Delete };
FEATURE_NAMES(Method, Get, Post, Put, Patch, Delete)
std::string_view method_name(Method method);

struct Header {
    std::string name;
    std::string value;
};

struct Request {
    enum class Body {
        None,   // no body at all (GET, DELETE)
        Empty,  // a body of zero bytes ("Content-Length: 0"), for a POST that carries nothing
        Bytes,  // `body`, sent with its length
    };

    Method method = Method::Get;
    std::string url;
    std::vector<Header> headers;
    Body kind = Body::None;
    std::string body;
    // Set while forming the request when one of its texts cannot be sent (not UTF-8, an empty
    // identifier in the path): the agent fails it before anything is sent.
    bool malformed = false;
};

// Why a request could not be completed up to the answer's head.
enum class SendError {
    Failed,            // name resolution, connection, TLS, a broken connection, a malformed request
    TimedOut,          // the call's limit ran out before the head arrived
    TooManyRedirects,  // more redirects in a row than the limit allows
    InsecureRedirect,  // a redirect from https to http, or to a scheme other than http(s)
};

// Why an answer's body could not be read.
enum class ReadError {
    TooLarge,  // more bytes than the reader accepts
    TimedOut,  // the call's limit (or an event stream's read limit) ran out
    Failed,    // the connection broke or the transfer failed
};

class Exchange;
class Pool;

// An answer whose head has arrived; its body is read on demand. Move-only; dropping it before the body
// ended closes the connection, dropping it after keeps the connection for reuse.
class Answer {
  public:
    Answer(Answer&&) noexcept;
    Answer& operator=(Answer&&) noexcept;
    ~Answer();

    std::uint16_t status() const;
    // Header lines in the order received, values with the surrounding blanks removed.
    const std::vector<Header>& headers() const;
    // The first header of that name (compared without regard to case).
    std::optional<std::string_view> header(std::string_view name) const;

    // The whole body, at most `limit` bytes, within the call's deadline.
    utils::Result<std::string, ReadError> read_body(std::size_t limit);
    // Drops the body without waiting for it: what has already arrived is drained so that the
    // connection can be reused; a body that has not ended by then (or is large) closes the connection.
    void discard();
    // For a body read piece by piece with read_some: at most `limit` bytes wait unread, the whole call
    // may take the long limit instead of the call limit, and the body must keep the minimum rate. The time
    // the reader spends between its reads (storing what it read) counts for neither.
    void read_as_arriving(std::size_t limit);
    // Streaming read: copies what has arrived into `out`, waiting for the first byte at most the stream
    // read limit (the call's limit for an answer that is not a stream). Answers 0 at the end of the body.
    utils::Result<std::size_t, ReadError> read_some(char* out, std::size_t capacity);
    // From another thread: a read under way returns Failed at once, and so does every later read.
    void interrupt();

  private:
    friend class Agent;
    explicit Answer(std::unique_ptr<Exchange> exchange);
    std::unique_ptr<Exchange> exchange_;
};

// The configured client. Copies share one pool of idle connections; every method may be called from any
// number of threads at once.
class Agent {
  public:
    explicit Agent(AgentOptions options = {});

    const Limits& limits() const { return options_.limits; }

    // Sends the request and waits for the answer's head, following redirects, all within the call limit.
    // A GET follows any redirect; on another origin it loses `Authorization`, and it is not followed
    // at all while it carries `X-Device-Id`. Any other method follows only a 307 or 308 to its own
    // origin (scheme, host and port), unchanged. A redirect that is not followed is the answer.
    utils::Result<Answer, SendError> send(Request request) const;
    // Ends every call under way on this agent and its copies (their waits fail at once) and fails every
    // later one before it is sent: for a teardown that must not wait on the server.
    void cancel() const;
    // As send, with the event stream's limits in place of the call limit: no limit on the whole call, the
    // stream connect limit, and the stream read limit for every wait on the server (the head included).
    utils::Result<Answer, SendError> open_stream(Request request) const;

  private:
    utils::Result<Answer, SendError> run(Request request, bool stream) const;

    AgentOptions options_;
    std::shared_ptr<Pool> pool_;
};

// The agent with the production configuration.
Agent agent();

// For the process's end: cancels every agent of the process (Agent::cancel), and every agent made after,
// so that no call still under way, or started by the teardown, waits on the server.
void end_every_call();

}  // namespace client_core::sync::http
