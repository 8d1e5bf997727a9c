#include "lib.hpp"

#include <string>

namespace protocol {

namespace {

constexpr std::uint8_t version = 1;
constexpr std::uint8_t type_audio = 1;
constexpr std::uint8_t type_end = 2;
constexpr std::uint8_t type_ack = 3;
constexpr std::size_t audio_header_bytes = 20;
constexpr std::size_t ack_bytes = 11;

void put_u16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u64(Bytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint16_t get_u16(ByteView b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint64_t get_u64(ByteView b, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

DecodeError error(DecodeError::Kind kind, std::uint32_t value = 0) { return DecodeError{kind, value}; }

}  // namespace

std::string_view channel_name(Channel channel) { return channel == Channel::Mic ? "mic" : "system"; }

std::optional<Channel> parse_channel(std::string_view name) {
    if (name == "mic") return Channel::Mic;
    if (name == "system") return Channel::System;
    return std::nullopt;
}

std::string DecodeError::text() const {
    const std::string v = std::to_string(value);
    switch (kind) {
        case Kind::Truncated:
            return "message is truncated";
        case Kind::UnknownVersion:
            return "unknown protocol version " + v;
        case Kind::UnknownType:
            return "unknown message type " + v;
        case Kind::UnknownChannel:
            return "unknown channel " + v;
        case Kind::InvalidFrameCount:
            return "invalid frame count " + v;
        case Kind::FrameTooLarge:
            return "frame of " + v + " bytes is too large";
        case Kind::TrailingBytes:
            return "trailing bytes after the message";
    }
    return "message is truncated";
}

Bytes encode_client(const ClientBinary& message) {
    Bytes out;
    if (std::holds_alternative<End>(message)) {
        out = {version, type_end};
        return out;
    }
    const AudioChunk& chunk = std::get<AudioChunk>(message);
    std::size_t size = audio_header_bytes;
    for (const Bytes& frame : chunk.frames) size += 2 + frame.size();
    out.reserve(size);
    out.push_back(version);
    out.push_back(type_audio);
    out.push_back(static_cast<std::uint8_t>(chunk.channel));
    put_u64(out, chunk.seq);
    put_u64(out, chunk.start_sample);
    out.push_back(static_cast<std::uint8_t>(chunk.frames.size()));
    for (const Bytes& frame : chunk.frames) {
        put_u16(out, static_cast<std::uint16_t>(frame.size()));
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

Result<ClientBinary, DecodeError> decode_client(ByteView bytes) {
    using K = DecodeError::Kind;
    if (bytes.size() < 2) return error(K::Truncated);
    if (bytes[0] != version) return error(K::UnknownVersion, bytes[0]);
    if (bytes[1] == type_end) {
        if (bytes.size() == 2) return ClientBinary{End{}};
        return error(K::TrailingBytes);
    }
    if (bytes[1] != type_audio) return error(K::UnknownType, bytes[1]);
    if (bytes.size() == 2) return error(K::Truncated);
    if (bytes[2] > 1) return error(K::UnknownChannel, bytes[2]);
    if (bytes.size() < audio_header_bytes) return error(K::Truncated);
    const std::uint8_t count = bytes[19];
    if (count == 0 || count > max_frames_per_chunk) return error(K::InvalidFrameCount, count);

    AudioChunk chunk;
    chunk.channel = static_cast<Channel>(bytes[2]);
    chunk.seq = get_u64(bytes, 3);
    chunk.start_sample = get_u64(bytes, 11);
    chunk.frames.reserve(count);
    std::size_t at = audio_header_bytes;
    for (std::uint8_t i = 0; i < count; ++i) {
        if (bytes.size() - at < 2) return error(K::Truncated);
        const std::uint16_t length = get_u16(bytes, at);
        at += 2;
        if (length > max_frame_bytes) return error(K::FrameTooLarge, length);
        if (bytes.size() - at < length) return error(K::Truncated);
        chunk.frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    if (at != bytes.size()) return error(K::TrailingBytes);
    return ClientBinary{std::move(chunk)};
}

Bytes encode_server(const AudioAck& ack) {
    Bytes out;
    out.reserve(ack_bytes);
    out.push_back(version);
    out.push_back(type_ack);
    out.push_back(static_cast<std::uint8_t>(ack.channel));
    put_u64(out, ack.seq);
    return out;
}

Result<AudioAck, DecodeError> decode_server(ByteView bytes) {
    using K = DecodeError::Kind;
    if (bytes.size() < 2) return error(K::Truncated);
    if (bytes[0] != version) return error(K::UnknownVersion, bytes[0]);
    if (bytes[1] != type_ack) return error(K::UnknownType, bytes[1]);
    if (bytes.size() == 2) return error(K::Truncated);
    if (bytes[2] > 1) return error(K::UnknownChannel, bytes[2]);
    if (bytes.size() < ack_bytes) return error(K::Truncated);
    if (bytes.size() > ack_bytes) return error(K::TrailingBytes);
    return AudioAck{static_cast<Channel>(bytes[2]), get_u64(bytes, 3)};
}

}  // namespace protocol
