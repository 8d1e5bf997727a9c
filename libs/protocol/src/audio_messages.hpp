// Messages of the live-audio socket: versioned little-endian binary messages (audio chunks, the end of a
// meeting's audio, cumulative acknowledgements) and JSON text messages (transcript lines and their
// acknowledgements). Every function is pure and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace protocol {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A value or the error that stands in its place.
template <typename T, typename E>
class Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& error() const { return std::get<1>(v_); }

    bool operator==(const Result&) const = default;

  private:
    std::variant<T, E> v_;
};

// The two audio channels of a meeting: byte 0 / 1 in binary messages, "mic" / "system" in JSON and in the
// store.
enum class Channel : std::uint8_t { Mic = 0, System = 1 };

std::string_view channel_name(Channel channel);
std::optional<Channel> parse_channel(std::string_view name);

// Largest frame count and frame length that a valid audio message holds.
inline constexpr std::size_t max_frames_per_chunk = 10;
inline constexpr std::size_t max_frame_bytes = 1275;
// Largest text message of the socket.
inline constexpr std::size_t max_text_message_bytes = 16384;

// Consecutive 20 ms Opus frames of one meeting channel.
struct AudioChunk {
    Channel channel = Channel::Mic;
    std::uint64_t seq = 0;
    std::uint64_t start_sample = 0;  // on the meeting's 48 kHz sample clock
    std::vector<Bytes> frames;

    bool operator==(const AudioChunk&) const = default;
};

// The meeting's audio is complete.
struct End {
    bool operator==(const End&) const = default;
};

using ClientBinary = std::variant<AudioChunk, End>;

// Every chunk of `channel` with a sequence number up to and including `seq` is stored by the server.
struct AudioAck {
    Channel channel = Channel::Mic;
    std::uint64_t seq = 0;

    bool operator==(const AudioAck&) const = default;
};

// Why a binary message was refused.
struct DecodeError {
    enum class Kind {
        Truncated,
        UnknownVersion,     // value: the version byte
        UnknownType,        // value: the type byte
        UnknownChannel,     // value: the channel byte
        InvalidFrameCount,  // value: the frame-count byte
        FrameTooLarge,      // value: the frame's length
        TrailingBytes,
    };

    Kind kind = Kind::Truncated;
    std::uint32_t value = 0;

    std::string text() const;
    bool operator==(const DecodeError&) const = default;
};

Bytes encode_client(const ClientBinary& message);
Result<ClientBinary, DecodeError> decode_client(ByteView bytes);
Bytes encode_server(const AudioAck& ack);
Result<AudioAck, DecodeError> decode_server(ByteView bytes);

// One transcript line as the client uploads it.
struct Transcript {
    Channel channel = Channel::Mic;
    std::uint64_t line_seq = 0;
    std::uint64_t start_sample = 0;
    std::uint64_t end_sample = 0;
    std::string text;
    bool committed = false;
    std::optional<float> confidence;
    std::optional<std::string> language;

    bool operator==(const Transcript&) const = default;
};

// The server has stored the line `line_seq` of `channel`.
struct TranscriptAck {
    Channel channel = Channel::Mic;
    std::uint64_t line_seq = 0;

    bool operator==(const TranscriptAck&) const = default;
};

using ClientText = std::variant<Transcript>;     // "transcript"
using ServerText = std::variant<TranscriptAck>;  // "transcript_ack"

// Why a text message was refused; the reason is not kept.
struct TextError {
    std::string text() const { return "invalid text message"; }
    bool operator==(const TextError&) const = default;
};

std::string encode_client_text(const ClientText& message);
Result<ClientText, TextError> decode_client_text(std::string_view text);
std::string encode_server_text(const ServerText& message);
Result<ServerText, TextError> decode_server_text(std::string_view text);

// Cuts the line's text (at a UTF-8 character boundary) until its text message is at most
// max_text_message_bytes long. When even an empty text does not fit, the language tag is cut the same way
// and, if that is not enough, dropped.
void fit_transcript(Transcript& line);

}  // namespace protocol
