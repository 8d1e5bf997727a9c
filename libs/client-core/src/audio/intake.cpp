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
constexpr std::string_view intake_target = "client_core::audio";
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
        std::size_t held_aside = 0;  // its first chunks that the store keeps aside (hold_chunks)
        bool hold_failed_reported = false;
    };

    // A block taken by a push, or a meeting's finish, waiting for the encoder.
    struct Work {
        std::string meeting_id;
        Channel channel = Channel::Mic;
        std::uint64_t start_sample = 0;
        std::vector<float> samples;
        std::optional<encoder::ChannelEncoder> starts;  // the channel's new encoder, from this block on
        bool finish = false;                            // flushes and drops the meeting's encoders
    };

    std::shared_ptr<SpoolStore> store;
    IntakeOptions options;
    EncoderFactory make_encoder;
    std::function<void()> on_written;

    mutable std::mutex mutex;
    std::condition_variable wake;                     // the writing thread waits here
    std::condition_variable settled;                  // flush and stop wait here
    std::map<Key, encoder::ChannelEncoder> encoders;  // this thread's own, used outside the mutex
    std::set<Key> open;                               // channels with an encoder, as the pushes see them
    std::deque<Work> pending;                         // for the encoder, in the order taken
    std::size_t pending_samples = 0;
    std::map<std::string, std::size_t> unencoded;  // pending work per meeting
    bool pending_full_reported = false;
    std::set<std::string> finished;
    std::map<Key, std::uint64_t> next_seq;
    std::map<std::string, Queue> queues;  // only meetings with chunks waiting
    std::size_t count = 0;                // chunks in every queue
    Clock::time_point first_queued{};     // when the queue last became non-empty
    bool urgent = false;                  // write without gathering until the queue is empty
    bool stopping = false;
    bool ended = false;
    bool holding = false;  // chunks are held aside in the store's file

    // While the store refuses the meeting's writes, keeps its chunks not yet held aside where a crash
    // cannot lose them. Called under the mutex on the thread that writes (the only one to change queues).
    void hold(const std::string& meeting_id, Queue& queue);
    // Queues the chunks; false when one was lost to a full queue. Called under the mutex.
    bool enqueue(const std::string& meeting_id, std::vector<AudioChunk> chunks);
    // The meeting to write next, or when to look again (none: when woken). Called under the mutex.
    std::optional<std::string> next_to_write(Clock::time_point now, std::optional<Clock::time_point>& again);
    // Writes one batch of the meeting's queue. Called under the mutex, which it releases meanwhile.
    void write(std::unique_lock<std::mutex>& lock, const std::string& meeting_id);
    // Encodes what is pending into the queue. Called under the mutex, which it releases meanwhile.
    void encode(std::unique_lock<std::mutex>& lock);
    // At the stop: flushes every open encoder's last chunk into the queue and drops the encoders. Called
    // under the mutex, which it releases meanwhile.
    void close_encoders(std::unique_lock<std::mutex>& lock);
    bool all_refused() const;
    void run();
};

void Intake::State::hold(const std::string& meeting_id, Queue& queue) {
    if (queue.held_aside >= queue.chunks.size()) return;
    const std::vector<AudioChunk> unheld(queue.chunks.begin() + static_cast<std::ptrdiff_t>(queue.held_aside),
                                         queue.chunks.end());
    auto held = store->hold_chunks(meeting_id, unheld);
    if (held.ok() && !*held) return;  // a store that keeps nothing aside
    if (!held.ok()) {
        if (!queue.hold_failed_reported)
            logging::error(intake_target, "could not hold the refused audio aside",
                           {{"meeting_id", meeting_id}, {"error", held.error().display()}});
        queue.hold_failed_reported = true;
        return;
    }
    queue.held_aside = queue.chunks.size();
    holding = true;
}

