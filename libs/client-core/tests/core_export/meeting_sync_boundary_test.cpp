// MeetingSync's entry points of the shared library, called as the application calls them, with a store in a
// temporary folder and a local Core API: what crosses, what fails to decode, and what the constructor gives
// back when an argument fails.
#include "core_export/client_core_abi.h"
#include "support/abi_bytes.hpp"
#include "support/core_api_fake.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using client_core::abi_bytes::buffer;
using client_core::abi_bytes::Bytes;
using client_core::abi_bytes::take;
using client_core::abi_bytes::take_text;
using client_core::abi_bytes::text_arg;

std::mutex freed_mutex;
std::vector<std::uint64_t> freed;
void record_free(std::uint64_t h) {
    std::lock_guard lock(freed_mutex);
    freed.push_back(h);
}
std::vector<std::uint64_t> freed_handles() {
    std::lock_guard lock(freed_mutex);
    auto out = freed;
    std::sort(out.begin(), out.end());
    return out;
}

// Tables whose methods only release their arguments.
void register_tables() {
    static const CoreRemoteStatusListenerTable remote = [] {
        CoreRemoteStatusListenerTable t{};
        t.free = record_free;
        t.clone = [](std::uint64_t h) { return h; };
        t.status_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); };
        t.meetings_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); };
        t.notes_conflicted = [](std::uint64_t, CoreBuffer a, CoreBuffer b, CoreBuffer c, void*,
                                CoreCallStatus*) { take(a), take(b), take(c); };
        t.enhanced_conflicted = [](std::uint64_t, CoreBuffer a, CoreBuffer b, CoreBuffer c, void*,
                                   CoreCallStatus*) { take(a), take(b), take(c); };
        t.transcript_replaced = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); };
        t.enhanced_notes_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); };
        t.meeting_retitled = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); };
        t.folders_changed = [](std::uint64_t, void*, CoreCallStatus*) {};
        t.reminders_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); };
        t.pull_refused = [](std::uint64_t, CoreBuffer a, CoreBuffer b, void*, CoreCallStatus*) {
            take(a), take(b);
        };
        t.store_full = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); };
        return t;
    }();
    static const CoreTranscriptListenerTable transcripts{
        record_free, [](std::uint64_t h) { return h; },
        [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus*) { take(a); }};
    static const CoreLiveStatusListenerTable live{
        record_free, [](std::uint64_t h) { return h; },
        [](std::uint64_t, CoreBuffer a, CoreBuffer b, void*, CoreCallStatus*) { take(a), take(b); }};
    core_export_remote_status_listener_init_callbacks(&remote);
    core_export_transcript_listener_init_callbacks(&transcripts);
    core_export_live_status_listener_init_callbacks(&live);
}

class MeetingSyncBoundaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        register_tables();
        {
            std::lock_guard lock(freed_mutex);
            freed.clear();
        }
        CoreCallStatus s{};
        store = core_export_meeting_store_new(text_arg((dir.path() / "pelmoset.sqlite").string()), &s);
        ASSERT_EQ(s.code, 0);
    }
    void TearDown() override {
        CoreCallStatus s{};
        core_export_meeting_store_free(store, &s);
    }
    std::uint64_t store_clone() {
        CoreCallStatus s{};
        return core_export_meeting_store_clone(store, &s);
    }
    std::uint64_t make_sync(const Bytes& live_source, CoreCallStatus* s) {
        return core_export_meeting_sync_new(store_clone(), text_arg(core.base_url()), 1, 3, 5,
                                            buffer(live_source), text_arg("New note"), s);
    }
    std::uint64_t clone(std::uint64_t h) {
        CoreCallStatus s{};
        return core_export_meeting_sync_clone(h, &s);
    }

    client_core::test::TempDir dir;
    client_core::testing::CoreApiFake core;
    std::uint64_t store = 0;
};

TEST_F(MeetingSyncBoundaryTest, ConstructorWithABadLiveSourceReleasesWhatItTook) {
    CoreCallStatus s{};
    EXPECT_EQ(make_sync({0, 0, 0, 3}, &s), 0u);
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(take_text(s.error_buf),
              "Failed to convert arg 'live_source':\nInvalid LiveSource enum value: 3");
    EXPECT_EQ(freed_handles(), (std::vector<std::uint64_t>{1, 3, 5}))
        << "each listener handle given back once";
}

