#include "audio_messages.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace protocol;
using K = DecodeError::Kind;

namespace {

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes repeat(std::uint8_t byte, std::size_t n) {
    return Bytes(n, byte);
}

Bytes drop_last(Bytes b) {
    b.pop_back();
    return b;
}

// Header of an audio message: version 1, type 1, channel, seq, start_sample (little-endian), count.
Bytes audio_header(std::uint8_t channel, std::uint8_t count) {
    return {1,    1,    channel, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02,
            0x01, 0xff, 0xee,    0xdd, 0xcc, 0xbb, 0xaa, 0x99, 0x88, count};
}

}  // namespace

TEST(EncodeClient, WritesTheLayoutByteForByte) {
    AudioChunk chunk{
        Channel::System, 0x0102030405060708ull, 0x8899aabbccddeeffull, {{0xde, 0xad}, {}, {0x42}}};
    const Bytes expected =
        cat({audio_header(1, 3), {0x02, 0x00, 0xde, 0xad}, {0x00, 0x00}, {0x01, 0x00, 0x42}});
    EXPECT_EQ(encode_client(chunk), expected);
    EXPECT_EQ(encode_client(End{}), (Bytes{1, 2}));

    AudioChunk empty_frame{Channel::Mic, 0, 0, {{}}};
    const Bytes written = encode_client(empty_frame);
    EXPECT_EQ(written.size(), 22u);
    EXPECT_EQ(written, (Bytes{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));

    // A frame length above 255 is written low byte first.
    AudioChunk big{Channel::Mic, 1, 2, {repeat(7, 1275)}};
    const Bytes b = encode_client(big);
    ASSERT_EQ(b.size(), 20u + 2 + 1275);
    EXPECT_EQ(b[20], 0xfb);
    EXPECT_EQ(b[21], 0x04);
}

TEST(DecodeClient, RoundTripsChunksAtTheLimits) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::vector<Bytes> ten;
    for (std::size_t i = 0; i < 10; ++i)
        ten.push_back(repeat(static_cast<std::uint8_t>(i), i == 9 ? 1275 : i));
    const AudioChunk chunks[] = {
        {Channel::Mic, 0, 0, {{}}},
        {Channel::System, max, max, ten},
        {Channel::Mic, 5, 48000, {{1, 2, 3}}},
    };
    for (const AudioChunk& chunk : chunks) {
        auto decoded = decode_client(encode_client(chunk));
        ASSERT_TRUE(decoded) << decoded.error().text();
        ASSERT_TRUE(std::holds_alternative<AudioChunk>(*decoded));
        EXPECT_EQ(std::get<AudioChunk>(*decoded), chunk);
    }
    auto end = decode_client(Bytes{1, 2});
    ASSERT_TRUE(end);
    EXPECT_TRUE(std::holds_alternative<End>(*end));
}