bool Intake::State::enqueue(const std::string& meeting_id, std::vector<AudioChunk> chunks) {
    if (chunks.empty()) return true;
    bool taken = true;
    Queue& queue = queues[meeting_id];
    for (AudioChunk& chunk : chunks) {
        if (count >= options.max_queued_chunks) {
            if (!queue.full_reported) {
                queue.full_reported = true;
                logging::error(intake_target, "the audio queue is full; audio lost",
                               {{"meeting_id", meeting_id}, {"queued", count}});
            }
            taken = false;
            continue;
        }
        if (count == 0) first_queued = Clock::now();
        queue.chunks.push_back(std::move(chunk));
        ++count;
    }
    if (queue.chunks.empty()) {
        queues.erase(meeting_id);
    } else if (queue.refused) {
        hold(meeting_id, queue);
    }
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
    lock.unlock();
    // Only this thread changes the queues (the pushes only read them under the mutex), so the batch is
    // copied without holding the pushes up.
    const std::vector<AudioChunk> batch(queue.chunks.begin(),
                                        queue.chunks.begin() + static_cast<std::ptrdiff_t>(n));
    std::optional<std::string> failure;
    try {
        auto written = queue.refused ? store->retry_chunks(meeting_id, batch) : store->spool_chunks(meeting_id, batch);
        if (!written.ok()) failure = written.error().display();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown failure";
    }
    lock.lock();
    if (failure) {
        if (!queue.refused)
            logging::warn(intake_target, "could not spool audio; holding it to retry",
                          {{"meeting_id", meeting_id}, {"held", queue.chunks.size()}, {"error", *failure}});
        queue.refused = true;
        queue.retry_now = false;  // a flush waiting for this offer sees it refused only now
        queue.retry_at = Clock::now() + options.retry_after;
        hold(meeting_id, queue);
        settled.notify_all();
        return;
    }
    queue.chunks.erase(queue.chunks.begin(), queue.chunks.begin() + static_cast<std::ptrdiff_t>(n));
    queue.held_aside = queue.held_aside > n ? queue.held_aside - n : 0;
    count -= n;
    if (queue.refused)
        logging::debug(intake_target, "spooling audio again; the held audio is in",
                       {{"meeting_id", meeting_id}});
    queue.refused = false;
    queue.retry_now = false;
    queue.full_reported = false;
    if (queue.chunks.empty()) queues.erase(meeting_id);
    if (count == 0) urgent = false;
    if (holding && std::none_of(queues.begin(), queues.end(),
                                [](const auto& entry) { return entry.second.held_aside > 0; })) {
        // Every chunk held aside is in the store now.
        store->drop_held_chunks();
        holding = false;
    }
    const std::function<void()> callback = on_written;
    lock.unlock();
    if (callback) callback();
    lock.lock();
    settled.notify_all();
}

void Intake::State::encode(std::unique_lock<std::mutex>& lock) {
    std::deque<Work> work;
    work.swap(pending);
    pending_samples = 0;
    pending_full_reported = false;
    lock.unlock();
    std::vector<std::vector<AudioChunk>> out(work.size());
    for (std::size_t i = 0; i < work.size(); ++i) {
        Work& w = work[i];
        if (w.finish) {
            for (Channel channel : {Channel::Mic, Channel::System}) {
                auto it = encoders.find(Key{w.meeting_id, channel});
                if (it == encoders.end()) continue;
                if (auto chunk = it->second.flush()) out[i].push_back(std::move(*chunk));
                encoders.erase(it);
            }
            continue;
        }
        Key key{w.meeting_id, w.channel};
        if (w.starts) encoders.insert_or_assign(key, std::move(*w.starts));
        auto it = encoders.find(key);
        if (it != encoders.end()) out[i] = it->second.push(w.start_sample, w.samples);
    }
    lock.lock();
    for (std::size_t i = 0; i < work.size(); ++i) {
        const std::string& id = work[i].meeting_id;
        enqueue(id, std::move(out[i]));
        if (work[i].finish) urgent = true;
        if (auto left = unencoded.find(id); left != unencoded.end() && --left->second == 0)
            unencoded.erase(left);
    }
    settled.notify_all();
}

void Intake::State::close_encoders(std::unique_lock<std::mutex>& lock) {
    std::map<Key, encoder::ChannelEncoder> closing;
    closing.swap(encoders);
    open.clear();
    lock.unlock();
    std::vector<std::pair<std::string, AudioChunk>> last;
    for (auto& [key, channel_encoder] : closing)
        if (auto chunk = channel_encoder.flush()) last.emplace_back(key.first, std::move(*chunk));
    lock.lock();
    for (auto& [id, chunk] : last) {
        std::vector<AudioChunk> one;
        one.push_back(std::move(chunk));
        enqueue(id, std::move(one));
    }
}

