// MeetingSync's wrapper against substitute entry points: what each method hands the core, how it reads the
// answers and the statuses, and the fatal stops of methods without a declared error.
#include "ClientCore.hpp"
#include "core_substitute.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace client_core {
namespace {

using test::Bytes;
using test::script;

constexpr std::uint64_t kHandle = 0x1000;

// The library's table with every MeetingSync entry recorded and answered from the script.
CoreEntryPoints syncEntries() {
    CoreEntryPoints e = test::countingEntries();
    e.meeting_sync_clone = [](std::uint64_t h, CoreCallStatus*) {
        script().call("clone", h, {});
        return h;
    };
    e.meeting_sync_free = [](std::uint64_t h, CoreCallStatus*) { script().call("free", h, {}); };
    e.meeting_sync_end_meeting = [](std::uint64_t h, CoreBuffer id, CoreBuffer at, CoreBuffer d,
                                    CoreCallStatus* s) {
        script().call("end_meeting", h, {id, at, d});
        script().answer(s);
        return script().resultBuffer();
    };
    e.meeting_sync_start_meeting = [](std::uint64_t h, CoreBuffer id, CoreBuffer at, CoreBuffer team,
                                      CoreCallStatus* s) {
        script().call("start_meeting", h, {id, at, team});
        script().answer(s);
        return script().resultBuffer();
    };
    e.meeting_sync_push_audio = [](std::uint64_t h, CoreBuffer id, CoreBuffer channel, std::uint64_t start,
                                   CoreBuffer samples, CoreCallStatus* s) -> std::int8_t {
        script().call("push_audio", h, {id, channel, samples});
        script().handles.push_back(start);
        script().answer(s);
        return script().byte_result;
    };
    e.meeting_sync_set_session = [](std::uint64_t h, CoreBuffer session, CoreCallStatus* s) {
        script().call("set_session", h, {session});
        script().answer(s);
    };
    e.meeting_sync_load_transcript = [](std::uint64_t h, CoreBuffer id, CoreCallStatus* s) {
        script().call("load_transcript", h, {id});
        script().answer(s);
    };
    e.meeting_sync_resume_meeting = [](std::uint64_t h, CoreBuffer id, CoreCallStatus* s) {
        script().call("resume_meeting", h, {id});
        script().answer(s);
        return script().code == 0 ? script().resultBuffer() : CoreBuffer{};
    };
    e.meeting_sync_load_resumptions = [](std::uint64_t h, CoreBuffer id, CoreCallStatus* s) {
        script().call("load_resumptions", h, {id});
        script().answer(s);
        return script().resultBuffer();
    };
    e.meeting_sync_retry_enhance = [](std::uint64_t h, CoreBuffer id, CoreCallStatus* s) {
        script().call("retry_enhance", h, {id});
        script().answer(s);
        return script().resultBuffer();
    };
    e.meeting_sync_sync_now = [](std::uint64_t h, CoreCallStatus* s) {
        script().call("sync_now", h, {});
        script().answer(s);
    };
    e.meeting_sync_watch_meeting = [](std::uint64_t h, CoreBuffer id, CoreCallStatus* s) {
        script().call("watch_meeting", h, {id});
        script().answer(s);
    };
    e.meeting_sync_unwatch_meeting = [](std::uint64_t h, CoreBuffer id, CoreCallStatus* s) {
        script().call("unwatch_meeting", h, {id});
        script().answer(s);
    };
    return e;
}

class MeetingSyncTest : public test::Substituted {
  protected:
    void SetUp() override {
        Substituted::SetUp();
        setCoreEntryPoints(syncEntries());
    }
};

TEST_F(MeetingSyncTest, EveryCallPassesAFreshCloneAndTheInstanceFreesItsOwnReference) {
    {
        MeetingSync sync(kHandle);
        script().result = {0, 0, 0, 3};
        EXPECT_EQ(sync.startMeeting("M1", utils::Timestamp{-2, 750'000'000}, "t"), RemoteStatus::Outdated);
        EXPECT_EQ(script().calls, (std::vector<std::string>{"clone", "start_meeting"}));
        EXPECT_EQ(script().args, (std::vector<Bytes>{
                                     test::bytes("M1"),
                                     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0xE6, 0xB2, 0x80},
                                     test::bytes("t")}));
    }
    EXPECT_EQ(script().calls.back(), "free");
    EXPECT_EQ(script().handles.back(), kHandle);

    // An instance without a core object frees nothing.
    script().reset();
    { MeetingSync none{MeetingSync::NoHandle{}}; }
    EXPECT_TRUE(script().calls.empty());
}

