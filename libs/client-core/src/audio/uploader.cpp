#include "audio/uploader.hpp"

#include "logging/logging.hpp"
#include "utils/threads.hpp"

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <thread>

#include <pthread.h>

namespace client_core::audio::uploader {

namespace {

constexpr std::string_view target = "client_core::audio::uploader";
// At most this many messages are taken in one turn, so that stop and new audio are noticed between them.
constexpr std::size_t kMessagesPerTurn = 512;
using namespace std::chrono_literals;
using Clock = utils::SteadyClock;

std::string channel_text(Channel channel) {
    return std::string(protocol::channel_name(channel));
}

std::string_view reason_text(EndReason reason) {
    return sync::api::debug_text(reason);
}

}  // namespace

UploadError UploadError::from_socket(const SocketError& error) {
    UploadError out{Kind::Socket, error, {}, EndReason::Ended};
    switch (error.kind()) {
        case SocketError::Kind::SessionRefused:
            out.kind = Kind::Unauthorized;
            out.session = error.session().value_or(Session{});
            out.reason = error.reason();
            break;
        case SocketError::Kind::SessionEnded:
            out.kind = Kind::Ended;
            out.reason = error.reason();
            break;
        default:
            out.kind = Kind::Socket;
            out.socket = error;
            break;
    }
    return out;
}

std::string_view UploadError::kind_text() const {
    return feature::name<feature::Spelling::lowerFirst>(kind);
}

Uploader::Uploader(std::shared_ptr<socket::Connector> connector, std::shared_ptr<SpoolStore> store,
                   std::shared_ptr<Intake> intake, std::shared_ptr<sync::api::SessionSlot> slot, Holds holds,
                   SessionEnded on_session_ended, UploaderConfig config)
    : connector_(std::move(connector)),
      store_(std::move(store)),
      intake_(std::move(intake)),
      slot_(std::move(slot)),
      holds_(std::move(holds)),
      on_session_ended_(std::move(on_session_ended)),
      config_(std::move(config)) {}

void Uploader::spawn(std::function<void()> on_uploaded) {
    const bool started = utils::threads::spawn(
        "audio-upload",
        [self = shared_from_this(), on_uploaded = std::move(on_uploaded)] { self->run(on_uploaded); });
    if (!started) {
        logging::error(target, "could not start the audio upload thread");
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
}

void Uploader::wake() {
    std::lock_guard lock(mutex_);
    wake_requested_ = true;
    wake_cv_.notify_all();
}

void Uploader::session_changed() {
    std::lock_guard lock(mutex_);
    wake_requested_ = true;
    session_changed_ = true;
    failures_ = 0;
    wake_cv_.notify_all();
}

void Uploader::stop() {
    std::lock_guard lock(mutex_);
    stop_ = true;
    wake_cv_.notify_all();
}

bool Uploader::wait_stopped(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return wake_cv_.wait_for(lock, timeout, [&] { return ended_; });
}

void Uploader::run(const std::function<void()>& on_uploaded) {
    try {
        for (;;) {
            Pass result = pass(on_uploaded);
            std::unique_lock lock(mutex_);
            if (result == Pass::Failed) {
                std::uint32_t n = failures_;
                auto wait_secs = n >= 4 ? 30u : std::min(30u, 1u << (n + 1));
                auto deadline = config_.clock->now() + std::chrono::seconds(wait_secs);
                if (failures_ < std::numeric_limits<std::uint32_t>::max()) ++failures_;
                logging::debug(target, "audio upload pass failed; retrying",
                               {{"failures", failures_}, {"wait_secs", wait_secs}});
                wait(lock, deadline, false);
            } else {
                failures_ = 0;
                wait(lock, config_.clock->now() + config_.idle_wait, true);
            }
            wake_requested_ = false;
            session_changed_ = false;
            if (stop_) break;
        }
    } catch (const std::exception& e) {
        logging::error(target, "the audio upload thread failed", {{"error", std::string(e.what())}});
    } catch (...) {
        logging::error(target, "the audio upload thread failed");
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    wake_cv_.notify_all();
}

void Uploader::wait(std::unique_lock<std::mutex>& lock, Clock::time_point deadline, bool wakeable) {
    for (;;) {
        if (stop_ || session_changed_ || (wakeable && wake_requested_)) return;
        if (config_.clock->now() >= deadline) return;
        config_.clock->wait_until(lock, wake_cv_, deadline);
    }
}

bool Uploader::session_still(const Session& session) const {
    std::optional<Session> now = slot_->get();
    return now && now->session_id == session.session_id && now->device_id == session.device_id;
}

Uploader::Pass Uploader::pass(const std::function<void()>& on_uploaded) {
    intake_->retry();
    std::optional<Session> session = slot_->get();
    if (!session) return Pass::Good;  // idle wait; failures reset
    auto candidates = store_->upload_candidates();
    if (!candidates.ok()) {
        logging::warn(target, "could not read the meetings with audio to upload");
        return Pass::Failed;
    }
    bool failed = false;
    std::vector<std::string> meetings = std::move(candidates).value();
    logging::debug(target, "audio upload pass", {{"meetings", meetings.size()}});
    for (const std::string& meeting_id : meetings) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        if (!session_still(*session)) break;
        auto result = upload(meeting_id, *session);
        if (result.ok()) {
            if (*result == Outcome::Completed) {
                logging::info(target, "meeting audio uploaded", {{"meeting_id", meeting_id}});
                if (on_uploaded) on_uploaded();
            } else {
                logging::debug(target, "audio upload interrupted", {{"meeting_id", meeting_id}});
            }
            continue;
        }
        const UploadError& error = result.error();
        // A refused upgrade and a 4001 close both end the session that this pass used.
        if (error.kind == UploadError::Kind::Unauthorized || error.kind == UploadError::Kind::Ended) {
            logging::warn(target, "audio upload found the session ended",
                          {{"meeting_id", meeting_id}, {"reason", reason_text(error.reason)}});
            const Session& ended = error.kind == UploadError::Kind::Unauthorized ? error.session : *session;
            if (on_session_ended_) on_session_ended_(ended, error.reason);
            failed = true;
            break;
        }
        logging::warn(target, "audio upload failed",
                      {{"meeting_id", meeting_id}, {"error", error.kind_text()}});
        failed = true;
    }
    return failed ? Pass::Failed : Pass::Good;
}

bool SentLines::add(Channel channel, std::uint64_t line_seq, const std::string& text) {
    std::deque<std::string>& texts = waiting_[{channel, line_seq}];
    if (!texts.empty() && texts.back() == text) return false;
    texts.push_back(text);
    return true;
}

std::optional<std::string> SentLines::acknowledge(Channel channel, std::uint64_t line_seq) {
    auto found = waiting_.find({channel, line_seq});
    if (found == waiting_.end()) return std::nullopt;
    std::string text = std::move(found->second.front());
    found->second.pop_front();
    if (found->second.empty()) waiting_.erase(found);
    return text;
}

utils::Result<Uploader::Outcome, UploadError> Uploader::upload(const std::string& m, const Session& s) {
    auto connected = connector_->connect(m, s);
    if (!connected.ok()) return utils::Err{UploadError::from_socket(connected.error())};
    std::unique_ptr<socket::AudioSocket> sock = std::move(connected).value();
    if (on_connected_) on_connected_();
    const auto store_error = [] {
        return utils::Err{UploadError{UploadError::Kind::Store, SocketError::closed(), {}, EndReason::Ended}};
    };

    std::map<Channel, std::uint64_t> next_to_send;
    SentLines sent_lines;
    bool stopped = false;
    // Chunks were sent since the last end message, by this upload or an earlier one (even of an earlier run).
    auto owed = store_->end_message_owed(m);
    if (!owed.ok()) return store_error();
    bool chunks_since_end = *owed;
    bool pending = false;
    std::optional<Clock::time_point> waiting_since;
    Clock::time_point last_progress = config_.clock->now();
    bool first = true;

    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return Outcome::Interrupted;
        }
        if (!session_still(s)) return Outcome::Interrupted;

        bool refill = first;
        first = false;
        if (!refill) {
            std::lock_guard lock(mutex_);
            if (wake_requested_) {
                wake_requested_ = false;
                refill = true;
            }
        }
        bool check_drained = stopped;
        if (refill) {
            auto is_stopped = store_->is_stopped(m);
            if (!is_stopped.ok()) return store_error();
            stopped = *is_stopped;
            auto chunks = store_->chunks_from(m, next_to_send[Channel::Mic], next_to_send[Channel::System]);
            if (!chunks.ok()) return store_error();
            bool sent_any = false;
            for (const SpooledChunk& chunk : *chunks) {
                logging::trace(target, "audio chunk sent",
                               {{"meeting_id", m},
                                {"channel", channel_text(chunk.channel)},
                                {"seq", chunk.seq},
                                {"bytes", chunk.payload.size()}});
                auto sent = sock->send(chunk.payload);
                if (!sent.ok()) return utils::Err{UploadError::from_socket(sent.error())};
                std::uint64_t& next = next_to_send[chunk.channel];
                if (chunk.seq != std::numeric_limits<std::uint64_t>::max())
                    next = std::max(next, chunk.seq + 1);
                sent_any = true;
            }
            // Noted in the store before any of these chunks can be acknowledged and deleted.
            if (sent_any && !chunks_since_end) {
                if (!store_->set_end_message_owed(m, true).ok()) return store_error();
                chunks_since_end = true;
            }
            if (chunks_since_end && stopped) {
                auto sent = sock->send(protocol::encode_client(protocol::End{}));
                if (!sent.ok()) return utils::Err{UploadError::from_socket(sent.error())};
                if (!store_->set_end_message_owed(m, false).ok()) return store_error();
                chunks_since_end = false;
                last_progress = config_.clock->now();
            }
            auto lines = store_->unsent_lines(m);
            if (!lines.ok()) return store_error();
            bool sent_line = false;
            for (const StoredLine& line : *lines) {
                if (!sent_lines.add(line.channel, line.line_seq, line.text)) continue;
                logging::trace(target, "transcript line sent",
                               {{"meeting_id", m},
                                {"channel", channel_text(line.channel)},
                                {"line_seq", line.line_seq}});
                protocol::Transcript t{line.channel, line.line_seq, line.start_sample, line.end_sample,
                                       line.text,    true,          line.confidence,   line.language};
                auto sent = sock->send_text(protocol::encode_client_text(t));
                if (!sent.ok()) return utils::Err{UploadError::from_socket(sent.error())};
                sent_line = true;
            }
            if (sent_line) last_progress = config_.clock->now();
            check_drained = true;
        }

        bool skip_stall = false;
        if (check_drained && stopped) {
            auto audio = store_->has_spooled_audio(m);
            if (!audio.ok()) return store_error();
            bool has = *audio;
            if (!has) {
                auto unsent = store_->has_unsent_lines(m);
                if (!unsent.ok()) return store_error();
                has = *unsent;
            }
            pending = has;
            if (!pending) {
                if ((!holds_ || !holds_(m)) && !intake_->holds(m)) return Outcome::Completed;
                if (!waiting_since) {
                    waiting_since = config_.clock->now();
                    logging::debug(target, "audio drained; waiting on the live transcript",
                                   {{"meeting_id", m}});
                }
                if (config_.clock->now() - *waiting_since >= config_.live_wait) {
                    logging::debug(target, "live transcript still held; yielding to the next meeting",
                                   {{"meeting_id", m}});
                    return Outcome::Interrupted;
                }
                skip_stall = true;
            }
        } else if (!stopped) {
            pending = false;
        }

        // One message within 100 ms, then every message already waiting; the turn's audio
        // acknowledgements are deleted together, in one transaction.
        std::map<Channel, std::uint64_t> acked;
        const auto delete_acked = [&] {
            if (acked.empty()) return true;
            std::vector<AckedChunks> batch;
            for (const auto& [channel, up_to] : acked) batch.push_back({channel, up_to});
            acked.clear();
            return store_->delete_acked_chunks(m, batch).ok();
        };
        for (std::size_t taken = 0; taken < kMessagesPerTurn; ++taken) {
            auto incoming = sock->receive(taken == 0 ? 100ms : 0ms);
            if (!incoming.ok()) {
                if (!delete_acked()) return store_error();
                return utils::Err{UploadError::from_socket(incoming.error())};
            }
            if (std::holds_alternative<socket::Idle>(*incoming)) {
                auto waited = config_.clock->now() - last_progress;
                if (taken == 0 && !skip_stall && pending && waited >= config_.stall_timeout) {
                    logging::debug(
                        target, "no ack in time; the upload stalled",
                        {{"meeting_id", m},
                         {"waited_ms",
                          static_cast<std::int64_t>(
                              std::chrono::duration_cast<std::chrono::milliseconds>(waited).count())}});
                    return utils::Err{
                        UploadError{UploadError::Kind::Stalled, SocketError::closed(), {}, EndReason::Ended}};
                }
                break;
            }
            if (auto* binary = std::get_if<socket::Binary>(&*incoming)) {
                auto ack = protocol::decode_server(binary->bytes);
                if (!ack.ok()) continue;
                logging::trace(
                    target, "audio acked",
                    {{"meeting_id", m}, {"channel", channel_text(ack->channel)}, {"up_to_seq", ack->seq}});
                // Only what this connection sent can be acknowledged on it.
                std::uint64_t sent_up_to = next_to_send[ack->channel];
                if (sent_up_to > 0) {
                    std::uint64_t up_to = std::min(ack->seq, sent_up_to - 1);
                    auto [entry, fresh] = acked.try_emplace(ack->channel, up_to);
                    if (!fresh) entry->second = std::max(entry->second, up_to);
                }
                last_progress = config_.clock->now();
                std::lock_guard lock(mutex_);
                failures_ = 0;
            } else if (auto* text = std::get_if<socket::Text>(&*incoming)) {
                auto decoded = protocol::decode_server_text(text->text);
                if (!decoded.ok()) {
                    logging::warn(target, "ignored a malformed text frame", {{"meeting_id", m}});
                    continue;
                }
                const auto& ack = std::get<protocol::TranscriptAck>(*decoded);
                if (auto acked_text = sent_lines.acknowledge(ack.channel, ack.line_seq)) {
                    logging::trace(target, "transcript line acked",
                                   {{"meeting_id", m},
                                    {"channel", channel_text(ack.channel)},
                                    {"line_seq", ack.line_seq}});
                    if (!store_->mark_line_uploaded(m, ack.channel, ack.line_seq, *acked_text).ok()) {
                        (void)delete_acked();
                        return store_error();
                    }
                }
                last_progress = config_.clock->now();
                std::lock_guard lock(mutex_);
                failures_ = 0;
            }
        }
        if (!delete_acked()) return store_error();
    }
}

}  // namespace client_core::audio::uploader
