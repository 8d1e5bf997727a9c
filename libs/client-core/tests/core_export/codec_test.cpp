// The interface's byte encoding on both sides: worked byte vectors, the core's strict reading with its
// failure texts, the application's lenient reading.
#include "core_export/codec.hpp"
#include "support/abi_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace client_core::core_export::codec;
using client_core::utils::Duration;
using client_core::utils::Timestamp;
using client_core::abi_bytes::Bytes;
using client_core::abi_bytes::decode_failure;

template <typename T>
T read_as(const Bytes& b, Side side) {
    return read_whole<T>(b.data(), b.size(), side);
}

TEST(CodecTest, WorkedVectorsWriteAndReadOnBothSides) {
    for (Side side : {Side::Core, Side::App}) {
        SCOPED_TRACE(side == Side::Core ? "core" : "app");
        EXPECT_EQ(write_whole(std::string("abc"), side), (Bytes{0, 0, 0, 3, 0x61, 0x62, 0x63}));
        EXPECT_EQ(write_whole(std::optional<std::string>{}, side), (Bytes{0}));
        EXPECT_EQ(write_whole(std::optional<std::string>{""}, side), (Bytes{1, 0, 0, 0, 0}));
        EXPECT_EQ(write_whole(std::optional<std::string>{"x"}, side), (Bytes{1, 0, 0, 0, 1, 0x78}));
        EXPECT_EQ(write_whole(std::vector<std::uint32_t>{1, 2}, side),
                  (Bytes{0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
        EXPECT_EQ(write_whole(std::vector<std::string>{"a", "bc"}, side),
                  (Bytes{0, 0, 0, 2, 0, 0, 0, 1, 0x61, 0, 0, 0, 2, 0x62, 0x63}));
        EXPECT_EQ(write_whole(std::vector<float>{1.0f, -0.5f}, side),
                  (Bytes{0, 0, 0, 2, 0x3F, 0x80, 0, 0, 0xBF, 0, 0, 0}));
        EXPECT_EQ(write_whole(std::optional<std::int16_t>{-60}, side), (Bytes{1, 0xFF, 0xC4}));
        EXPECT_EQ(write_whole(std::optional<std::uint32_t>{255}, side), (Bytes{1, 0, 0, 0, 0xFF}));
        EXPECT_EQ(write_whole(std::optional<std::int64_t>{1}, side), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(write_whole(std::vector<std::string>{}, side), (Bytes{0, 0, 0, 0}));
    }
}

TEST(CodecTest, TimestampsAndDurationsInSignAndMagnitudeForm) {
    struct Case {
        Timestamp instant;
        Bytes bytes;
    };
    const Case cases[] = {
        {{1, 500'000'000}, {0, 0, 0, 0, 0, 0, 0, 1, 0x1D, 0xCD, 0x65, 0}},
        {{-2, 500'000'000}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1D, 0xCD, 0x65, 0}},
        {{0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{-1, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {{-2, 750'000'000}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0xE6, 0xB2, 0x80}},
    };
    for (Side side : {Side::Core, Side::App}) {
        for (const Case& c : cases) {
            EXPECT_EQ(write_whole(c.instant, side), c.bytes);
            EXPECT_EQ(read_as<Timestamp>(c.bytes, side), c.instant);
        }
        EXPECT_EQ(write_whole(Duration{90, 250'000'000}, side),
                  (Bytes{0, 0, 0, 0, 0, 0, 0, 0x5A, 0x0E, 0xE6, 0xB2, 0x80}));
        EXPECT_EQ(write_whole(Duration{2, 250'000'000}, side),
                  (Bytes{0, 0, 0, 0, 0, 0, 0, 2, 0x0E, 0xE6, 0xB2, 0x80}));
        EXPECT_EQ(write_whole(Duration{0, 0}, side), (Bytes(12, 0)));
    }
    // The core carries whole seconds out of the nanoseconds: 1 s and 1.5e9 ns is 2.5 s.
    EXPECT_EQ(read_as<Duration>(Bytes{0, 0, 0, 0, 0, 0, 0, 1, 0x59, 0x68, 0x2F, 0}, Side::Core),
              (Duration{2, 500'000'000}));
    // Seconds that overflow with the carry stop the core's read.
    const DecodeError overflow = decode_failure<Duration>(
        Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x59, 0x68, 0x2F, 0}, Side::Core);
    EXPECT_EQ(overflow.kind, DecodeError::Kind::OutOfRange);
}

TEST(CodecTest, ApplicationWritesItsTimesFromSeconds) {
    Writer w(Side::App);
    write_timestamp_seconds(w, -1.25);
    write_duration_seconds(w, 0.0);
    EXPECT_EQ(w.bytes(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0xE6, 0xB2, 0x80,  //
                                0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}));
    Writer bad(Side::App);
    try {
        write_duration_seconds(bad, -1.0);
        ADD_FAILURE();
    } catch (const EncodeError& e) {
        EXPECT_STREQ(e.what(), "Invalid duration, must be non-negative");
    }
    EXPECT_THROW(write_timestamp_seconds(bad, 1e19), EncodeError);
    EXPECT_THROW(write_timestamp_seconds(bad, -0.5), EncodeError);
    EXPECT_THROW((void)write_whole(Timestamp{-1, 500'000'000}, Side::Core), EncodeError);
    EXPECT_THROW((void)write_whole(Timestamp{std::numeric_limits<std::int64_t>::min(), 0}, Side::Core),
                 EncodeError);
}

TEST(CodecTest, CoreReadsStrictlyWithItsFailureTexts) {
    struct Case {
        const char* name;
        Bytes bytes;
        DecodeError::Kind kind;
        std::string message;
        DecodeError (*read)(const Bytes&);
    };
    const Case cases[] = {
        {"short int",
         {0, 0, 3},
         DecodeError::Kind::BufferOverflow,
         "not enough bytes remaining in buffer (3 < 4)",
         [](const Bytes& b) { return decode_failure<std::int32_t>(b, Side::Core); }},
        {"left over",
         {0, 0, 0, 1, 0},
         DecodeError::Kind::IncompleteData,
         "junk data left in buffer after lifting (count: 1)",
         [](const Bytes& b) { return decode_failure<std::int32_t>(b, Side::Core); }},
        {"boolean 2",
         {2},
         DecodeError::Kind::UnexpectedBoolean,
         "unexpected byte for Boolean",
         [](const Bytes& b) { return decode_failure<bool>(b, Side::Core); }},
        {"tag 2",
         {2},
         DecodeError::Kind::UnexpectedOptionalTag,
         "unexpected tag byte for Option",
         [](const Bytes& b) { return decode_failure<std::optional<std::string>>(b, Side::Core); }},
        {"text past end",
         {0, 0, 0, 10, 1, 2, 3, 4, 5},
         DecodeError::Kind::BufferOverflow,
         "not enough bytes remaining in buffer (5 < 10)",
         [](const Bytes& b) { return decode_failure<std::string>(b, Side::Core); }},
        {"negative text",
         {0xFF, 0xFF, 0xFF, 0xFF},
         DecodeError::Kind::NegativeCount,
         "out of range integral type conversion attempted",
         [](const Bytes& b) { return decode_failure<std::string>(b, Side::Core); }},
        {"negative sequence",
         {0x80, 0, 0, 0},
         DecodeError::Kind::NegativeCount,
         "out of range integral type conversion attempted",
         [](const Bytes& b) { return decode_failure<std::vector<std::uint8_t>>(b, Side::Core); }},
        {"bad utf-8",
         {0, 0, 0, 2, 0xFF, 0x41},
         DecodeError::Kind::InvalidUtf8,
         "invalid utf-8 sequence of 1 bytes from index 0",
         [](const Bytes& b) { return decode_failure<std::string>(b, Side::Core); }},
        {"cut utf-8",
         {0, 0, 0, 3, 0x41, 0xE2, 0x82},
         DecodeError::Kind::InvalidUtf8,
         "incomplete utf-8 byte sequence from index 1",
         [](const Bytes& b) { return decode_failure<std::string>(b, Side::Core); }},
        {"surrogate",
         {0, 0, 0, 3, 0xED, 0xA0, 0x80},
         DecodeError::Kind::InvalidUtf8,
         "invalid utf-8 sequence of 1 bytes from index 0",
         [](const Bytes& b) { return decode_failure<std::string>(b, Side::Core); }},

    };
    for (const Case& c : cases) {
        if (!c.read) continue;
        SCOPED_TRACE(c.name);
        const DecodeError e = c.read(c.bytes);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.message, c.message);
    }
    // A huge count with one byte behind it fails on the second element, without reserving for the count.
    EXPECT_EQ(
        (decode_failure<std::vector<std::uint8_t>>(Bytes{0x7F, 0xFF, 0xFF, 0xFF, 1}, Side::Core).message),
        "not enough bytes remaining in buffer (0 < 1)");
}

TEST(CodecTest, ApplicationReadsLeniently) {
    EXPECT_TRUE(read_as<bool>(Bytes{2}, Side::App));
    EXPECT_FALSE(read_as<bool>(Bytes{0}, Side::App));
    EXPECT_EQ(read_as<std::string>(Bytes{0, 0, 0, 2, 0xFF, 0x41}, Side::App),
              "\xEF\xBF\xBD"
              "A");
    // Each maximal ill-formed subpart becomes one replacement character.
    EXPECT_EQ(repair_utf8(std::string_view("\xE2\x82"
                                           "A\xF0\x9F\x98"
                                           "\xC3")),
              "\xEF\xBF\xBD"
              "A"
              "\xEF\xBF\xBD"
              "\xEF\xBF\xBD");
    EXPECT_EQ(repair_utf8(std::string_view("\xED\xA0\x80")), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(repair_utf8(std::string_view("h\xC3\xA9llo \xF0\x9F\x98\x80")),
              "h\xC3\xA9llo \xF0\x9F\x98\x80");
    // The optional tag is checked on both sides.
    EXPECT_EQ((decode_failure<std::optional<std::string>>(Bytes{2}, Side::App).kind),
              DecodeError::Kind::UnexpectedOptionalTag);
    EXPECT_EQ((decode_failure<std::uint64_t>(Bytes(7, 0), Side::App).kind),
              DecodeError::Kind::BufferOverflow);
}

// The checks skip ASCII eight bytes at a time: a bad or a multi-byte sequence at every place around those
// steps is found at its index and repaired as alone.
TEST(CodecTest, Utf8ChecksFindEverySequenceAroundTheirAsciiSteps) {
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        const std::string before(at, 'a'), after(19 - at, 'b');
        const std::string bad = before + "\xFF" + after;
        EXPECT_EQ(utf8_error(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()),
                  "invalid utf-8 sequence of 1 bytes from index " + std::to_string(at));
        EXPECT_EQ(repair_utf8(bad), before + "\xEF\xBF\xBD" + after);
        const std::string cut = before + "\xE2\x82";
        EXPECT_EQ(utf8_error(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()),
                  "incomplete utf-8 byte sequence from index " + std::to_string(at));
        const std::string good = before + "\xC3\xA9" + after;
        EXPECT_EQ(utf8_error(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()), std::nullopt);
        EXPECT_EQ(repair_utf8(good), good);
    }
}

// A value counted, then written into exactly that room, is the bytes the growing writer makes; a room one
// byte short is refused, never written past.
TEST(CodecTest, CountedWritesMatchTheGrowingWriter) {
    const std::vector<std::optional<std::string>> value{std::string("h\xC3\xA9llo"), std::nullopt,
                                                        std::string()};
    const Bytes grown = write_whole(value, Side::Core);
    ASSERT_EQ(encoded_size(value, Side::Core), grown.size());
    Bytes room(grown.size() + 1, 0xEE);
    Writer exact = Writer::into(room.data(), grown.size(), Side::Core);
    put(exact, value);
    EXPECT_EQ(exact.size(), grown.size());
    EXPECT_EQ(Bytes(room.begin(), room.end() - 1), grown);
    EXPECT_EQ(room.back(), 0xEE);
    std::fill(room.begin(), room.end(), 0xEE);
    Writer short_of_one = Writer::into(room.data(), grown.size() - 1, Side::Core);
    EXPECT_THROW(put(short_of_one, value), EncodeError);
    EXPECT_EQ(room[grown.size() - 1], 0xEE);
}

TEST(CodecTest, WriterRefusesCountsBeyondSigned32Bits) {
    Writer w;
    EXPECT_THROW(w.count(std::size_t{1} << 31), EncodeError);
    EXPECT_NO_THROW(w.count((std::size_t{1} << 31) - 1));
    EXPECT_EQ(w.bytes(), (Bytes{0x7F, 0xFF, 0xFF, 0xFF}));
}

TEST(CodecTest, FloatsKeepTheirBitPatterns) {
    const float nan = std::bit_cast<float>(std::uint32_t{0x7FC00001});
    const Bytes b = write_whole(std::vector<float>{nan, -0.0f}, Side::App);
    EXPECT_EQ(b, (Bytes{0, 0, 0, 2, 0x7F, 0xC0, 0, 1, 0x80, 0, 0, 0}));
    const auto back = read_as<std::vector<float>>(b, Side::Core);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back[0]), 0x7FC00001u);
    EXPECT_EQ(read_as<double>(write_whole(0.1, Side::Core), Side::App), 0.1);
}

}  // namespace