TEST_F(MeetingSyncTest, ArgumentsCrossInTheirEncodings) {
    MeetingSync sync(kHandle);
    script().byte_result = 2;  // any byte but 0 is true
    EXPECT_TRUE(sync.pushAudio("m", AudioChannel::System, 48000, {}));
    const float nan = std::bit_cast<float>(std::uint32_t{0x7FC00123});
    script().byte_result = 0;
    // A sequence of 32-bit floats: the count, then each float's bits big-endian, a NaN's payload kept.
    EXPECT_FALSE(sync.pushAudio("m", AudioChannel::Mic, 7, {nan, 1.0f}));
    sync.setSession(std::nullopt);
    sync.setSession(Session{"s", "d"});
    script().result = {0, 0, 0, 1};
    EXPECT_EQ(sync.endMeeting("m", utils::Timestamp{1, 500'000'000}, 0.0), RemoteStatus::Available);
    script().result = {0, 0, 0, 4};
    EXPECT_EQ(sync.retryEnhance("m"), RetryOutcome::Failed);
    script().result = {0, 0, 0, 0};
    EXPECT_TRUE(sync.loadResumptions("m").empty());
    script().result = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0x0B, 0xB8};
    EXPECT_EQ(sync.loadResumptions("m"), (std::vector<ResumptionMark>{{5, 3000}}));
    sync.watchMeeting("w");
    sync.unwatchMeeting("w");
    sync.syncNow();

    const std::vector<Bytes> expected = {test::bytes("m"),
                                         {0, 0, 0, 2},
                                         {0, 0, 0, 0},  //
                                         test::bytes("m"),
                                         {0, 0, 0, 1},
                                         {0, 0, 0, 2, 0x7F, 0xC0, 0x01, 0x23, 0x3F, 0x80, 0, 0},  //
                                         {0},                                                     //
                                         {1, 0, 0, 0, 1, 's', 0, 0, 0, 1, 'd'},                   //
                                         test::bytes("m"),
                                         {0, 0, 0, 0, 0, 0, 0, 1, 0x1D, 0xCD, 0x65, 0},
                                         Bytes(12, 0),  //
                                         test::bytes("m"),
                                         test::bytes("m"),
                                         test::bytes("m"),
                                         test::bytes("w"),
                                         test::bytes("w")};
    EXPECT_EQ(script().args, expected);
    EXPECT_EQ(script().handles[2], 48000u) << "the start sample passes as the number itself";
}

TEST_F(MeetingSyncTest, DeclaredErrorsAndCoreFaultsAreRaised) {
    MeetingSync sync(kHandle);
    script().code = 1;
    script().error = {0, 0, 0, 3, 0x01, 0x94};
    try {
        sync.loadTranscript("m");
        ADD_FAILURE();
    } catch (const TranscriptError& e) {
        EXPECT_EQ(e, (TranscriptError{TranscriptError::Kind::Rejected, 404}));
    }
    script().error = {0, 0, 0, 3};
    try {
        (void)sync.resumeMeeting("m");
        ADD_FAILURE();
    } catch (ResumeError e) {
        EXPECT_EQ(e, ResumeError::StillRecording);
        EXPECT_EQ(errorDescription(e), "Pelmoset.ResumeError.StillRecording");
    }
    script().code = 2;
    script().error = test::bytes("lock poisoned");
    script().frees = 0;
    try {
        sync.loadTranscript("m");
        ADD_FAILURE();
    } catch (const CoreInterfaceError& e) {
        EXPECT_EQ(e.kind(), CoreInterfaceError::Kind::corePanic);
        EXPECT_EQ(e.message(), "lock poisoned");
    }
    EXPECT_EQ(script().frees.load(), 1) << "the panic's buffer is freed";
    script().code = 0;
    script().result = {0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 10};
    EXPECT_EQ(sync.resumeMeeting("m"), (Resumption{9, 10}));
}

TEST_F(MeetingSyncTest, FailuresOfMethodsWithoutADeclaredErrorStopTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::int8_t code;
        const char* message;
    };
    const Case cases[] = {{1, "CALL_ERROR but no errorClass specified"},
                          {2, "the worker broke"},
                          {3, "Cancellation not supported yet"},
                          {7, "Unexpected call status code"}};
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                setCoreEntryPoints(syncEntries());
                script().code = c.code;
                script().error = test::bytes("the worker broke");
                MeetingSync sync(kHandle);
                sync.syncNow();
            },
            c.message);
    }
    EXPECT_DEATH(
        {
            setCoreEntryPoints(syncEntries());
            MeetingSync sync(kHandle);
            (void)sync.endMeeting("m", utils::Timestamp{}, -0.5);
        },
        "Invalid duration, must be non-negative");
    EXPECT_DEATH(
        {
            setCoreEntryPoints(syncEntries());
            script().result = (Bytes{0, 0, 0, 7});
            MeetingSync sync(kHandle);
            (void)sync.startMeeting("m", utils::Timestamp{}, "t");
        },
        "Raw enum value doesn't match any cases");
}

}  // namespace
}  // namespace client_core
