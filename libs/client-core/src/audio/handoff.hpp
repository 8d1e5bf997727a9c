// Where a captured block leaves the capture's thread. A push copies the block into one allocation and links
// it onto a lock-free list; the hand-off's own thread takes the list every tenth of a second and delivers the
// blocks in the order pushed. A push takes no lock, makes no system call while blocks flow, and never waits
// for the delivery, whatever the delivery waits for (the intake, the live transcription, the store).
#pragma once

#include "audio_messages.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace client_core::audio {

struct HandoffOptions {
    // Samples (of every meeting and channel) waiting for the delivery at most: 10 s of both channels. A
    // push that finds no room is refused.
    std::size_t max_waiting_samples = 10 * 2 * 48000;
    // How often the thread delivers while blocks flow: as often as a channel pushes (blocks of 100 ms or
    // more), so that a wake finds a block or two instead of none.
    std::chrono::milliseconds period{100};
    // After how long without a block the thread sleeps until the next push wakes it.
    std::chrono::milliseconds idle_after{1000};
};

// One block as delivered; its views are valid during the delivery only.
struct HandedBlock {
    std::string_view meeting_id;
    protocol::Channel channel = protocol::Channel::Mic;
    std::uint64_t start_sample = 0;
    std::span<const float> samples;
};

class Handoff {
  public:
    using Deliver = std::function<void(const HandedBlock&)>;

    // Starts the delivering thread. `deliver` runs on it, or on the caller of drain() or stop(), one block at
    // a time and never two at once.
    explicit Handoff(Deliver deliver, HandoffOptions options = {});
    // Stops as stop() does.
    ~Handoff();
    Handoff(const Handoff&) = delete;
    Handoff& operator=(const Handoff&) = delete;

    // Takes a copy of the block; false (nothing taken) when the waiting blocks fill the room or after the
    // stop. Safe from any number of threads at once.
    bool push(std::string_view meeting_id, protocol::Channel channel, std::uint64_t start_sample,
              std::span<const float> samples);

    // Delivers every block pushed before the call, on the calling thread (after a delivery under way on
    // the hand-off's thread, which it waits for).
    void drain();

    // Samples waiting for their delivery now.
    std::size_t waiting_samples() const;

    // Ends the thread (waiting at most `timeout` for it) and delivers what waits; later pushes are refused.
    // False when the thread had not ended in time (what waits is delivered all the same).
    bool stop(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace client_core::audio
