#include "audio/intake.hpp"

#include "logging/logging.hpp"
#include "utils/threads.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <optional>

namespace client_core::audio {

namespace {
constexpr std::string_view target = "client_core::audio";
using Clock = std::chrono::steady_clock;
using Key = std::pair<std::string, Channel>;
}  // namespace

struct Intake::State {
    // One meeting's chunks waiting to be written, oldest first.
    struct Queue {
        std::deque<AudioChunk> chunks;
        bool refused = false;    // its last write was refused
        bool retry_now = false;  // offer it again without waiting for retry_at
        Clock::time_point retry_at{};
        bool full_reported = false;
    };

    std::shared_ptr<SpoolStore> store;
    IntakeOptions options;
    EncoderFactory make_encoder;
    std::function<void()> on_written;

    mutable std::mutex mutex;
    std::condition_variable wake;     // the writing thread waits here
    std::condition_variable settled;  // flush and stop wait here
    std::map<Key, encoder::ChannelEncoder> encoders;
    std::set<std::string> finished;
    std::map<Key, std::uint64_t> next_seq;
    std::map<std::string, Queue> queues;  // only meetings with chunks waiting
    std::size_t count = 0;                // chunks in every queue
    Clock::time_point first_queued{};     // when the queue last became non-empty
    bool urgent = false;                  // write without gathering until the queue is empty
    bool stopping = false;
    bool ended = false;

    // Queues the chunks; false when one was lost to a full queue. Called under the mutex.
    bool enqueue(const std::string& meeting_id, std::vector<AudioChunk> chunks);
    // The meeting to write next, or when to look again (none: when woken). Called under the mutex.
    std::optional<std::string> next_to_write(Clock::time_point now, std::optional<Clock::time_point>& again);
    // Writes one batch of the meeting's queue. Called under the mutex, which it releases meanwhile.
    void write(std::unique_lock<std::mutex>& lock, const std::string& meeting_id);
    bool all_refused() const;
    void run();
};

bool Intake::State::enqueue(const std::string& meeting_id, std::vector<AudioChunk> chunks) {
    if (chunks.empty()) return true;
    bool taken = true;
    Queue& queue = queues[meeting_id];
    for (AudioChunk& chunk : chunks) {
        if (count >= options.max_queued_chunks) {
            if (!queue.full_reported) {
                queue.full_reported = true;
                logging::error(target, "the audio queue is full; audio lost",
                               {{"meeting_id", meeting_id}, {"queued", count}});
            }
            taken = false;
            continue;
        }
        if (count == 0) first_queued = Clock::now();
        queue.chunks.push_back(std::move(chunk));
        ++count;
    }
    if (queue.chunks.empty()) queues.erase(meeting_id);
    wake.notify_one();
    return taken;
}

std::optional<std::string> Intake::State::next_to_write(Clock::time_point now,
                                                        std::optional<Clock::time_point>& again) {
    const Clock::time_point gathered = first_queued + options.gather;
    const bool write_now = urgent || stopping || count >= options.max_batch || now >= gathered;
    const auto sooner = [&](Clock::time_point at) { again = again ? std::min(*again, at) : at; };
    for (auto& [id, queue] : queues) {
        if (queue.refused) {
            if (queue.retry_now || now >= queue.retry_at) return id;
            sooner(queue.retry_at);
        } else if (write_now) {
            return id;
        } else {
            sooner(gathered);
        }
    }
    return std::nullopt;
}

void Intake::State::write(std::unique_lock<std::mutex>& lock, const std::string& meeting_id) {
    Queue& queue = queues.at(meeting_id);
    const std::size_t n = std::min(queue.chunks.size(), options.max_batch);
    const std::vector<AudioChunk> batch(queue.chunks.begin(),
                                        queue.chunks.begin() + static_cast<std::ptrdiff_t>(n));
    queue.retry_now = false;
    lock.unlock();
    std::optional<std::string> failure;
    try {
        auto written = store->spool_chunks(meeting_id, batch);
        if (!written.ok()) failure = written.error().display();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown failure";
    }
    lock.lock();
    // Only this thread removes chunks or queues, so the queue is still there with the batch in front.
    if (failure) {
        if (!queue.refused)
            logging::warn(target, "could not spool audio; holding it to retry",
                          {{"meeting_id", meeting_id}, {"held", queue.chunks.size()}, {"error", *failure}});
        queue.refused = true;
        queue.retry_at = Clock::now() + options.retry_after;
        settled.notify_all();
        return;
    }
    queue.chunks.erase(queue.chunks.begin(), queue.chunks.begin() + static_cast<std::ptrdiff_t>(n));
    count -= n;
    if (queue.refused)
        logging::debug(target, "spooling audio again; the held audio is in", {{"meeting_id", meeting_id}});
    queue.refused = false;
    queue.full_reported = false;
    if (queue.chunks.empty()) queues.erase(meeting_id);
    if (count == 0) urgent = false;
    const std::function<void()> callback = on_written;
    lock.unlock();
    if (callback) callback();
    lock.lock();
    settled.notify_all();
}

bool Intake::State::all_refused() const {
    return std::all_of(queues.begin(), queues.end(),
                       [](const auto& entry) { return entry.second.refused && !entry.second.retry_now; });
}

void Intake::State::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        std::optional<Clock::time_point> again;
        const std::optional<std::string> next = next_to_write(Clock::now(), again);
        if (next) {
            write(lock, *next);
            continue;
        }
        if (stopping) break;
        if (again)
            wake.wait_until(lock, *again);
        else
            wake.wait(lock);
    }
    for (const auto& [id, queue] : queues)
        logging::error(target, "audio not spooled by the stop; lost",
                       {{"meeting_id", id}, {"chunks", queue.chunks.size()}});
    ended = true;
    settled.notify_all();
}

