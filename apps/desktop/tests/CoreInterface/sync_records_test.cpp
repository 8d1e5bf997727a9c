// The sync and live values as the application reads them from core buffers: lenient booleans and texts,
// the interface's own failures for truncated, unknown or left-over bytes, sequences and optionals whole or
// not at all, and the errors' descriptions.
#include "ClientCore.hpp"
#include "core_substitute.hpp"

#include <gtest/gtest.h>

namespace client_core {
namespace {

using test::Bytes;
using Kind = CoreInterfaceError::Kind;

template <typename T>
std::optional<Kind> liftFailure(const Bytes& b) {
    try {
        (void)liftValue<T>(test::coreBuffer(b));
    } catch (const CoreInterfaceError& e) {
        return e.kind();
    }
    return std::nullopt;
}

const Bytes kLine = {0, 0, 0, 2, 0x6D, 0x31, 0, 0,    0,    2, 0, 0, 0, 0,    0,    0, 0,
                     7, 0, 0, 0, 0,    0,    0, 0xBB, 0x80, 0, 0, 0, 2, 0x68, 0x69, 1, 0};

TEST(SyncRecordsAppTest, LiftsWholeValues) {
    EXPECT_EQ(liftValue<AudioChannel>(test::coreBuffer({0, 0, 0, 2})), AudioChannel::System);
    EXPECT_EQ(liftValue<RemoteStatus>(test::coreBuffer({0, 0, 0, 6})), RemoteStatus::AccountDeleted);
    EXPECT_EQ(liftValue<LiveStatus>(test::coreBuffer({0, 0, 0, 3})), LiveStatus::Down);
    EXPECT_EQ(liftValue<RetryOutcome>(test::coreBuffer({0, 0, 0, 1})), RetryOutcome::Accepted);
    // Any boolean byte but 0 is true; ill-formed UTF-8 is repaired.
    Bytes lenient = kLine;
    lenient[32] = 2;
    lenient[31] = 0xFF;
    const TranscriptLine line = liftValue<TranscriptLine>(test::coreBuffer(lenient));
    EXPECT_TRUE(line.committed);
    EXPECT_EQ(line.text, "h\xEF\xBF\xBD");
    EXPECT_EQ(liftValue<TranscriptLine>(test::coreBuffer(kLine)),
              (TranscriptLine{"m1", AudioChannel::System, 7, 48000, "hi", true, false}));
    // LiveSource.Replay with an empty path stays Replay.
    const LiveSource replay = liftValue<LiveSource>(test::coreBuffer({0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(replay.kind, LiveSource::Kind::Replay);
    EXPECT_EQ(replay.reference_path, "");
    EXPECT_TRUE(liftValue<std::vector<ResumptionMark>>(test::coreBuffer({0, 0, 0, 0})).empty());
    EXPECT_EQ(liftValue<std::optional<std::string>>(test::coreBuffer({0})), std::nullopt);
    EXPECT_EQ(liftValue<std::optional<std::string>>(test::coreBuffer({1, 0, 0, 0, 0})), std::string());
}

TEST(SyncRecordsAppTest, FailuresOfTheInterface) {
    Bytes two_lines = {0, 0, 0, 3};
    two_lines.insert(two_lines.end(), kLine.begin(), kLine.end());
    two_lines.insert(two_lines.end(), kLine.begin(), kLine.end());
    Bytes bad_second = {0, 0, 0, 2};
    bad_second.insert(bad_second.end(), kLine.begin(), kLine.end());
    bad_second.insert(bad_second.end(), kLine.begin(), kLine.end());
    bad_second[4 + kLine.size() + 9] = 5;
    struct Case {
        const char* name;
        std::optional<Kind> got;
        Kind expected;
    };
    const Case cases[] = {
        {"channel 0", liftFailure<AudioChannel>({0, 0, 0, 0}), Kind::unexpectedEnumCase},
        {"channel 3", liftFailure<AudioChannel>({0, 0, 0, 3}), Kind::unexpectedEnumCase},
        {"channel -1", liftFailure<AudioChannel>({0xFF, 0xFF, 0xFF, 0xFF}), Kind::unexpectedEnumCase},
        {"channel and a byte", liftFailure<AudioChannel>({0, 0, 0, 2, 0}), Kind::incompleteData},
        {"status 7", liftFailure<RemoteStatus>({0, 0, 0, 7}), Kind::unexpectedEnumCase},
        {"status and a byte", liftFailure<RemoteStatus>({0, 0, 0, 1, 0}), Kind::incompleteData},
        {"three announced, two there", liftFailure<std::vector<TranscriptLine>>(two_lines),
         Kind::bufferOverflow},
        {"second line's channel 5", liftFailure<std::vector<TranscriptLine>>(bad_second),
         Kind::unexpectedEnumCase},
        {"tag 2", liftFailure<std::optional<std::string>>({2}), Kind::unexpectedOptionalTag},
        {"absent and more", liftFailure<std::optional<std::string>>({0, 0}), Kind::incompleteData},
        {"resumption and a byte", liftFailure<Resumption>(Bytes(17, 0)), Kind::incompleteData},
        {"u64 of 7 bytes", liftFailure<std::uint64_t>(Bytes(7, 0)), Kind::bufferOverflow},
        {"text of 10 with 5", liftFailure<std::string>({0, 0, 0, 10, 1, 2, 3, 4, 5}), Kind::bufferOverflow},
        {"negative count", liftFailure<std::vector<std::string>>({0xFF, 0xFF, 0xFF, 0xFE}),
         Kind::bufferOverflow},
        {"transcript error 5", liftFailure<TranscriptError>({0, 0, 0, 5}), Kind::unexpectedEnumCase},
        {"rejected without status", liftFailure<TranscriptError>({0, 0, 0, 3, 1}), Kind::bufferOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(SyncRecordsAppTest, WritesAndDescriptions) {
    using core_export::codec::Side;
    using core_export::codec::write_whole;
    EXPECT_EQ(write_whole(LiveSource::cloud(), Side::App), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(write_whole(LiveSource::replay(""), Side::App), (Bytes{0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(write_whole(std::optional<Session>{}, Side::App), (Bytes{0}));
    EXPECT_EQ(write_whole(TranscriptError{TranscriptError::Kind::Rejected, 403}, Side::App),
              (Bytes{0, 0, 0, 3, 0x01, 0x93}));
    struct Text {
        std::string got;
        const char* expected;
    };
    const Text texts[] = {
        {errorDescription(TranscriptError{TranscriptError::Kind::Rejected, 403}),
         "Pelmoset.TranscriptError.Rejected(status: 403)"},
        {errorDescription(TranscriptError{TranscriptError::Kind::Storage, 0}),
         "Pelmoset.TranscriptError.Storage"},
        {errorDescription(TranscriptError{TranscriptError::Kind::SignedOut, 0}),
         "Pelmoset.TranscriptError.SignedOut"},
        {errorDescription(TranscriptError{TranscriptError::Kind::Unreachable, 0}),
         "Pelmoset.TranscriptError.Unreachable"},
        {errorDescription(TranscriptError{TranscriptError::Kind::Rejected, 65535}),
         "Pelmoset.TranscriptError.Rejected(status: 65535)"},
        {errorDescription(ResumeError::Offline), "Pelmoset.ResumeError.Offline"},
        {errorDescription(ResumeError::NotRecorder), "Pelmoset.ResumeError.NotRecorder"},
        {errorDescription(ResumeError::StillRecording), "Pelmoset.ResumeError.StillRecording"},
        {errorDescription(ResumeError::Failed), "Pelmoset.ResumeError.Failed"},
        {errorDescription(CoreInterfaceError::of(Kind::incompleteData)),
         "The buffer still has data after lifting its containing value"},
    };
    for (const Text& t : texts) EXPECT_EQ(t.got, t.expected);
}

}  // namespace
}  // namespace client_core
