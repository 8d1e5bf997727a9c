#include "audio/handoff.hpp"

#include "logging/logging.hpp"
#include "utils/threads.hpp"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace client_core::audio {

namespace {

constexpr std::string_view target = "client_core::audio";
using Clock = std::chrono::steady_clock;

// A pushed block in one allocation: the node, then its samples, then its meeting id.
struct Node {
    Node* next = nullptr;
    std::uint64_t start_sample = 0;
    std::size_t sample_count = 0;
    std::size_t id_size = 0;
    protocol::Channel channel = protocol::Channel::Mic;

    float* samples() { return reinterpret_cast<float*>(this + 1); }
    char* id() { return reinterpret_cast<char*>(samples() + sample_count); }

    static Node* make(std::string_view meeting_id, protocol::Channel channel, std::uint64_t start_sample,
                      std::span<const float> samples) {
        void* raw = ::operator new(sizeof(Node) + samples.size_bytes() + meeting_id.size());
        Node* node = new (raw) Node{nullptr, start_sample, samples.size(), meeting_id.size(), channel};
        if (!samples.empty()) std::memcpy(node->samples(), samples.data(), samples.size_bytes());
        if (!meeting_id.empty()) std::memcpy(node->id(), meeting_id.data(), meeting_id.size());
        return node;
    }
    static void destroy(Node* node) {
        node->~Node();
        ::operator delete(static_cast<void*>(node));
    }
};
static_assert(sizeof(Node) % alignof(float) == 0);

}  // namespace

struct Handoff::State {
    Deliver deliver;
    HandoffOptions options;

    // Newest first; pushes link onto it, deliveries take it whole.
    std::atomic<Node*> head{nullptr};
    std::atomic<std::size_t> waiting{0};
    std::atomic<bool> stopping{false};
    // The thread waits for a push (not for its period): a push must wake it.
    std::atomic<bool> sleeping{false};
    bool threadless = false;  // no thread could be started: pushes deliver themselves

    std::mutex delivering;  // one delivery at a time, so blocks arrive in order
    std::mutex wake_mutex;
    std::condition_variable wake;
    std::condition_variable settled;
    bool ended = false;                     // under wake_mutex
    std::atomic<std::thread::id> runner{};  // the thread's id while it runs

    ~State() {
        for (Node* node = head.exchange(nullptr); node;) {
            Node* next = node->next;
            Node::destroy(node);
            node = next;
        }
    }

    // Delivers what waits, oldest first; whether there was anything.
    bool deliver_waiting();
    void run();
};

bool Handoff::State::deliver_waiting() {
    std::lock_guard lock(delivering);
    Node* newest = head.exchange(nullptr, std::memory_order_acq_rel);
    if (!newest) return false;
    Node* oldest = nullptr;
    while (newest) {
        Node* next = newest->next;
        newest->next = oldest;
        oldest = newest;
        newest = next;
    }
    while (oldest) {
        Node* next = oldest->next;
        const HandedBlock block{std::string_view(oldest->id(), oldest->id_size), oldest->channel,
                                oldest->start_sample,
                                std::span<const float>(oldest->samples(), oldest->sample_count)};
        try {
            deliver(block);
        } catch (const std::exception& e) {
            logging::error(target, "an audio block could not be delivered; audio lost",
                           {{"meeting_id", std::string(block.meeting_id)}, {"error", std::string(e.what())}});
        } catch (...) {
            logging::error(target, "an audio block could not be delivered; audio lost",
                           {{"meeting_id", std::string(block.meeting_id)}});
        }
        waiting.fetch_sub(oldest->sample_count, std::memory_order_relaxed);
        Node::destroy(oldest);
        oldest = next;
    }
    return true;
}

void Handoff::State::run() {
    runner.store(std::this_thread::get_id());
    std::unique_lock lock(wake_mutex);
    Clock::time_point last_block = Clock::now();
    while (!stopping.load()) {
        if (Clock::now() - last_block >= options.idle_after) {
            // Paired with the push: it links its block before it reads `sleeping`, this thread sets
            // `sleeping` before it reads the list, so one of the two sees the other.
            sleeping.store(true);
            wake.wait(lock, [&] { return stopping.load() || head.load() != nullptr; });
            sleeping.store(false);
        } else {
            wake.wait_for(lock, options.period, [&] { return stopping.load(); });
        }
        if (stopping.load()) break;
        lock.unlock();
        if (deliver_waiting()) last_block = Clock::now();
        lock.lock();
    }
    ended = true;
    settled.notify_all();
}

Handoff::Handoff(Deliver deliver, HandoffOptions options) : state_(std::make_shared<State>()) {
    state_->deliver = std::move(deliver);
    state_->options = options;
    if (!utils::threads::spawn("audio-handoff", [state = state_] { state->run(); })) {
        logging::error(target, "could not start the audio hand-off thread; blocks are delivered as pushed");
        state_->threadless = true;
        std::lock_guard lock(state_->wake_mutex);
        state_->ended = true;
    }
}

Handoff::~Handoff() {
    stop();
}

bool Handoff::push(std::string_view meeting_id, protocol::Channel channel, std::uint64_t start_sample,
                   std::span<const float> samples) {
    State& s = *state_;
    if (s.stopping.load(std::memory_order_acquire)) return false;
    const std::size_t n = samples.size();
    if (s.waiting.fetch_add(n, std::memory_order_relaxed) + n > s.options.max_waiting_samples) {
        s.waiting.fetch_sub(n, std::memory_order_relaxed);
        return false;
    }
    Node* node = nullptr;
    try {
        node = Node::make(meeting_id, channel, start_sample, samples);
    } catch (const std::bad_alloc&) {
        s.waiting.fetch_sub(n, std::memory_order_relaxed);
        return false;
    }
    node->next = s.head.load(std::memory_order_relaxed);
    while (!s.head.compare_exchange_weak(node->next, node)) {
    }
    if (s.threadless) {
        s.deliver_waiting();
    } else if (s.sleeping.load()) {
        std::lock_guard lock(s.wake_mutex);
        s.wake.notify_one();
    }
    return true;
}

void Handoff::drain() {
    state_->deliver_waiting();
}

std::size_t Handoff::waiting_samples() const {
    return state_->waiting.load(std::memory_order_relaxed);
}

bool Handoff::stop(std::chrono::milliseconds timeout) {
    State& s = *state_;
    bool ended = false;
    {
        std::unique_lock lock(s.wake_mutex);
        if (!s.stopping.load()) {
            s.stopping.store(true);
            s.wake.notify_all();
        }
        // A delivery that dropped the last owner stops the hand-off from inside: the thread ends after it.
        if (s.runner.load() == std::this_thread::get_id()) return false;
        ended = s.settled.wait_for(lock, timeout, [&] { return s.ended; });
    }
    s.deliver_waiting();
    return ended;
}

}  // namespace client_core::audio
