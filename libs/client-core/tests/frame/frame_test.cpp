// The core's call frame through thunks generated for a probe object: argument decoding in order and the
// release of what was taken, the failure texts, declared errors, handle counts, the buffer functions and the
// calls into an application's listener table.
#include "core_export/records_sync.hpp"
#include "support/abi_bytes.hpp"
#include "utils/result.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace client_core::core_export::probe {

inline std::atomic<int> alive{0};
inline std::atomic<int> runs{0};

struct Probe {
    explicit Probe(std::string n) : name(std::move(n)) { ++alive; }
    ~Probe() { --alive; }
    std::string name;
};

}  // namespace client_core::core_export::probe

namespace client_core::core_export {

using probe::Probe;

utils::Result<std::shared_ptr<Probe>, sync::worker::TranscriptError> probe_new(const std::string& name) {
    if (name.empty())
        return utils::Err{sync::worker::TranscriptError{sync::worker::TranscriptError::Kind::Rejected, 404}};
    return std::make_shared<Probe>(name);
}
meetings::TranscriptLine probe_echo(Probe&, meetings::TranscriptLine line) {
    return line;
}
std::string probe_combine(Probe& self, const std::string& first, bool flag, meetings::AudioChannel channel,
                          std::uint32_t count, std::shared_ptr<Probe> other) {
    ++probe::runs;
    return self.name + "|" + first + "|" + (flag ? "t" : "f") + "|" +
           (channel == meetings::AudioChannel::Mic ? "mic" : "system") + "|" + std::to_string(count) + "|" +
           other->name;
}
utils::Result<void, sync::worker::TranscriptError> probe_fail(Probe&, std::int32_t how) {
    switch (how) {
        case 1:
            return utils::Err{sync::worker::TranscriptError{sync::worker::TranscriptError::Kind::Storage, 0}};
        case 2:
            throw std::runtime_error("boom");
        case 3:
            throw std::runtime_error("");
        case 4:
            throw 42;
        default:
            return {};
    }
}
std::string probe_name(Probe& self) {
    return self.name;
}
void probe_tell(Probe&, std::shared_ptr<sync::worker::RemoteStatusListener> listener,
                sync::worker::RemoteStatus s) {
    listener->status_changed(s);
}

namespace checksums {
inline constexpr std::uint16_t probe_new = 1, probe_echo = 2, probe_combine = 3, probe_fail = 4,
                               probe_name = 5, probe_tell = 6;
}

}  // namespace client_core::core_export

#include "core_export/thunks.hpp"

// The probe's table last: its entries expand through the macros of thunks.hpp.
#include "probe_operations.def"

namespace {

namespace codec = client_core::core_export::codec;
using client_core::abi_bytes::buffer;
using client_core::abi_bytes::Bytes;
using client_core::abi_bytes::take;
using client_core::abi_bytes::take_text;
using client_core::abi_bytes::text_arg;
using client_core::core_export::probe::alive;
using client_core::core_export::probe::runs;

std::uint64_t make_probe(const std::string& name) {
    CoreCallStatus s{};
    const std::uint64_t h = core_export_probe_new(text_arg(name), &s);
    EXPECT_EQ(s.code, 0);
    return h;
}
std::uint64_t clone(std::uint64_t h) {
    CoreCallStatus s{};
    EXPECT_EQ(core_export_probe_clone(h, &s), h);
    EXPECT_EQ(s.code, 0);
    return h;
}
void release(std::uint64_t h) {
    CoreCallStatus s{};
    core_export_probe_free(h, &s);
    EXPECT_EQ(s.code, 0);
}

const Bytes kLine = {0, 0, 0, 2, 0x6D, 0x31, 0, 0,    0,    2, 0, 0, 0, 0,    0,    0, 0,
                     7, 0, 0, 0, 0,    0,    0, 0xBB, 0x80, 0, 0, 0, 2, 0x68, 0x69, 1, 0};

class FrameTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(alive.load(), 0) << "every probe released"; }
};

TEST_F(FrameTest, HandlesAreEvenCountedAndDestroyedWithTheirLastReference) {
    const std::uint64_t h = make_probe("p");
    EXPECT_NE(h, 0u);
    EXPECT_EQ(h % 2, 0u);
    EXPECT_EQ(alive.load(), 1);
    // A method with a clone leaves the object alive; with the last reference it goes after the call.
    CoreCallStatus s{};
    EXPECT_EQ(take_text(core_export_probe_name(clone(h), &s)), "p");
    EXPECT_EQ(alive.load(), 1);
    EXPECT_EQ(take_text(core_export_probe_name(h, &s)), "p");
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(alive.load(), 0);
}

