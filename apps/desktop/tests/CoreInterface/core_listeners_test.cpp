// The application's listener side: handle maps, the callback tables' entries (lookup, lifting, failures,
// free and clone), lowering and lifting listener handles.
#include "ClientCore.hpp"
#include "core_substitute.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace client_core {
namespace {

using test::Bytes;
using test::script;

struct Heard {
    std::mutex mutex;
    std::vector<std::string> events;
};

class RecordingStatus final : public RemoteStatusListener {
  public:
    Heard heard;
    void add(std::string e) {
        std::lock_guard lock(heard.mutex);
        heard.events.push_back(std::move(e));
    }
    static std::string opt(const std::optional<std::string>& o) { return o ? "\"" + *o + "\"" : "none"; }
    void statusChanged(RemoteStatus s) override { add("status " + std::to_string(static_cast<int>(s))); }
    void meetingsChanged(const std::vector<std::string>& ids) override {
        std::string e = "meetings";
        for (const auto& id : ids) e += " " + id;
        add(e + " (" + std::to_string(ids.size()) + ")");
    }
    void notesConflicted(const std::string& m, const std::optional<std::string>& id,
                         const std::optional<std::string>& name) override {
        add("notes " + m + " " + opt(id) + " " + opt(name));
    }
    void enhancedConflicted(const std::string& m, const std::optional<std::string>& id,
                            const std::optional<std::string>& name) override {
        add("enhanced " + m + " " + opt(id) + " " + opt(name));
    }
    void transcriptReplaced(const std::string& m) override { add("replaced " + m); }
    void enhancedNotesChanged(const std::string& m) override { add("enhanced notes " + m); }
    void meetingRetitled(const std::string& m) override { add("retitled " + m); }
    void foldersChanged() override { add("folders"); }
    void remindersChanged(const std::vector<std::string>& ids) override {
        add("reminders " + std::to_string(ids.size()));
    }
    void pullRefused(PulledList list, bool refused) override {
        add(std::string(feature::name(list)) + (refused ? " refused" : " taken"));
    }
    void storeFull(bool full) override { add(full ? "store full" : "store room"); }
};

TEST(CoreHandleMapTest, HandlesAreOddFromOneAndStale) {
    CoreHandleMap<RemoteStatusListener> map;
    auto a = std::make_shared<RecordingStatus>();
    auto b = std::make_shared<RecordingStatus>();
    EXPECT_EQ(map.insert(a), 1u);
    EXPECT_EQ(map.insert(b), 3u);
    EXPECT_EQ(map.clone(1), 5u);
    EXPECT_EQ(map.get(5), a);
    EXPECT_EQ(map.get(1), a);
    EXPECT_EQ(map.remove(3), b);
    struct Stale {
        const char* name;
        std::function<void()> call;
    };
    const Stale stale[] = {{"remove", [&] { map.remove(3); }},
                           {"get", [&] { (void)map.get(2); }},
                           {"clone", [&] { (void)map.clone(7); }}};
    for (const Stale& s : stale) {
        SCOPED_TRACE(s.name);
        try {
            s.call();
            ADD_FAILURE();
        } catch (const CoreInterfaceError& e) {
            EXPECT_EQ(e.kind(), CoreInterfaceError::Kind::unexpectedStaleHandle);
            EXPECT_EQ(e.description(), "The object in the handle map has been dropped already");
        }
    }
}

class ListenerEntryTest : public test::Substituted {
  protected:
    void SetUp() override {
        Substituted::SetUp();
        setCoreEntryPoints(test::countingEntries());
        listener = std::make_shared<RecordingStatus>();
        handle = remoteStatusListenerHandles().insert(listener);
    }
    void TearDown() override {
        remoteStatusListenerTable().free(handle);
        Substituted::TearDown();
    }
    std::vector<std::string> events() {
        std::lock_guard lock(listener->heard.mutex);
        return listener->heard.events;
    }

    std::shared_ptr<RecordingStatus> listener;
    std::uint64_t handle = 0;
};

TEST_F(ListenerEntryTest, EntriesLiftTheirArgumentsAndCallTheObject) {
    const CoreRemoteStatusListenerTable& t = remoteStatusListenerTable();
    CoreCallStatus s{};
    t.status_changed(handle, test::coreBuffer({0, 0, 0, 6}), nullptr, &s);
    t.meetings_changed(handle, test::coreBuffer({0, 0, 0, 0}), nullptr, &s);
    t.notes_conflicted(handle, test::coreBuffer({0xFF, 0x41}), test::coreBuffer({0}), test::coreBuffer({0}),
                       nullptr, &s);
    t.enhanced_conflicted(handle, test::coreBuffer(test::bytes("m")), test::coreBuffer({1, 0, 0, 0, 0}),
                          test::coreBuffer({1, 0, 0, 0, 1, 'A'}), nullptr, &s);
    t.folders_changed(handle, nullptr, &s);
    t.reminders_changed(handle, test::coreBuffer({0, 0, 0, 1, 0, 0, 0, 1, 'm'}), nullptr, &s);
    t.pull_refused(handle, test::coreBuffer({0, 0, 0, 3}), test::coreBuffer({1}), nullptr, &s);
    t.pull_refused(handle, test::coreBuffer({0, 0, 0, 2}), test::coreBuffer({0}), nullptr, &s);
    t.store_full(handle, test::coreBuffer({1}), nullptr, &s);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"status 5", "meetings (0)",
                                                  "notes \xEF\xBF\xBD"
                                                  "A none none",
                                                  "enhanced m \"\" \"A\"", "folders", "reminders 1",
                                                  "Reminders refused", "Folders taken", "store full"}));
    EXPECT_EQ(script().frees.load(), 14) << "every argument buffer is freed";
}

