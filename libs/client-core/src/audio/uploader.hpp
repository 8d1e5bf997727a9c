// Moves each meeting's spooled audio and committed transcript lines to the server over the meeting's audio
// socket and deletes or marks them once the server acknowledges them. One thread, "audio-upload", works in
// passes over the meetings with something to send, oldest first, staying with a meeting while it records.
#pragma once

#include "audio/intake.hpp"
#include "audio/socket.hpp"
#include "audio/store.hpp"
#include "sync/session_slot.hpp"
#include "utils/steady_clock.hpp"

#include <feature/names.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace client_core::audio::uploader {

using socket::SocketError;
using sync::api::EndReason;
using sync::api::Session;

struct UploadError {
    enum class Kind { Socket, Unauthorized, Ended, Store, Stalled };
    Kind kind = Kind::Store;
    SocketError socket = SocketError::closed();  // Socket
    Session session;                             // Unauthorized
    EndReason reason = EndReason::Ended;         // Unauthorized, Ended

    static UploadError from_socket(const SocketError& error);
    // "socket", "unauthorized", "ended", "store", "stalled"
    std::string_view kind_text() const;
};
FEATURE_NAMES(UploadError::Kind, Socket, Unauthorized, Ended, Store, Stalled)

struct UploaderConfig {
    std::chrono::milliseconds stall_timeout{5000};
    std::chrono::milliseconds live_wait{8000};
    std::chrono::milliseconds idle_wait{60000};
    std::shared_ptr<const utils::SteadyClock> clock = utils::system_steady_clock();
};

// The texts of transcript lines sent on one connection that the server has not acknowledged yet, oldest
// first for each line. A line is kept only while one of its texts waits, so a long recording holds no more
// than its lines in flight.
class SentLines {
  public:
    // Notes the text as sent; false when it is already the line's latest waiting text (not sent again).
    bool add(Channel channel, std::uint64_t line_seq, const std::string& text);
    // The line's oldest waiting text, which the server has now acknowledged; none when nothing waits.
    std::optional<std::string> acknowledge(Channel channel, std::uint64_t line_seq);
    // Lines with a text waiting.
    std::size_t size() const { return waiting_.size(); }

  private:
    std::map<std::pair<Channel, std::uint64_t>, std::deque<std::string>> waiting_;
};

class Uploader : public std::enable_shared_from_this<Uploader> {
  public:
    using Holds = std::function<bool(const std::string& meeting_id)>;
    using SessionEnded = std::function<void(const Session&, EndReason)>;

    Uploader(std::shared_ptr<socket::Connector> connector, std::shared_ptr<SpoolStore> store,
             std::shared_ptr<Intake> intake, std::shared_ptr<sync::api::SessionSlot> slot, Holds holds,
             SessionEnded on_session_ended, UploaderConfig config = {});

    // Starts the detached thread "audio-upload"; `on_uploaded` runs after each meeting whose upload is
    // complete. The thread keeps the uploader alive until stop().
    void spawn(std::function<void()> on_uploaded);

    void wake();
    // Runs after each connection the socket opened (the server answers again); set before spawn.
    void on_connected(std::function<void()> connected) { on_connected_ = std::move(connected); }
    // A new session: ends a back-off and resets the failure count.
    void session_changed();
    void stop();

    // Test hook: waits until the thread has ended after stop(); false after the time-out.
    bool wait_stopped(std::chrono::milliseconds timeout);

  private:
    enum class Outcome { Completed, Interrupted };

    void run(const std::function<void()>& on_uploaded);
    enum class Pass { Good, Failed };
    Pass pass(const std::function<void()>& on_uploaded);
    utils::Result<Outcome, UploadError> upload(const std::string& meeting_id, const Session& session);
    bool session_still(const Session& session) const;
    // Waits under the state lock until the deadline, or until stop/session_changed (and wake_requested
    // when `wakeable`) is set.
    void wait(std::unique_lock<std::mutex>& lock, utils::SteadyClock::time_point deadline, bool wakeable);

    std::shared_ptr<socket::Connector> connector_;
    std::shared_ptr<SpoolStore> store_;
    std::shared_ptr<Intake> intake_;
    std::shared_ptr<sync::api::SessionSlot> slot_;
    Holds holds_;
    SessionEnded on_session_ended_;
    std::function<void()> on_connected_;
    UploaderConfig config_;

    mutable std::mutex mutex_;
    std::condition_variable wake_cv_;
    std::uint32_t failures_ = 0;
    bool stop_ = false;
    bool wake_requested_ = false;
    bool session_changed_ = false;
    bool ended_ = false;
};

}  // namespace client_core::audio::uploader