TEST_F(FrameTest, ConstructorReportsItsDeclaredError) {
    CoreCallStatus s{};
    EXPECT_EQ(core_export_probe_new(text_arg(""), &s), 0u);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(take(s.error_buf), (Bytes{0, 0, 0, 3, 0x01, 0x94}));
}

TEST_F(FrameTest, EncodedArgumentRoundTripsAndOneByteTooManyNamesTheArgument) {
    const std::uint64_t h = make_probe("p");
    CoreCallStatus s{};
    EXPECT_EQ(take(core_export_probe_echo(clone(h), buffer(kLine), &s)), kLine);
    EXPECT_EQ(s.code, 0);

    Bytes longer = kLine;
    longer.push_back(0);
    CoreBuffer result = core_export_probe_echo(h, buffer(longer), &s);
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(result.len, 0u);
    EXPECT_EQ(take_text(s.error_buf),
              "Failed to convert arg 'line':\njunk data left in buffer after lifting (count: 1)");
    EXPECT_EQ(alive.load(), 0) << "the object reference is released on a failed argument";
}

TEST_F(FrameTest, FirstFailingArgumentStopsTheCallAndReleasesTheRest) {
    struct Case {
        const char* name;
        std::int8_t flag;
        Bytes channel;
        std::string message;
    };
    const Case cases[] = {
        {"bad channel",
         1,
         {0, 0, 0, 7},
         "Failed to convert arg 'channel':\nInvalid AudioChannel enum value: 7"},
        {"zero channel",
         1,
         {0, 0, 0, 0},
         "Failed to convert arg 'channel':\nInvalid AudioChannel enum value: 0"},
        {"short channel",
         1,
         {0, 0, 2},
         "Failed to convert arg 'channel':\nnot enough bytes remaining in buffer (3 < 4)"},
        {"bad flag", 2, {0, 0, 0, 1}, "Failed to convert arg 'flag':\nunexpected byte for Boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t self = make_probe("a");
        const std::uint64_t other = make_probe("b");
        runs = 0;
        CoreCallStatus s{};
        CoreBuffer out =
            core_export_probe_combine(self, text_arg("x"), c.flag, buffer(c.channel), 3, other, &s);
        EXPECT_EQ(s.code, 2);
        EXPECT_EQ(out.len, 0u);
        EXPECT_EQ(take_text(s.error_buf), c.message);
        EXPECT_EQ(runs.load(), 0);
        EXPECT_EQ(alive.load(), 0) << "self and the handle after the failure are both released";
    }
}

TEST_F(FrameTest, ArgumentsArriveUnchanged) {
    const std::uint64_t self = make_probe("a");
    const std::uint64_t other = make_probe("b");
    CoreCallStatus s{};
    const std::string got = take_text(
        core_export_probe_combine(self, text_arg("x\xC3\xA9"), 1, buffer(Bytes{0, 0, 0, 2}), 7, other, &s));
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(got, "a|x\xC3\xA9|t|system|7|b");
}

TEST_F(FrameTest, TextsThatAreNotUtf8AndBrokenBuffersAreRefusedUnread) {
    static std::uint8_t bytes[2] = {'a', 'b'};
    struct Case {
        const char* name;
        CoreBuffer (*first)();
        std::string message;
    };
    const Case cases[] = {
        {"stray byte",
         [] {
             return buffer(Bytes{0xFF, 0x41});
         },
         "Failed to convert arg 'first':\ninvalid utf-8 sequence of 1 bytes from index 0"},
        {"surrogate",
         [] {
             return buffer(Bytes{'a', 0xED, 0xA0, 0x80});
         },
         "Failed to convert arg 'first':\ninvalid utf-8 sequence of 1 bytes from index 1"},
        {"cut short",
         [] {
             return buffer(Bytes{'a', 0xE2, 0x82});
         },
         "Failed to convert arg 'first':\nincomplete utf-8 byte sequence from index 1"},
        {"len beyond capacity",
         [] {
             return CoreBuffer{2, 1u << 30, bytes};
         },
         "Failed to convert arg 'first':\nbuffer length exceeds its capacity"},
        {"no data with a length",
         [] {
             return CoreBuffer{5, 5, nullptr};
         },
         "Failed to convert arg 'first':\nbuffer without data has a non-zero size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs = 0;
        const std::uint64_t self = make_probe("a");
        const std::uint64_t other = make_probe("b");
        CoreCallStatus s{};
        EXPECT_EQ(
            take_text(core_export_probe_combine(self, c.first(), 1, buffer(Bytes{0, 0, 0, 2}), 7, other, &s)),
            "");
        EXPECT_EQ(s.code, 2);
        EXPECT_EQ(take_text(s.error_buf), c.message);
        EXPECT_EQ(runs.load(), 0);
        EXPECT_EQ(alive.load(), 0) << "the handles after the failure are released";
    }
    // An encoded argument's buffer is checked the same way.
    CoreCallStatus s{};
    (void)take(core_export_probe_echo(make_probe("p"), CoreBuffer{0, 34, nullptr}, &s));
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(take_text(s.error_buf), "Failed to convert arg 'line':\nbuffer length exceeds its capacity");
}

TEST_F(FrameTest, FailuresBecomeStatusesWithTheirTexts) {
    struct Case {
        std::int32_t how;
        std::int8_t code;
        Bytes error;
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 1, {0, 0, 0, 4}},
        {2, 2, Bytes{'b', 'o', 'o', 'm'}},
        {3, 2, Bytes(std::string_view("Unknown panic!").begin(), std::string_view("Unknown panic!").end())},
        {4, 2, Bytes(std::string_view("Unknown panic!").begin(), std::string_view("Unknown panic!").end())},
    };
    const std::uint64_t h = make_probe("p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CoreCallStatus s{};
        core_export_probe_fail(clone(h), c.how, &s);
        EXPECT_EQ(s.code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(take(s.error_buf), c.error);
        }
    }
    release(h);
}

TEST_F(FrameTest, HandleMisuseIsReportedNotFollowed) {
    const std::uint64_t freed = make_probe("gone");
    release(freed);
    const std::uint64_t live = make_probe("p");
    struct Case {
        const char* name;
        std::uint64_t handle;
        std::string text;
    };
    const Case cases[] = {
        {"null", 0, "null handle"},
        {"odd", live + 1, "odd value is no object handle"},
        {"freed", freed, "handle names no live object"},
        {"never issued", live + 4096, "handle names no live object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreCallStatus s{};
        EXPECT_EQ(take_text(core_export_probe_name(c.handle, &s)).size(), 0u);
        EXPECT_EQ(s.code, 2);
        EXPECT_EQ(take_text(s.error_buf), "Failed to convert arg 'self':\n" + c.text);
        CoreCallStatus freeing{};
        core_export_probe_free(c.handle, &freeing);
        EXPECT_EQ(freeing.code, 2);
        EXPECT_EQ(take_text(freeing.error_buf), c.text);
        CoreCallStatus cloning{};
        EXPECT_EQ(core_export_probe_clone(c.handle, &cloning), 0u);
        EXPECT_EQ(cloning.code, 2);
        EXPECT_EQ(take_text(cloning.error_buf), c.text);
        // A handle argument after self is refused the same way, and self is released.
        CoreCallStatus other{};
        (void)take(core_export_probe_combine(clone(live), text_arg("x"), 1, buffer(Bytes{0, 0, 0, 1}), 1,
                                             c.handle, &other));
        EXPECT_EQ(other.code, 2);
        EXPECT_EQ(take_text(other.error_buf), "Failed to convert arg 'other':\n" + c.text);
    }
    // A twice-freed handle: the second free is refused, and the live object is untouched.
    const std::uint64_t twice = make_probe("twice");
    release(twice);
    CoreCallStatus again{};
    core_export_probe_free(twice, &again);
    EXPECT_EQ(again.code, 2);
    EXPECT_EQ(take_text(again.error_buf), "handle names no live object");
    EXPECT_EQ(alive.load(), 1);
    release(live);
}

TEST_F(FrameTest, AHandleOfAnotherTypeIsRefusedAndItsReferenceDropped) {
    // A probe handle where a listener the core holds is expected: the call took the reference and drops it.
    const std::uint64_t self = make_probe("self");
    const std::uint64_t stranger = make_probe("stranger");
    EXPECT_EQ(alive.load(), 2);
    CoreCallStatus s{};
    core_export_probe_tell(self, stranger, buffer(Bytes{0, 0, 0, 1}), &s);
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(take_text(s.error_buf),
              "Failed to convert arg 'listener':\nhandle names an object of another type");
    EXPECT_EQ(alive.load(), 0) << "no reference is kept";

    // Releasing or cloning as another type leaves the handle alone.
    const std::uint64_t kept = make_probe("kept");
    CoreCallStatus freeing{};
    core_export_remote_status_listener_free(kept, &freeing);
    EXPECT_EQ(freeing.code, 2);
    EXPECT_EQ(take_text(freeing.error_buf), "handle names an object of another type");
    CoreCallStatus cloning{};
    EXPECT_EQ(core_export_remote_status_listener_clone(kept, &cloning), 0u);
    EXPECT_EQ(cloning.code, 2);
    (void)take(cloning.error_buf);
    EXPECT_EQ(alive.load(), 1);
    release(kept);
}

TEST_F(FrameTest, NoStatusPointerIsNeverWritten) {
    // Declared error, unexpected failure, refused argument and a bad handle, each without a status.
    const std::uint64_t h = make_probe("p");
    EXPECT_EQ(core_export_probe_new(text_arg(""), nullptr), 0u);
    for (std::int32_t how : {1, 2, 4}) core_export_probe_fail(clone(h), how, nullptr);
    EXPECT_EQ(take(core_export_probe_echo(clone(h), buffer(Bytes{1}), nullptr)), Bytes{});
    EXPECT_EQ(take(core_export_probe_name(0, nullptr)), Bytes{});
    core_export_probe_free(0, nullptr);
    EXPECT_EQ(core_export_probe_clone(0, nullptr), 0u);
    release(h);
}

TEST(HandleRegistryTest, ConcurrentClonesAndFreesKeepEveryCount) {
    const std::uint64_t h = make_probe("shared");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([h] {
            for (int i = 0; i < 2000; ++i) {
                CoreCallStatus s{};
                core_export_probe_clone(h, &s);
                CoreBuffer name = core_export_probe_name(h, &s);
                core_export_buffer_free(name, &s);
                if (s.code != 0) std::abort();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(alive.load(), 1);
    release(h);
    EXPECT_EQ(alive.load(), 0);
}

TEST(BufferFunctionsTest, EdgeCases) {
    CoreCallStatus s{};
    CoreBuffer empty = core_export_buffer_from_bytes({0, nullptr}, &s);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(empty.capacity, 0u);
    EXPECT_EQ(empty.len, 0u);

    const std::uint8_t five[] = {1, 2, 3, 4, 5};
    CoreBuffer b5 = core_export_buffer_from_bytes({5, five}, &s);
    EXPECT_EQ(b5.capacity, 5u);
    EXPECT_EQ(b5.len, 5u);
    EXPECT_EQ(std::memcmp(b5.data, five, 5), 0);

    // Reserve: nothing on an empty buffer; unchanged when there is room; else the bytes move.
    CoreBuffer r0 = core_export_buffer_reserve(empty, 0, &s);
    EXPECT_EQ(r0.capacity, 0u);
    EXPECT_EQ(r0.len, 0u);
    CoreBuffer big = core_export_buffer_alloc(16, &s);
    big.len = 4;
    const CoreBuffer same = core_export_buffer_reserve(big, 10, &s);
    EXPECT_EQ(same.data, big.data);
    EXPECT_EQ(same.capacity, 16u);
    EXPECT_EQ(same.len, 4u);
    CoreBuffer grown = core_export_buffer_reserve(b5, 10, &s);
    EXPECT_GE(grown.capacity - grown.len, 10u);
    EXPECT_EQ(grown.len, 5u);
    EXPECT_EQ(std::memcmp(grown.data, five, 5), 0);
    EXPECT_EQ(s.code, 0);

    CoreBuffer zeros = core_export_buffer_alloc(3, &s);
    EXPECT_EQ(take(zeros), (Bytes{0, 0, 0}));
    core_export_buffer_free(same, &s);
    core_export_buffer_free(grown, &s);
    core_export_buffer_free(r0, &s);
    EXPECT_EQ(s.code, 0);

    // Broken preconditions come back as code 2 with a message.
    struct Bad {
        const char* name;
        CoreBuffer (*call)(CoreCallStatus*);
    };
    static std::uint8_t byte;
    const Bad bad[] = {
        {"negative length",
         [](CoreCallStatus* st) {
             return core_export_buffer_from_bytes({-1, &byte}, st);
         }},
        {"null data",
         [](CoreCallStatus* st) {
             return core_export_buffer_from_bytes({3, nullptr}, st);
         }},
        {"len over capacity",
         [](CoreCallStatus* st) {
             return core_export_buffer_reserve(CoreBuffer{2, 3, &byte}, 1, st);
         }},
        {"null with capacity",
         [](CoreCallStatus* st) {
             return core_export_buffer_reserve(CoreBuffer{4, 0, nullptr}, 1, st);
         }},
        {"free len over capacity",
         [](CoreCallStatus* st) {
             core_export_buffer_free(CoreBuffer{2, 3, &byte}, st);
             return CoreBuffer{};
         }},
        {"free null with len",
         [](CoreCallStatus* st) {
             core_export_buffer_free(CoreBuffer{0, 1, nullptr}, st);
             return CoreBuffer{};
         }},
        {"alloc too large",
         [](CoreCallStatus* st) {
             return core_export_buffer_alloc(static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1,
                                             st);
         }},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        CoreCallStatus st{};
        const CoreBuffer out = c.call(&st);
        EXPECT_EQ(st.code, 2);
        EXPECT_EQ(out.len, 0u);
        EXPECT_GT(take(st.error_buf).size(), 0u);
    }
    // The empty placeholder frees nothing.
    CoreCallStatus placeholder{};
    core_export_buffer_free(CoreBuffer{0, 0, nullptr}, &placeholder);
    EXPECT_EQ(placeholder.code, 0);
}

// ----- An application table, recorded -----

struct Recorded {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<Bytes> args;
    std::vector<std::uint64_t> freed;
    std::int8_t answer_code = 0;
    std::string answer_text;
};
Recorded& recorded() {
    static Recorded r;
    return r;
}

void record(const char* name, std::initializer_list<CoreBuffer> buffers, CoreCallStatus* status) {
    Recorded& r = recorded();
    std::lock_guard lock(r.mutex);
    r.calls.push_back(name);
    for (const CoreBuffer& b : buffers) r.args.push_back(take(b));
    if (r.answer_code != 0) {
        status->code = r.answer_code;
        status->error_buf = text_arg(r.answer_text);
    }
}

CoreRemoteStatusListenerTable recording_table() {
    CoreRemoteStatusListenerTable t{};
    t.free = [](std::uint64_t h) {
        std::lock_guard lock(recorded().mutex);
        recorded().freed.push_back(h);
    };
    t.clone = [](std::uint64_t h) { return h + 2; };
    t.status_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus* s) {
        record("status_changed", {a}, s);
    };
    t.meetings_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus* s) {
        record("meetings_changed", {a}, s);
    };
    t.notes_conflicted = [](std::uint64_t, CoreBuffer a, CoreBuffer b, CoreBuffer c, void*,
                            CoreCallStatus* s) {
        record("notes_conflicted", {a, b, c}, s);
    };
    t.enhanced_conflicted = [](std::uint64_t, CoreBuffer a, CoreBuffer b, CoreBuffer c, void*,
                               CoreCallStatus* s) {
        record("enhanced_conflicted", {a, b, c}, s);
    };
    t.transcript_replaced = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus* s) {
        record("transcript_replaced", {a}, s);
    };
    t.enhanced_notes_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus* s) {
        record("enhanced_notes_changed", {a}, s);
    };
    t.meeting_retitled = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus* s) {
        record("meeting_retitled", {a}, s);
    };
    t.folders_changed = [](std::uint64_t, void*, CoreCallStatus* s) { record("folders_changed", {}, s); };
    t.reminders_changed = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus* s) {
        record("reminders_changed", {a}, s);
    };
    t.pull_refused = [](std::uint64_t, CoreBuffer a, CoreBuffer b, void*, CoreCallStatus* s) {
        record("pull_refused", {a, b}, s);
    };
    t.store_full = [](std::uint64_t, CoreBuffer a, void*, CoreCallStatus* s) {
        record("store_full", {a}, s);
    };
    return t;
}

class ListenerFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const CoreRemoteStatusListenerTable table = recording_table();
        core_export_remote_status_listener_init_callbacks(&table);
        Recorded& r = recorded();
        std::lock_guard lock(r.mutex);
        r.calls.clear();
        r.args.clear();
        r.freed.clear();
        r.answer_code = 0;
        r.answer_text.clear();
    }
};

TEST_F(ListenerFrameTest, ProxyLowersEachArgumentAndFreesItsHandleOnce) {
    using client_core::core_export::listeners::RemoteStatusProxy;
    {
        auto proxy = std::make_shared<RemoteStatusProxy>(7);
        proxy->status_changed(client_core::sync::worker::RemoteStatus::Outdated);
        proxy->meetings_changed({});
        proxy->notes_conflicted("m", std::nullopt, std::nullopt);
        proxy->enhanced_conflicted("m", std::string("e"), std::nullopt);
        proxy->folders_changed();
        proxy->reminders_changed({"a"});
        proxy->pull_refused(client_core::sync::worker::PulledList::Reminders, true);
        EXPECT_TRUE(recorded().freed.empty());
    }
    Recorded& r = recorded();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"status_changed", "meetings_changed", "notes_conflicted",
                                                 "enhanced_conflicted", "folders_changed",
                                                 "reminders_changed", "pull_refused"}));
    EXPECT_EQ(r.args, (std::vector<Bytes>{{0, 0, 0, 3},
                                          {0, 0, 0, 0},
                                          {'m'},
                                          {0},
                                          {0},
                                          {'m'},
                                          {1, 0, 0, 0, 1, 'e'},
                                          {0},
                                          {0, 0, 0, 1, 0, 0, 0, 1, 'a'},
                                          {0, 0, 0, 3},
                                          {1}}));
    EXPECT_EQ(r.freed, (std::vector<std::uint64_t>{7}));
}