TEST_F(ListenerEntryTest, FailuresReportCodeTwoWithoutCallingTheObject) {
    const CoreRemoteStatusListenerTable& t = remoteStatusListenerTable();
    struct Case {
        const char* name;
        std::uint64_t handle;
        Bytes status;
        std::string text;
    };
    const Case cases[] = {
        {"case 7", handle, {0, 0, 0, 7}, "Raw enum value doesn't match any cases"},
        {"one byte more",
         handle,
         {0, 0, 0, 1, 0},
         "The buffer still has data after lifting its containing value"},
        {"cut short", handle, {0, 0, 1}, "Reading the requested value would read past the end of the buffer"},
        {"unknown handle", 999, {0, 0, 0, 1}, "The object in the handle map has been dropped already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script().frees = 0;
        CoreCallStatus s{};
        t.status_changed(c.handle, test::coreBuffer(c.status), nullptr, &s);
        EXPECT_EQ(s.code, 2);
        const Bytes text = test::consume(s.error_buf);
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text);
        EXPECT_EQ(script().frees.load(), 1) << "the argument is freed";
    }
    EXPECT_TRUE(events().empty());
}

TEST_F(ListenerEntryTest, FreeOfAMissingHandleOnlyWritesALine) {
    const CoreRemoteStatusListenerTable& t = remoteStatusListenerTable();
    const std::uint64_t second = t.clone(handle);
    EXPECT_EQ(second % 2, 1u);
    EXPECT_EQ(remoteStatusListenerHandles().get(second), listener);
    t.free(second);
    ::testing::internal::CaptureStdout();
    t.free(second);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find("RemoteStatusListener handle " + std::to_string(second) + " was missing when it was freed"),
        std::string::npos)
        << out;
}

TEST(ListenerCloneDeathTest, CloneOfAMissingHandleStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)transcriptListenerTable().clone(12345),
                 "TranscriptListener handle 12345 was missing when it was cloned");
}

class ListenerHandlesTest : public test::Substituted {};

TEST_F(ListenerHandlesTest, LoweringAndLifting) {
    CoreEntryPoints e;
    e.remote_status_listener_free = [](std::uint64_t h, CoreCallStatus*) { script().call("free", h, {}); };
    e.remote_status_listener_clone = [](std::uint64_t h, CoreCallStatus*) { return h + 2; };
    setCoreEntryPoints(e);

    // An application object gets a new odd handle each time it is lowered.
    auto object = std::make_shared<RecordingStatus>();
    const std::uint64_t first = lowerListener(std::shared_ptr<RemoteStatusListener>(object));
    const std::uint64_t second = lowerListener(std::shared_ptr<RemoteStatusListener>(object));
    EXPECT_EQ(first % 2, 1u);
    EXPECT_NE(first, second);
    EXPECT_EQ(remoteStatusListenerHandles().get(first), remoteStatusListenerHandles().get(second));

    // Lifting an odd handle takes it out of the map; an even one makes a wrapper.
    EXPECT_EQ(liftRemoteStatusListener(first), object);
    EXPECT_THROW(remoteStatusListenerHandles().get(first), CoreInterfaceError);
    const std::size_t before = remoteStatusListenerHandles().size();
    {
        auto wrapper = liftRemoteStatusListener(4);
        ASSERT_NE(dynamic_cast<RemoteStatusListenerImpl*>(wrapper.get()), nullptr);
        EXPECT_EQ(dynamic_cast<RemoteStatusListenerImpl*>(wrapper.get())->handle(), 4u);
        EXPECT_EQ(remoteStatusListenerHandles().size(), before);
        // A wrapper lowers as a fresh clone of its own handle.
        EXPECT_EQ(lowerListener(wrapper), 6u);
    }
    EXPECT_EQ(script().calls, (std::vector<std::string>{"free"}));
    EXPECT_EQ(script().handles, (std::vector<std::uint64_t>{4}));
    (void)liftRemoteStatusListener(second);
}

}  // namespace
}  // namespace client_core
