// What the store's entry points do with arguments a careless or hostile caller passes: texts that are not
// UTF-8, buffers that break their own rules, handles that name nothing or the wrong object, and no status.
#include "abi_calls.hpp"
#include "core_export/records_store.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace core_export_store_test {
namespace {

namespace meetings = client_core::meetings;
namespace reminders = client_core::reminders;
using client_core::utils::Duration;
using client_core::utils::Timestamp;

const std::string kTeam = "0190a1b2-0000-7000-8000-0000000000aa";
const std::string kMeeting = "0190a1b2-0000-7000-8000-000000000001";
const std::string kOther = "0190a1b2-0000-7000-8000-000000000002";
const Timestamp kStart{1'700'000'000, 250'000'000};

// A core buffer whose bytes are "Wé" with the second byte of é cut off.
CoreBuffer broken_text() {
    return buffer(Bytes{'W', 0xC3});
}

// How many of this process's descriptors are open on the file or its journal files.
int descriptors_on(const std::string& path) {
    const std::string file = std::filesystem::canonical(path).string();
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind(file, 0) == 0) ++n;
    }
    return n;
}

reminders::ReminderDraft draft_with_id(const std::string& id) {
    reminders::ReminderDraft d;
    d.id = id;
    d.team_id = kTeam;
    d.title = "T";
    d.position = 1;
    return d;
}

class HostileArguments : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(run([&](std::uint64_t h, CoreCallStatus* s) {
                      core_export_meeting_store_begin(h, text_arg(kMeeting), text_arg("Weekly"),
                                                      value_arg(kStart), text_arg(kTeam), buffer({0}), s);
                  }).code,
                  0);
        meetings::MeetingRecord ended;
        ended.id = kMeeting;
        ended.title = "Weekly";
        ended.started_at = kStart;
        ended.ended_at = Timestamp{kStart.seconds + 60, 0};
        ended.duration = Duration{60, 0};
        ended.notes = "# Agenda";
        ended.team_id = kTeam;
        ASSERT_EQ(run([&](std::uint64_t h, CoreCallStatus* s) {
                      core_export_meeting_store_save(h, value_arg(ended), s);
                  }).code,
                  0);
    }

    Outcome run(const std::function<void(std::uint64_t, CoreCallStatus*)>& f) {
        Outcome o;
        call(o, [&](CoreCallStatus* s) {
            f(store_.self(), s);
            return 0;
        });
        return o;
    }
    std::vector<meetings::MeetingRecord> list() {
        Outcome o;
        const Bytes bytes = take(
            call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_list(store_.self(), s); }));
        EXPECT_EQ(o.code, 0) << o.message();
        return o.code == 0 ? strict<std::vector<meetings::MeetingRecord>>(bytes)
                           : std::vector<meetings::MeetingRecord>{};
    }

    AbiStore store_;
};

TEST_F(HostileArguments, ATextThatIsNotUtf8IsRefusedByNameAndNothingIsStored) {
    using Run = std::function<void(std::uint64_t, CoreCallStatus*)>;
    struct Case {
        const char* arg;
        Run run;
    };
    const Case cases[] = {
        {"title",
         [](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_update_notes(h, text_arg(kMeeting), broken_text(), text_arg("N"),
                                                    value_arg(kStart), 0, s);
         }},
        {"notes",
         [](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_update_notes(h, text_arg(kMeeting), text_arg("T"), broken_text(),
                                                    value_arg(kStart), 0, s);
         }},
        {"title",
         [](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_begin(h, text_arg(kOther), broken_text(), value_arg(kStart),
                                             text_arg(kTeam), buffer({0}), s);
         }},
        {"body",
         [](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_update_enhanced(h, text_arg(kMeeting), broken_text(),
                                                       value_arg(kStart), 0, s);
         }},
        {"name",
         [](std::uint64_t h, CoreCallStatus* s) {
             (void)take(core_export_meeting_store_accept_list_suggestion(
                 h, text_arg(kOther), text_arg(kOther), broken_text(), text_arg("verde"), s));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        const Outcome o = run(c.run);
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.message(), std::string("Failed to convert arg '") + c.arg +
                                   "':\nincomplete utf-8 byte sequence from index 1");
        // The store still reads, and holds what it held.
        const auto listed = list();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].title, "Weekly");
        EXPECT_EQ(listed[0].notes, "# Agenda");
    }
}