TEST_F(ListenerFrameTest, FailedCallbacksBecomeUnexpectedFailures) {
    struct Case {
        std::int8_t code;
        std::string reason;
        std::string expected;
    };
    const Case cases[] = {
        {2, "stale handle", "Callback interface failure: stale handle"},
        {1, "", "Callback interface method returned unexpected error"},
    };
    for (const Case& c : cases) {
        recorded().answer_code = c.code;
        recorded().answer_text = c.reason;
        const std::uint64_t self = make_probe("p");
        CoreCallStatus s{};
        core_export_probe_tell(self, 5, buffer(Bytes{0, 0, 0, 1}), &s);
        EXPECT_EQ(s.code, 2);
        EXPECT_EQ(take_text(s.error_buf), c.expected);
    }
    // Each application handle went back to the table once.
    EXPECT_EQ(recorded().freed, (std::vector<std::uint64_t>{5, 5}));
}

TEST_F(ListenerFrameTest, ListenerEntryPointCallsTheApplicationAndConsumesTheHandle) {
    CoreCallStatus s{};
    core_export_remote_status_listener_status_changed(9, buffer(Bytes{0, 0, 0, 6}), &s);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(recorded().args, (std::vector<Bytes>{{0, 0, 0, 6}}));
    EXPECT_EQ(recorded().freed, (std::vector<std::uint64_t>{9}));

    // A failing argument still gives the handle back, and the listener is not called.
    core_export_remote_status_listener_status_changed(11, buffer(Bytes{0, 0, 0, 7}), &s);
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(take_text(s.error_buf), "Failed to convert arg 'status':\nInvalid RemoteStatus enum value: 7");
    EXPECT_EQ(recorded().calls.size(), 1u);
    EXPECT_EQ(recorded().freed, (std::vector<std::uint64_t>{9, 11}));

    // An application handle's clone goes to its table.
    EXPECT_EQ(core_export_remote_status_listener_clone(11, &s), 13u);
}

TEST(ListenerTableMissingTest, CallWithoutTableIsAnUnexpectedFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, where no table was ever registered.
    EXPECT_EXIT(
        {
            const std::uint64_t self = make_probe("p");
            CoreCallStatus s{};
            core_export_probe_tell(self, 1, buffer(Bytes{0, 0, 0, 1}), &s);
            const bool ok =
                s.code == 2 && take_text(s.error_buf) == "the listener callback table was never set";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