TEST(DecodeClient, RefusesMalformedMessagesInRuleOrder) {
    struct Case {
        const char* name;
        Bytes bytes;
        DecodeError error;
    };
    const Case cases[] = {
        {"empty", {}, {K::Truncated}},
        {"single byte 1", {1}, {K::Truncated}},
        {"single byte 9", {9}, {K::Truncated}},
        {"version 2 before all else", {2, 1, 7}, {K::UnknownVersion, 2}},
        {"version 0", {0, 2}, {K::UnknownVersion, 0}},
        {"end with trailing byte", {1, 2, 0}, {K::TrailingBytes}},
        {"ack given to the client reader", {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {K::UnknownType, 3}},
        {"type 0", {1, 0}, {K::UnknownType, 0}},
        {"audio without channel", {1, 1}, {K::Truncated}},
        {"channel checked before header length", {1, 1, 2}, {K::UnknownChannel, 2}},
        {"channel 255", {1, 1, 255}, {K::UnknownChannel, 255}},
        {"short header", {1, 1, 0}, {K::Truncated}},
        {"header one byte short", drop_last(audio_header(0, 1)), {K::Truncated}},
        {"count 0", audio_header(0, 0), {K::InvalidFrameCount, 0}},
        {"count 11", audio_header(1, 11), {K::InvalidFrameCount, 11}},
        {"count 255", audio_header(1, 255), {K::InvalidFrameCount, 255}},
        {"no frame length", audio_header(0, 1), {K::Truncated}},
        {"half a frame length", cat({audio_header(0, 1), {0}}), {K::Truncated}},
        {"frame of 1276 with no data", cat({audio_header(0, 1), {0xfc, 0x04}}), {K::FrameTooLarge, 1276}},
        {"frame of 65535",
         cat({audio_header(0, 1), {0xff, 0xff}, repeat(0, 70000)}),
         {K::FrameTooLarge, 65535}},
        {"frame data cut short", cat({audio_header(0, 1), {3, 0, 1, 2}}), {K::Truncated}},
        {"second frame missing", cat({audio_header(0, 2), {1, 0, 9}}), {K::Truncated}},
        {"one frame more than the count",
         cat({audio_header(0, 1), {1, 0, 9}, {1, 0, 8}}),
         {K::TrailingBytes}},
        {"one stray byte", cat({audio_header(0, 1), {0, 0}, {0}}), {K::TrailingBytes}},
    };
    for (const Case& c : cases) {
        auto decoded = decode_client(c.bytes);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error(), c.error) << c.name << ": " << decoded.error().text();
    }
}

TEST(DecodeError, Texts) {
    struct Case {
        DecodeError error;
        std::string text;
    };
    const Case cases[] = {
        {{K::Truncated}, "message is truncated"},
        {{K::UnknownVersion, 2}, "unknown protocol version 2"},
        {{K::UnknownType, 3}, "unknown message type 3"},
        {{K::UnknownChannel, 255}, "unknown channel 255"},
        {{K::InvalidFrameCount, 11}, "invalid frame count 11"},
        {{K::FrameTooLarge, 1276}, "frame of 1276 bytes is too large"},
        {{K::TrailingBytes}, "trailing bytes after the message"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error.text(), c.text);
}

TEST(ServerAck, LayoutAndRoundTrip) {
    EXPECT_EQ(encode_server({Channel::System, 0x0102030405060708ull}),
              (Bytes{1, 3, 1, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
    for (const AudioAck ack : {AudioAck{Channel::Mic, 0}, AudioAck{Channel::System, 1ull << 63},
                               AudioAck{Channel::Mic, std::numeric_limits<std::uint64_t>::max()}}) {
        auto decoded = decode_server(encode_server(ack));
        ASSERT_TRUE(decoded) << decoded.error().text();
        EXPECT_EQ(*decoded, ack);
    }
}

TEST(DecodeServer, RefusesMalformedAcks) {
    struct Case {
        const char* name;
        Bytes bytes;
        DecodeError error;
    };
    const Bytes ack = {1, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"empty", {}, {K::Truncated}},
        {"single byte", {1}, {K::Truncated}},
        {"version 2", {2, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {K::UnknownVersion, 2}},
        {"audio message", cat({audio_header(0, 1), {0, 0}}), {K::UnknownType, 1}},
        {"end message", {1, 2}, {K::UnknownType, 2}},
        {"no channel", {1, 3}, {K::Truncated}},
        {"channel 2 on a short message", {1, 3, 2}, {K::UnknownChannel, 2}},
        {"10 bytes", drop_last(ack), {K::Truncated}},
        {"12 bytes", cat({ack, {0}}), {K::TrailingBytes}},
    };
    for (const Case& c : cases) {
        auto decoded = decode_server(c.bytes);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error(), c.error) << c.name << ": " << decoded.error().text();
    }
}

TEST(Channel, Names) {
    EXPECT_EQ(channel_name(Channel::Mic), "mic");
    EXPECT_EQ(channel_name(Channel::System), "system");
    EXPECT_EQ(parse_channel("mic"), Channel::Mic);
    EXPECT_EQ(parse_channel("system"), Channel::System);
    EXPECT_EQ(parse_channel("Mic"), std::nullopt);
    EXPECT_EQ(parse_channel(""), std::nullopt);
}