Intake::Intake(std::shared_ptr<SpoolStore> store, IntakeOptions options, EncoderFactory make_encoder)
    : state_(std::make_shared<State>()) {
    state_->store = std::move(store);
    state_->options = options;
    state_->options.max_batch = std::max<std::size_t>(options.max_batch, 1);
    state_->make_encoder = std::move(make_encoder);
    if (!utils::threads::spawn("audio-spool", [state = state_] { state->run(); })) {
        logging::error(target, "could not start the audio spool thread");
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->ended = true;
    }
}

Intake::~Intake() {
    stop(std::chrono::seconds(5));
}

void Intake::on_written(std::function<void()> callback) {
    std::lock_guard lock(state_->mutex);
    state_->on_written = std::move(callback);
}

bool Intake::push(const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
                  std::span<const float> samples) {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (s.stopping) return false;
    if (s.finished.contains(meeting_id)) return true;
    Key key{meeting_id, channel};
    auto it = s.encoders.find(key);
    if (it == s.encoders.end()) {
        auto next = s.next_seq.find(key);
        std::uint64_t first_seq = next == s.next_seq.end() ? 0 : next->second;
        auto made = s.make_encoder(channel, first_seq);
        if (!made.ok()) {
            logging::error(target, "could not set up the audio encoder; audio lost",
                           {{"meeting_id", meeting_id},
                            {"channel", std::string(protocol::channel_name(channel))},
                            {"error", made.error().text()}});
            return false;
        }
        if (next != s.next_seq.end()) s.next_seq.erase(next);
        it = s.encoders.emplace(key, std::move(made).value()).first;
    }
    const bool taken = s.enqueue(meeting_id, it->second.push(start_sample, samples));
    auto queue = s.queues.find(meeting_id);
    return taken && (queue == s.queues.end() || !queue->second.refused);
}

void Intake::finish(const std::string& meeting_id) {
    logging::debug(target, "audio intake finished", {{"meeting_id", meeting_id}});
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    s.finished.insert(meeting_id);
    std::erase_if(s.next_seq, [&](const auto& entry) { return entry.first.first == meeting_id; });
    std::vector<AudioChunk> last;
    for (Channel channel : {Channel::Mic, Channel::System}) {
        auto it = s.encoders.find(Key{meeting_id, channel});
        if (it == s.encoders.end()) continue;
        if (auto chunk = it->second.flush()) last.push_back(std::move(*chunk));
        s.encoders.erase(it);
    }
    if (s.stopping) return;
    s.urgent = true;
    s.enqueue(meeting_id, std::move(last));
    s.wake.notify_one();
}

void Intake::resume(const std::string& meeting_id,
                    const std::vector<std::pair<Channel, std::uint64_t>>& next_seq) {
    logging::debug(target, "audio intake resumed", {{"meeting_id", meeting_id}});
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    s.finished.erase(meeting_id);
    for (const auto& [channel, seq] : next_seq) s.next_seq[Key{meeting_id, channel}] = seq;
}

bool Intake::holds(const std::string& meeting_id) const {
    const State& s = *state_;
    std::lock_guard lock(s.mutex);
    return s.queues.contains(meeting_id) || s.encoders.contains(Key{meeting_id, Channel::Mic}) ||
           s.encoders.contains(Key{meeting_id, Channel::System});
}

void Intake::retry() {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    for (auto& [id, queue] : s.queues)
        if (queue.refused) queue.retry_now = true;
    s.wake.notify_one();
}

bool Intake::flush(std::chrono::milliseconds timeout) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    for (auto& [id, queue] : s.queues)
        if (queue.refused) queue.retry_now = true;
    s.urgent = true;
    s.wake.notify_one();
    s.settled.wait_for(lock, timeout, [&] { return s.count == 0 || s.ended || s.all_refused(); });
    return s.count == 0;
}

std::size_t Intake::queued() const {
    std::lock_guard lock(state_->mutex);
    return state_->count;
}

bool Intake::stop(std::chrono::milliseconds timeout) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    if (!s.stopping) {
        s.stopping = true;
        for (auto& [id, queue] : s.queues)
            if (queue.refused) queue.retry_now = true;
        s.wake.notify_one();
    }
    return s.settled.wait_for(lock, timeout, [&] { return s.ended; });
}

}  // namespace client_core::audio
