// The exported list, encoded as its rows are read, against the store's own list in the encoding: the same
// bytes whatever order the meetings were written in, equal starts included.
#include "abi_calls.hpp"
#include "core_export/records_store.hpp"
#include "meetings/store.hpp"
#include "utils/ids.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace core_export_store_test;
using client_core::abi_bytes::take;
using client_core::abi_bytes::text_arg;
namespace meetings = client_core::meetings;
using client_core::utils::Timestamp;

// The list through the entry point, on the store file at `path`.
Bytes exported(const std::string& path) {
    core_export_store_test::Outcome outcome;
    const std::uint64_t handle = core_export_store_test::call(
        outcome, [&](CoreCallStatus* s) { return core_export_meeting_store_new(text_arg(path), s); });
    EXPECT_EQ(outcome.code, 0) << outcome.message();
    CoreCallStatus cloned{};
    const std::uint64_t self = core_export_meeting_store_clone(handle, &cloned);
    const Bytes bytes =
        take(core_export_store_test::call(outcome, [&](CoreCallStatus* s) { return core_export_meeting_store_list(self, s); }));
    EXPECT_EQ(outcome.code, 0) << outcome.message();
    CoreCallStatus freed{};
    core_export_meeting_store_free(handle, &freed);
    return bytes;
}

TEST(ExportedList, SameBytesAsTheStoresListInEveryOrderWritten) {
    // Starts in hours, in the order each meeting is written.
    struct Case {
        const char* name;
        std::vector<int> starts;
    };
    const std::vector<Case> cases = {
        {"none", {}},
        {"one", {5}},
        {"oldest first", {1, 2, 3, 4, 5}},
        {"newest first", {5, 4, 3, 2, 1}},
        {"mixed", {3, 1, 4, 1, 5, 9, 2, 6}},
        {"equal starts, oldest first", {1, 2, 2, 2, 3}},
        {"equal starts, newest first", {3, 2, 2, 2, 1}},
        {"all equal", {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("pelmoset-list-order-" + std::to_string(::getpid()) +
                                                          "-" + client_core::utils::ids::new_id());
        fs::create_directories(dir);
        Bytes expected;
        {
            auto opened = meetings::MeetingStore::open((dir / "store.sqlite").string());
            ASSERT_TRUE(opened.ok());
            meetings::MeetingStore& store = **opened;
            int n = 0;
            for (const int hour : c.starts) {
                meetings::MeetingRecord m;
                m.id = client_core::utils::ids::new_id();
                m.title = "Meeting " + std::to_string(n);
                m.started_at = Timestamp{1'700'000'000 + hour * 3600LL, 0};
                m.ended_at = Timestamp{m.started_at.seconds + 60, 0};
                m.duration = client_core::utils::Duration{60, 0};
                m.notes = std::string(static_cast<std::size_t>(100 * ++n), 'x') + "é";
                m.team_id = "team";
                ASSERT_TRUE(store.begin(m.id, m.title, m.started_at, m.team_id, 60).ok());
                ASSERT_TRUE(store.save(m).ok());
            }
            auto direct = store.list();
            ASSERT_TRUE(direct.ok());
            ASSERT_EQ(direct->size(), c.starts.size());
            expected = codec::write_whole(*direct, codec::Side::Core);
        }
        EXPECT_EQ(exported((dir / "store.sqlite").string()), expected);
        fs::remove_all(dir);
    }
}

}  // namespace