TEST_F(MeetingSyncBoundaryTest, OperationsAcrossTheBoundary) {
    CoreCallStatus s{};
    const std::uint64_t sync = make_sync({0, 0, 0, 1}, &s);
    ASSERT_EQ(s.code, 0);
    ASSERT_NE(sync, 0u);
    const std::string meeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

    // Without a session the transcript cannot be loaded.
    core_export_meeting_sync_set_session(clone(sync), buffer({0}), &s);
    core_export_meeting_sync_load_transcript(clone(sync), text_arg(meeting), &s);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(take(s.error_buf), (Bytes{0, 0, 0, 1}));

    // A session; then one byte too many is refused and leaves the session as it was.
    CoreCallStatus ok{};
    core_export_meeting_sync_set_session(clone(sync), buffer({1, 0, 0, 0, 1, 's', 0, 0, 0, 1, 'd'}), &ok);
    EXPECT_EQ(ok.code, 0);
    CoreCallStatus refused{};
    core_export_meeting_sync_set_session(clone(sync), buffer({0, 0}), &refused);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(take_text(refused.error_buf),
              "Failed to convert arg 'session':\njunk data left in buffer after lifting (count: 1)");
    // The local Core API knows no such meeting: Rejected with 404.
    CoreCallStatus rejected{};
    core_export_meeting_sync_load_transcript(clone(sync), text_arg(meeting), &rejected);
    EXPECT_EQ(rejected.code, 1);
    EXPECT_EQ(take(rejected.error_buf), (Bytes{0, 0, 0, 3, 0x01, 0x94}));

    CoreCallStatus st{};
    EXPECT_EQ(take(core_export_meeting_sync_load_resumptions(clone(sync), text_arg(meeting), &st)),
              (Bytes{0, 0, 0, 0}));
    // Two samples, 0.25 and -0.5: the count, then each float's bits big-endian.
    (void)core_export_meeting_sync_push_audio(clone(sync), text_arg(meeting), buffer({0, 0, 0, 1}), 0,
                                              buffer({0, 0, 0, 2, 0x3E, 0x80, 0, 0, 0xBF, 0, 0, 0}), &st);
    EXPECT_EQ(st.code, 0);
    const Bytes status = take(core_export_meeting_sync_end_meeting(
        clone(sync), text_arg(meeting), buffer({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), buffer(Bytes(12, 0)),
        &st));
    EXPECT_EQ(status.size(), 4u);
    EXPECT_EQ(st.code, 0);

    // A failing channel stops push_audio before it runs.
    CoreCallStatus bad{};
    EXPECT_EQ(core_export_meeting_sync_push_audio(clone(sync), text_arg(meeting), buffer({0, 0, 0, 9}), 0,
                                                  buffer({0, 0, 0, 0}), &bad),
              0);
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(take_text(bad.error_buf),
              "Failed to convert arg 'channel':\nInvalid AudioChannel enum value: 9");
    // A count of more samples than the buffer holds, and one byte too many, are refused before the call.
    const std::pair<Bytes, const char*> broken[] = {
        {{0, 0, 0, 3, 0x3E, 0x80, 0, 0, 0xBF, 0, 0, 0, 0x3F},
         "Failed to convert arg 'samples':\nnot enough bytes remaining in buffer (1 < 4)"},
        {{0, 0, 0, 1, 0x3E, 0x80, 0, 0, 0},
         "Failed to convert arg 'samples':\njunk data left in buffer after lifting (count: 1)"},
    };
    for (const auto& [bytes, text] : broken) {
        CoreCallStatus refused_samples{};
        EXPECT_EQ(core_export_meeting_sync_push_audio(clone(sync), text_arg(meeting), buffer({0, 0, 0, 1}), 0,
                                                      buffer(bytes), &refused_samples),
                  0);
        EXPECT_EQ(refused_samples.code, 2);
        EXPECT_EQ(take_text(refused_samples.error_buf), text);
    }

    core_export_meeting_sync_free(sync, &st);
    EXPECT_EQ(st.code, 0);
    // Its threads end on their own; then each listener handle comes back once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (freed_handles().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(freed_handles(), (std::vector<std::uint64_t>{1, 3, 5}));
}

}  // namespace
