// Where captured audio enters the upload path. A push only copies its block into memory; the intake's own
// thread encodes the blocks with each meeting channel's Opus encoder into a bounded queue of chunks and
// writes the queue into the store behind the pushes, several chunks of a meeting in one transaction. A push
// never waits for the encoder or the store. A chunk counts as spooled once it is written; a chunk the store
// refuses stays queued, in order, and is offered again a second later, at every upload pass and at the stop.
#pragma once

#include "audio/encoder.hpp"
#include "audio/store.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace client_core::audio {

struct IntakeOptions {
    // Chunks of every meeting and channel the queue holds at most: 600 chunks of 200 ms are a minute of
    // both channels (at 32 kbit/s about half a megabyte). A block whose chunk finds the queue full is lost
    // and reported.
    std::size_t max_queued_chunks = 600;
    // How long the first queued chunk may wait for others to share its write (fewer syncs of the file).
    std::chrono::milliseconds gather{300};
    // How soon a chunk the store refused is offered again.
    std::chrono::milliseconds retry_after{1000};
    // Chunks written in one transaction at most.
    std::size_t max_batch = 64;
    // Samples of every channel waiting for the encoder at most (they wait only while the thread writes):
    // 30 s of both channels.
    std::size_t max_pending_samples = 30 * 2 * 48000;
};

class Intake {
  public:
    using EncoderFactory =
        std::function<utils::Result<encoder::ChannelEncoder, encoder::EncoderError>(Channel, std::uint64_t)>;

    // Starts the thread that writes the queue into `store`.
    explicit Intake(std::shared_ptr<SpoolStore> store, IntakeOptions options = {},
                    EncoderFactory make_encoder = &encoder::ChannelEncoder::create);
    // Stops as stop() does, waiting at most five seconds.
    ~Intake();
    Intake(const Intake&) = delete;
    Intake& operator=(const Intake&) = delete;

    // Called on the writing thread after chunks were written; set before the first push.
    void on_written(std::function<void()> callback);

    // Takes one block to be encoded and queued. False when the block was not taken (its encoder cannot be
    // set up, or the queue is full) or when the store refused the meeting's last write; true otherwise, and
    // always for a finished meeting, whose blocks are ignored.
    bool push(const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
              std::span<const float> samples);

    // Closes the meeting's audio: its encoders are flushed and dropped after its blocks taken so far, and
    // their last chunks written at once.
    void finish(const std::string& meeting_id);

    // Reopens a finished meeting; the next encoder of each channel starts at the given sequence number.
    void resume(const std::string& meeting_id,
                const std::vector<std::pair<Channel, std::uint64_t>>& next_seq);

    // Whether a block or a chunk of the meeting waits, or one of its encoders is open.
    bool holds(const std::string& meeting_id) const;

    // Offers every refused chunk to the store again now.
    void retry();

    // Encodes and writes what waits now and waits until nothing does: false when a write was refused
    // meanwhile or the time ran out.
    bool flush(std::chrono::milliseconds timeout);

    // Chunks in the queue now.
    std::size_t queued() const;
    // Samples (of all channels) waiting for the encoder now.
    std::size_t pending_samples() const;

    // Encodes the blocks taken, flushes the open encoders (their last chunks, as a finish does), writes
    // what the store takes of the queue, offering refused chunks once more, and ends the thread; later
    // blocks are not taken. False when the thread had not ended within `timeout`. What stays unwritten is
    // logged as lost.
    bool stop(std::chrono::milliseconds timeout);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace client_core::audio
