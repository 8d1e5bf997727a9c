#include "audio_messages.hpp"

#include <charconv>
#include <cmath>
#include <feature/overloaded.hpp>
#include <limits>
#include <string>

#include "json/reader.hpp"
#include "json/writer.hpp"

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

DecodeError error(DecodeError::Kind kind, std::uint32_t value = 0) {
    return DecodeError{kind, value};
}

}  // namespace

std::string_view channel_name(Channel channel) {
    return channel == Channel::Mic ? "mic" : "system";
}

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
    const AudioChunk& chunk = feature::getOfTwo<AudioChunk>(message);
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

// ---------------------------------------------------------------------------------------------------
// Text messages

namespace {

constexpr std::string_view transcript_tag = "transcript";
constexpr std::string_view transcript_ack_tag = "transcript_ack";

void append_u64(std::string& out, std::uint64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// The shortest decimal form that reads back as the same single-precision value; null when not finite.
void append_f32(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void append_key(std::string& out, std::string_view key) {
    out += ',';
    json::append_quoted(out, key);
    out += ':';
}

// Any refusal while reading a text message; the reason is not kept.
[[noreturn]] void refuse(json::Reader& r) {
    r.fail("invalid text message");
}

// Reads and drops one value; its arrays and objects count against the reader's depth limit.
void skip(json::Reader& r) {
    const int c = r.peek();
    if (c == '[') {
        r.begin_seq();
        bool first = true;
        while (r.next_element(first)) skip(r);
        r.end_seq();
    } else if (c == '{') {
        r.begin_map();
        bool first = true;
        std::string_view key;
        while (r.next_key(first, key)) {
            r.colon();
            skip(r);
        }
        r.end_map();
    } else {
        r.skip_value();
    }
}

// "mic" or "system"; 0 or 1; or an object whose single key names the channel, with null or {} as value.
Channel read_channel(json::Reader& r) {
    const int c = r.peek();
    if (c == '"') {
        std::string scratch;
        if (auto channel = parse_channel(r.read_string(scratch))) return *channel;
        refuse(r);
    }
    if (c == '{') {
        r.begin_map();
        bool first = true;
        std::string_view key;
        if (!r.next_key(first, key)) refuse(r);
        const std::optional<Channel> channel = parse_channel(key);
        if (!channel) refuse(r);
        r.colon();
        if (!r.take_null()) {
            r.begin_map();
            bool inner_first = true;
            std::string_view inner_key;
            if (r.next_key(inner_first, inner_key)) refuse(r);
            r.end_map();
        }
        if (r.next_key(first, key)) refuse(r);
        r.end_map();
        return *channel;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        const json::Number n = r.read_number();
        if (n.kind == json::Number::Kind::Unsigned && n.u <= 1) return static_cast<Channel>(n.u);
    }
    refuse(r);
}

std::uint64_t read_u64(json::Reader& r) {
    const int c = r.peek();
    if (c == '-' || (c >= '0' && c <= '9')) {
        const json::Number n = r.read_number();
        if (n.kind == json::Number::Kind::Unsigned) return n.u;
    }
    refuse(r);
}

bool read_bool(json::Reader& r) {
    const int c = r.peek();
    if (c == 't' || c == 'f') return r.read_literal() == 't';
    refuse(r);
}

std::string read_text(json::Reader& r) {
    if (r.peek() != '"') refuse(r);
    std::string scratch;
    return std::string(r.read_string(scratch));
}

// Rounds to the nearest single-precision value; beyond the largest one, by IEEE rules, to it or to
// infinity (without relying on the conversion of an out-of-range double).
float narrow(double d) {
    constexpr double max = std::numeric_limits<float>::max();
    if (!(std::fabs(d) > max)) return static_cast<float>(d);
    const double halfway = max + std::ldexp(1.0, 103);  // half a unit in the last place of max
    const float magnitude =
        std::fabs(d) < halfway ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    return d < 0 ? -magnitude : magnitude;
}

// A number or null (absent).
std::optional<float> read_confidence(json::Reader& r) {
    if (r.take_null()) return std::nullopt;
    const int c = r.peek();
    if (c != '-' && !(c >= '0' && c <= '9')) refuse(r);
    return narrow(r.read_number().as_double());
}

// A string or null (absent).
std::optional<std::string> read_language(json::Reader& r) {
    if (r.take_null()) return std::nullopt;
    return read_text(r);
}

// The tag: a string equal to `tag`.
void read_tag(json::Reader& r, std::string_view tag) {
    if (r.peek() != '"') refuse(r);
    std::string scratch;
    if (r.read_string(scratch) != tag) refuse(r);
}

// A field that may be given once.
template <typename T>
struct Once {
    std::optional<T> value;
    bool seen = false;

    template <typename Read>
    void read(json::Reader& r, Read&& reader) {
        if (seen) refuse(r);
        seen = true;
        value = reader(r);
    }
};

// Reads a whole text message: one object or its array form, then only white space. `object_key` reads
// the value of a key other than "type" (returning false, with the value unread, for an unknown key),
// `array_fields` reads the values after the tag in the array form, `finish` checks the fields and builds
// the message.
template <typename ObjectKey, typename ArrayFields, typename Finish>
auto read_message(std::string_view text, std::string_view tag, ObjectKey object_key, ArrayFields array_fields,
                  Finish finish) -> decltype(finish()) {
    json::Reader r(text);
    const int c = r.peek();
    if (c == '{') {
        r.begin_map();
        bool first = true;
        bool tagged = false;
        std::string_view key;
        while (r.next_key(first, key)) {
            r.colon();
            if (key == "type") {
                if (tagged) refuse(r);
                tagged = true;
                read_tag(r, tag);
            } else if (!object_key(r, key)) {
                skip(r);
            }
        }
        r.end_map();
        if (!tagged) refuse(r);
    } else if (c == '[') {
        r.begin_seq();
        bool first = true;
        if (!r.next_element(first)) refuse(r);
        read_tag(r, tag);
        array_fields(r, [&] {
            if (!r.next_element(first)) refuse(r);
        });
        if (r.next_element(first)) refuse(r);
        r.end_seq();
    } else {
        refuse(r);
    }
    r.finish();
    auto message = finish();
    if (!message) refuse(r);
    return message;
}

struct TranscriptFields {
    Once<Channel> channel;
    Once<std::uint64_t> line_seq, start_sample, end_sample;
    Once<std::string> text;
    Once<bool> committed;
    Once<std::optional<float>> confidence;
    Once<std::optional<std::string>> language;

    // The value of a known key; false for an unknown key.
    bool read_key(json::Reader& r, std::string_view key) {
        if (key == "channel") {
            channel.read(r, read_channel);
        } else if (key == "line_seq") {
            line_seq.read(r, read_u64);
        } else if (key == "start_sample") {
            start_sample.read(r, read_u64);
        } else if (key == "end_sample") {
            end_sample.read(r, read_u64);
        } else if (key == "text") {
            text.read(r, read_text);
        } else if (key == "committed") {
            committed.read(r, read_bool);
        } else if (key == "confidence") {
            confidence.read(r, read_confidence);
        } else if (key == "language") {
            language.read(r, read_language);
        } else {
            return false;
        }
        return true;
    }

    template <typename Next>
    void read_array(json::Reader& r, Next next) {
        next();
        channel.read(r, read_channel);
        next();
        line_seq.read(r, read_u64);
        next();
        start_sample.read(r, read_u64);
        next();
        end_sample.read(r, read_u64);
        next();
        text.read(r, read_text);
        next();
        committed.read(r, read_bool);
        next();
        confidence.read(r, read_confidence);
        next();
        language.read(r, read_language);
    }

    std::optional<Transcript> build() {
        if (!channel.value || !line_seq.value || !start_sample.value || !end_sample.value || !text.value ||
            !committed.value)
            return std::nullopt;
        Transcript t;
        t.channel = *channel.value;
        t.line_seq = *line_seq.value;
        t.start_sample = *start_sample.value;
        t.end_sample = *end_sample.value;
        t.text = std::move(*text.value);
        t.committed = *committed.value;
        if (confidence.value) t.confidence = *confidence.value;
        if (language.value) t.language = std::move(*language.value);
        return t;
    }
};

struct AckFields {
    Once<Channel> channel;
    Once<std::uint64_t> line_seq;

    bool read_key(json::Reader& r, std::string_view key) {
        if (key == "channel") {
            channel.read(r, read_channel);
        } else if (key == "line_seq") {
            line_seq.read(r, read_u64);
        } else {
            return false;
        }
        return true;
    }

    template <typename Next>
    void read_array(json::Reader& r, Next next) {
        next();
        channel.read(r, read_channel);
        next();
        line_seq.read(r, read_u64);
    }

    std::optional<TranscriptAck> build() {
        if (!channel.value || !line_seq.value) return std::nullopt;
        return TranscriptAck{*channel.value, *line_seq.value};
    }
};

template <typename Fields>
auto decode_text(std::string_view text, std::string_view tag) {
    Fields fields;
    return read_message(
        text, tag, [&](json::Reader& r, std::string_view key) { return fields.read_key(r, key); },
        [&](json::Reader& r, auto next) { fields.read_array(r, next); }, [&] { return fields.build(); });
}

}  // namespace

std::string encode_client_text(const ClientText& message) {
    const Transcript& t = std::get<Transcript>(message);
    std::string out;
    out.reserve(t.text.size() + (t.language ? t.language->size() : 0) + 192);
    out += R"({"type":"transcript")";
    append_key(out, "channel");
    json::append_quoted(out, channel_name(t.channel));
    append_key(out, "line_seq");
    append_u64(out, t.line_seq);
    append_key(out, "start_sample");
    append_u64(out, t.start_sample);
    append_key(out, "end_sample");
    append_u64(out, t.end_sample);
    append_key(out, "text");
    json::append_quoted(out, t.text);
    append_key(out, "committed");
    out += t.committed ? "true" : "false";
    if (t.confidence) {
        append_key(out, "confidence");
        append_f32(out, *t.confidence);
    }
    if (t.language) {
        append_key(out, "language");
        json::append_quoted(out, *t.language);
    }
    out += '}';
    return out;
}

std::string encode_server_text(const ServerText& message) {
    const TranscriptAck& ack = std::get<TranscriptAck>(message);
    std::string out = R"({"type":"transcript_ack")";
    append_key(out, "channel");
    json::append_quoted(out, channel_name(ack.channel));
    append_key(out, "line_seq");
    append_u64(out, ack.line_seq);
    out += '}';
    return out;
}

Result<ClientText, TextError> decode_client_text(std::string_view text) {
    try {
        return ClientText{*decode_text<TranscriptFields>(text, transcript_tag)};
    } catch (const json::Error&) {
        return TextError{};
    }
}

Result<ServerText, TextError> decode_server_text(std::string_view text) {
    try {
        return ServerText{*decode_text<AckFields>(text, transcript_ack_tag)};
    } catch (const json::Error&) {
        return TextError{};
    }
}

namespace {

// Cuts `s` by `excess` bytes, down to a UTF-8 character boundary; empty when the excess is its length or
// more.
void cut(std::string& s, std::size_t excess) {
    if (excess >= s.size()) {
        s.clear();
        return;
    }
    std::size_t length = s.size() - excess;
    while (length > 0 && (static_cast<unsigned char>(s[length]) & 0xC0) == 0x80) --length;
    s.resize(length);
}

}  // namespace

void fit_transcript(Transcript& line) {
    for (;;) {
        const std::size_t length = encode_client_text(line).size();
        if (length <= max_text_message_bytes) return;
        const std::size_t excess = length - max_text_message_bytes;
        if (!line.text.empty()) {
            cut(line.text, excess);
        } else if (line.language) {
            // Only an outsized language tag is left to give way: cut the same way, dropped when nothing
            // of it can stay.
            cut(*line.language, excess);
            if (line.language->empty()) line.language.reset();
        } else {
            return;  // cannot happen: without text and language the message is a few hundred bytes
        }
    }
}

}  // namespace protocol
