// The sync and live records and enumerations in the interface's encoding, as the core reads and writes
// them: worked byte vectors and the strict reading's failure texts.
#include "core_export/records_sync.hpp"
#include "support/abi_bytes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace client_core;
using namespace client_core::core_export::codec;
using client_core::abi_bytes::Bytes;

template <typename T>
std::string failure(const Bytes& b) {
    return client_core::abi_bytes::decode_failure<T>(b, Side::Core).message;
}

const Bytes kLine = {0, 0, 0, 2, 0x6D, 0x31, 0, 0,    0,    2, 0, 0, 0, 0,    0,    0, 0,
                     7, 0, 0, 0, 0,    0,    0, 0xBB, 0x80, 0, 0, 0, 2, 0x68, 0x69, 1, 0};

TEST(SyncRecordsTest, WorkedVectors) {
    const meetings::TranscriptLine line{"m1", meetings::AudioChannel::System, 7, 48000, "hi", true, false};
    EXPECT_EQ(write_whole(line, Side::Core), kLine);
    EXPECT_EQ(read_whole<meetings::TranscriptLine>(kLine.data(), kLine.size(), Side::Core), line);
    EXPECT_EQ(write_whole(sync::worker::RemoteStatus::Outdated, Side::Core), (Bytes{0, 0, 0, 3}));
    EXPECT_EQ(write_whole(live::LiveStatus::Down, Side::Core), (Bytes{0, 0, 0, 3}));
    EXPECT_EQ(write_whole(sync::worker::TranscriptError{sync::worker::TranscriptError::Kind::Rejected, 404},
                          Side::Core),
              (Bytes{0, 0, 0, 3, 0x01, 0x94}));
    EXPECT_EQ(write_whole(sync::worker::ResumeError::Failed, Side::Core), (Bytes{0, 0, 0, 4}));
    EXPECT_EQ(write_whole(sync::worker::RetryOutcome::Refreshed, Side::Core), (Bytes{0, 0, 0, 2}));
    EXPECT_EQ(write_whole(meetings::Resumption{48000, 1500}, Side::Core),
              (Bytes{0, 0, 0, 0, 0, 0, 0xBB, 0x80, 0, 0, 0, 0, 0, 0, 0x05, 0xDC}));
    EXPECT_EQ(write_whole(std::vector<meetings::ResumptionMark>{}, Side::Core), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(write_whole(meetings::Session{}, Side::Core), Bytes(8, 0));
    EXPECT_EQ(write_whole(live::LiveSource::replay("abc"), Side::Core),
              (Bytes{0, 0, 0, 2, 0, 0, 0, 3, 'a', 'b', 'c'}));
    const Bytes cloud = {0, 0, 0, 1};
    EXPECT_EQ(read_whole<live::LiveSource>(cloud.data(), cloud.size(), Side::Core).kind,
              live::LiveSource::Kind::Cloud);
    const Bytes session = {1, 0, 0, 0, 1, 's', 0, 0, 0, 1, 'd'};
    EXPECT_EQ((read_whole<std::optional<meetings::Session>>(session.data(), session.size(), Side::Core)),
              (meetings::Session{"s", "d"}));
}

TEST(SyncRecordsTest, StrictReadingFailsWithItsTexts) {
    Bytes committed_two = kLine;
    committed_two[32] = 2;
    Bytes line_channel_three = kLine;
    line_channel_three[9] = 3;
    struct Case {
        const char* name;
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {"cloud and a byte", failure<live::LiveSource>({0, 0, 0, 1, 0}),
         "junk data left in buffer after lifting (count: 1)"},
        {"live source 3", failure<live::LiveSource>({0, 0, 0, 3}), "Invalid LiveSource enum value: 3"},
        {"status 7", failure<sync::worker::RemoteStatus>({0, 0, 0, 7}), "Invalid RemoteStatus enum value: 7"},
        {"status 0", failure<sync::worker::RemoteStatus>({0, 0, 0, 0}), "Invalid RemoteStatus enum value: 0"},
        {"live status 4", failure<live::LiveStatus>({0, 0, 0, 4}), "Invalid LiveStatus enum value: 4"},
        {"channel -1", failure<meetings::AudioChannel>({0xFF, 0xFF, 0xFF, 0xFF}),
         "Invalid AudioChannel enum value: -1"},
        {"channel of 3 bytes", failure<meetings::AudioChannel>({0, 0, 0}),
         "not enough bytes remaining in buffer (3 < 4)"},
        {"committed 2", failure<meetings::TranscriptLine>(committed_two), "unexpected byte for Boolean"},
        {"line channel 3", failure<meetings::TranscriptLine>(line_channel_three),
         "Invalid AudioChannel enum value: 3"},
        {"session tag 2", failure<std::optional<meetings::Session>>({2}), "unexpected tag byte for Option"},
        {"session and a byte", failure<std::optional<meetings::Session>>({1, 0, 0, 0, 0, 0, 0, 0, 0, 9}),
         "junk data left in buffer after lifting (count: 1)"},
        {"resumption cut", failure<meetings::Resumption>(Bytes(15, 0)),
         "not enough bytes remaining in buffer (7 < 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

}  // namespace