bool Intake::State::all_refused() const {
    return std::all_of(queues.begin(), queues.end(),
                       [](const auto& entry) { return entry.second.refused && !entry.second.retry_now; });
}

void Intake::State::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        if (!pending.empty()) {
            encode(lock);
            continue;
        }
        if (stopping && !encoders.empty()) {
            close_encoders(lock);
            continue;
        }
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
    encoders.clear();
    for (const auto& [id, queue] : queues) {
        if (queue.held_aside >= queue.chunks.size()) {
            logging::warn(intake_target, "audio not spooled by the stop; held aside for the next start",
                          {{"meeting_id", id}, {"chunks", queue.chunks.size()}});
        } else {
            logging::error(intake_target, "audio not spooled by the stop; lost",
                           {{"meeting_id", id}, {"chunks", queue.chunks.size() - queue.held_aside}});
        }
    }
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
        logging::error(intake_target, "could not start the audio spool thread");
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
    std::optional<encoder::ChannelEncoder> starts;
    if (!s.open.contains(key)) {
        auto next = s.next_seq.find(key);
        std::uint64_t first_seq = next == s.next_seq.end() ? 0 : next->second;
        auto made = s.make_encoder(channel, first_seq);
        if (!made.ok()) {
            logging::error(intake_target, "could not set up the audio encoder; audio lost",
                           {{"meeting_id", meeting_id},
                            {"channel", std::string(protocol::channel_name(channel))},
                            {"error", made.error().text()}});
            return false;
        }
        if (next != s.next_seq.end()) s.next_seq.erase(next);
        starts = std::move(made).value();
    }
    if (s.pending_samples + samples.size() > s.options.max_pending_samples) {
        if (!s.pending_full_reported) {
            s.pending_full_reported = true;
            logging::error(intake_target, "the audio queue is full; audio lost",
                           {{"meeting_id", meeting_id}, {"pending_samples", s.pending_samples}});
        }
        return false;
    }
    s.open.insert(key);
    s.pending.push_back(State::Work{meeting_id, channel, start_sample,
                                    std::vector<float>(samples.begin(), samples.end()), std::move(starts),
                                    false});
    s.pending_samples += samples.size();
    ++s.unencoded[meeting_id];
    s.wake.notify_one();
    auto queue = s.queues.find(meeting_id);
    return queue == s.queues.end() || !queue->second.refused;
}

void Intake::finish(const std::string& meeting_id) {
    logging::debug(intake_target, "audio intake finished", {{"meeting_id", meeting_id}});
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    s.finished.insert(meeting_id);
    std::erase_if(s.next_seq, [&](const auto& entry) { return entry.first.first == meeting_id; });
    bool had = false;
    for (Channel channel : {Channel::Mic, Channel::System})
        had = s.open.erase(Key{meeting_id, channel}) > 0 || had;
    if (s.stopping || !had) return;
    State::Work work;
    work.meeting_id = meeting_id;
    work.finish = true;
    s.pending.push_back(std::move(work));
    ++s.unencoded[meeting_id];
    s.wake.notify_one();
}

void Intake::resume(const std::string& meeting_id,
                    const std::vector<std::pair<Channel, std::uint64_t>>& next_seq) {
    logging::debug(intake_target, "audio intake resumed", {{"meeting_id", meeting_id}});
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    s.finished.erase(meeting_id);
    for (const auto& [channel, seq] : next_seq) s.next_seq[Key{meeting_id, channel}] = seq;
}

bool Intake::holds(const std::string& meeting_id) const {
    const State& s = *state_;
    std::lock_guard lock(s.mutex);
    return s.queues.contains(meeting_id) || s.unencoded.contains(meeting_id) ||
           s.open.contains(Key{meeting_id, Channel::Mic}) ||
           s.open.contains(Key{meeting_id, Channel::System});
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
    s.settled.wait_for(lock, timeout,
                       [&] { return s.ended || (s.unencoded.empty() && (s.count == 0 || s.all_refused())); });
    return s.unencoded.empty() && s.count == 0;
}

std::size_t Intake::queued() const {
    std::lock_guard lock(state_->mutex);
    return state_->count;
}

std::size_t Intake::pending_samples() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending_samples;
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