TEST_F(HostileArguments, ABufferThatBreaksItsRulesIsRefusedUnread) {
    // Bytes the core never reads: a length past the capacity, or a length without data.
    static std::uint8_t four[4] = {'a', 'b', 'c', 'd'};
    struct Case {
        const char* name;
        CoreBuffer buffer;
        const char* fault;
    };
    const Case cases[] = {
        {"len beyond capacity", CoreBuffer{4, 1u << 20, four}, "buffer length exceeds its capacity"},
        {"no data, length", CoreBuffer{0, 3, nullptr}, "buffer length exceeds its capacity"},
        {"no data, capacity and length", CoreBuffer{8, 8, nullptr},
         "buffer without data has a non-zero size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome as_text = run([&](std::uint64_t h, CoreCallStatus* s) {
            core_export_meeting_store_update_notes(h, text_arg(kMeeting), c.buffer, text_arg("N"),
                                                   value_arg(kStart), 0, s);
        });
        EXPECT_EQ(as_text.code, 2);
        EXPECT_EQ(as_text.message(), std::string("Failed to convert arg 'title':\n") + c.fault);
        const Outcome as_value =
            run([&](std::uint64_t h, CoreCallStatus* s) { core_export_meeting_store_save(h, c.buffer, s); });
        EXPECT_EQ(as_value.code, 2);
        EXPECT_EQ(as_value.message(), std::string("Failed to convert arg 'meeting':\n") + c.fault);
    }
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].title, "Weekly");
}

TEST(HostileHandles, FreedTwiceFreedAndMadeUpHandlesAreRefused) {
    std::uint64_t freed = 0;
    {
        AbiStore store;
        freed = store.release();
        CoreCallStatus s{};
        core_export_meeting_store_free(freed, &s);
        ASSERT_EQ(s.code, 0);
    }
    struct Case {
        const char* name;
        std::uint64_t handle;
        const char* text;
    };
    const Case cases[] = {
        {"freed", freed, "handle names no live object"},
        {"never issued", freed + 1'000'000, "handle names no live object"},
        {"odd", freed + 1, "odd value is no object handle"},
        {"null", 0, "null handle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o;
        EXPECT_EQ(
            take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_list(c.handle, s); })),
            Bytes{});
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.message(), std::string("Failed to convert arg 'self':\n") + c.text);

        call(o, [&](CoreCallStatus* s) {
            core_export_meeting_store_free(c.handle, s);
            return 0;
        });
        EXPECT_EQ(o.code, 2) << "free";
        EXPECT_EQ(o.message(), c.text);

        EXPECT_EQ(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_clone(c.handle, s); }),
                  0u);
        EXPECT_EQ(o.code, 2) << "clone";
        EXPECT_EQ(o.message(), c.text);
    }
}

TEST(HostileHandles, AHandleOfAnotherTypeKeepsNoReference) {
    AbiStore store;
    const std::string path = store.path();
    ASSERT_GT(descriptors_on(path), 0);
    // The store handle passed as an account service: refused, and the reference the call took is gone.
    Outcome o;
    (void)take(call(o, [&](CoreCallStatus* s) {
        return core_export_account_api_me(store.release(), value_arg(meetings::Session{"t", "d"}), s);
    }));
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.message(), "Failed to convert arg 'self':\nhandle names an object of another type");
    // That was the last reference: the store is closed.
    EXPECT_EQ(descriptors_on(path), 0);
}

TEST(HostileHandles, ReleasingAHandleAsAnotherTypeLeavesItAlone) {
    AbiStore store;
    Outcome o;
    call(o, [&](CoreCallStatus* s) {
        core_export_account_api_free(store.handle(), s);
        return 0;
    });
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.message(), "handle names an object of another type");
    EXPECT_EQ(call(o, [&](CoreCallStatus* s) { return core_export_account_api_clone(store.handle(), s); }),
              0u);
    EXPECT_EQ(o.code, 2);
    // The store's own reference still works.
    (void)take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_list(store.self(), s); }));
    EXPECT_EQ(o.code, 0) << o.message();
}

TEST(HostileStatus, NoStatusPointerOnTheDeclaredErrorPath) {
    AbiStore store;
    // Declared errors (an id that is not a UUID, a damaged file) and a refused argument, with no status to
    // write to: the calls return zero values.
    EXPECT_EQ(
        take(core_export_meeting_store_save_reminder(store.self(), value_arg(draft_with_id("x")), nullptr)),
        Bytes{});
    core_export_meeting_store_update_notes(store.self(), broken_text(), text_arg("T"), text_arg("N"),
                                           value_arg(kStart), 0, nullptr);
    // Its log and index too: an open store reads the pages it holds there.
    for (const std::string& file : {store.path(), store.path() + "-wal", store.path() + "-shm"}) {
        std::ofstream junk(file, std::ios::binary | std::ios::trunc);
        junk << std::string(8192, 'x');
    }
    EXPECT_EQ(take(core_export_meeting_store_lists(store.self(), nullptr)), Bytes{});
    EXPECT_EQ(take(core_export_meeting_store_list(store.self(), nullptr)), Bytes{});
    core_export_meeting_store_free(store.release(), nullptr);
}

}  // namespace
}  // namespace core_export_store_test
