// Opus encoding of one channel of one meeting: 48 kHz mono float blocks are cut into 20 ms frames, each
// frame becomes one Opus packet, and up to 10 consecutive packets make one chunk for the upload.
#pragma once

#include "audio_messages.hpp"
#include "utils/result.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct OpusEncoder;

namespace client_core::audio::encoder {

using protocol::AudioChunk;
using protocol::Channel;

inline constexpr std::uint32_t sample_rate = 48000;
inline constexpr std::size_t frame_samples = 960;     // 20 ms
inline constexpr std::size_t packets_per_chunk = 10;  // 200 ms
inline constexpr std::size_t max_packet_bytes = 1275;
inline constexpr std::uint64_t gap_tolerance = 480;  // 10 ms
inline constexpr std::int32_t bitrate = 32000;

// The name of a libopus error code ("BadArg", "AllocFail" …; "Unknown" for codes it does not define).
std::string opus_error_name(int code);

struct EncoderError {
    std::string name;  // the libopus error's name
    // "could not set up the Opus encoder: <name>"
    std::string text() const;
};

class ChannelEncoder {
  public:
    // A voice encoder at 48 kHz mono and 32,000 bit/s; the first chunk gets `first_seq`.
    static utils::Result<ChannelEncoder, EncoderError> create(Channel channel, std::uint64_t first_seq);

    ChannelEncoder(ChannelEncoder&&) noexcept = default;
    ChannelEncoder& operator=(ChannelEncoder&&) noexcept = default;
    ~ChannelEncoder() = default;

    // Takes one block starting at `start_sample`; returns the chunks it finished, oldest first. A block
    // more than 10 ms away from where the previous one ended first closes the chunk being filled.
    std::vector<AudioChunk> push(std::uint64_t start_sample, std::span<const float> samples);

    // Finishes the chunk being filled, padding a partial frame with silence. The next block starts a new
    // timeline at its own position.
    std::optional<AudioChunk> flush();

    Channel channel() const { return channel_; }
    std::uint64_t next_seq() const { return seq_; }

    // Test hook: a frame size that libopus refuses makes every later frame fail to encode.
    void break_for_tests() { frame_size_ = 7; }

  private:
    struct OpusFree {
        void operator()(OpusEncoder* state) const;
    };

    ChannelEncoder(Channel channel, std::uint64_t first_seq, std::unique_ptr<OpusEncoder, OpusFree> state);

    // Encodes the full frame; returns the chunk it finished, if any.
    std::optional<AudioChunk> encode_frame();
    std::optional<AudioChunk> take_chunk();

    std::optional<std::uint64_t> expected_;
    std::vector<float> frame_;
    std::vector<protocol::Bytes> packets_;
    std::unique_ptr<OpusEncoder, OpusFree> state_;
    std::vector<std::uint8_t> scratch_;
    std::uint64_t seq_ = 0;
    std::uint64_t chunk_start_ = 0;
    std::uint64_t frame_start_ = 0;
    Channel channel_ = Channel::Mic;
    bool refusing_ = false;
    int frame_size_ = static_cast<int>(frame_samples);
};

}  // namespace client_core::audio::encoder
