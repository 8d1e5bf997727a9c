// The store's meeting, account, team and folder entry points: arguments decoded in order and named when
// they fail, results and declared errors in the interface encoding, the store's answers passed unchanged.
#include "abi_calls.hpp"
#include "core_export/records_store.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core_export_store_test {
namespace {

namespace meetings = client_core::meetings;
using client_core::utils::Duration;
using client_core::utils::Timestamp;
using StoreKind = meetings::MeetingStoreError::Kind;

const std::string kTeamAbi = "0190a1b2-0000-7000-8000-0000000000aa";
const std::string kMeeting1 = "0190a1b2-0000-7000-8000-000000000001";
const std::string kMeeting2 = "0190a1b2-0000-7000-8000-000000000002";
const Timestamp kStartAbi{1'700'000'000, 250'000'000};

class MeetingStoreAbi : public ::testing::Test {
  protected:
    Outcome begin(const std::string& id, const std::string& team, std::optional<std::int16_t> offset,
                  Timestamp started = kStartAbi) {
        Outcome o;
        call(o, [&](CoreCallStatus* s) {
            core_export_meeting_store_begin(store_.self(), text_arg(id), text_arg("Weekly"),
                                            value_arg(started), text_arg(team), value_arg(offset), s);
            return 0;
        });
        return o;
    }
    std::vector<meetings::MeetingRecord> list() {
        Outcome o;
        const Bytes bytes = take(
            call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_list(store_.self(), s); }));
        EXPECT_EQ(o.code, 0) << o.message();
        return strict<std::vector<meetings::MeetingRecord>>(bytes);
    }
    // The bytes of a store error as the core writes them.
    static Bytes store_error(StoreKind kind, const std::string& message) {
        return codec::write_whole(meetings::MeetingStoreError{kind, message}, codec::Side::Core);
    }

    AbiStore store_;
};

TEST_F(MeetingStoreAbi, AnEmptyStoreAnswersEmptySequencesAndAbsentValues) {
    using Entry = std::function<CoreBuffer(std::uint64_t, CoreCallStatus*)>;
    struct Case {
        const char* name;
        Entry entry;
        Bytes want;
    };
    const Case cases[] = {
        {"list", core_export_meeting_store_list, be32(0)},
        {"teams", core_export_meeting_store_teams, be32(0)},
        {"folders", core_export_meeting_store_folders, be32(0)},
        {"pending_by_team", core_export_meeting_store_pending_by_team, be32(0)},
        {"transcript",
         [](std::uint64_t h, CoreCallStatus* s) {
             return core_export_meeting_store_transcript(h, text_arg(kMeeting1), s);
         },
         be32(0)},
        {"account", core_export_meeting_store_account, Bytes{0}},
        {"kept_damaged_file", core_export_meeting_store_kept_damaged_file, Bytes{0}},
        {"ended_at_open", core_export_meeting_store_ended_at_open, be32(0)},
        {"enhanced_note",
         [](std::uint64_t h, CoreCallStatus* s) {
             return core_export_meeting_store_enhanced_note(h, text_arg(kMeeting1), s);
         },
         Bytes{0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o;
        const Bytes got = take(call(o, [&](CoreCallStatus* s) { return c.entry(store_.self(), s); }));
        EXPECT_EQ(o.code, 0) << o.message();
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(MeetingStoreAbi, BeginSaveAndListPassTheValuesUnchanged) {
    ASSERT_EQ(begin(kMeeting1, kTeamAbi, std::nullopt).code, 0);
    ASSERT_EQ(begin(kMeeting2, kTeamAbi, std::int16_t{-180}).code, 0);
    EXPECT_TRUE(list().empty());  // meetings that record are not listed

    // The ends save records without an offset: the one given at the start stays.
    for (const std::string& id : {kMeeting1, kMeeting2}) {
        meetings::MeetingRecord ended;
        ended.id = id;
        ended.title = "Weekly";
        ended.started_at = kStartAbi;
        ended.ended_at = Timestamp{kStartAbi.seconds + 90, kStartAbi.nanos};
        ended.duration = Duration{90, 0};
        ended.notes = "# Agenda";
        ended.team_id = kTeamAbi;
        Outcome saved;
        call(saved, [&](CoreCallStatus* s) {
            core_export_meeting_store_save(store_.self(), value_arg(ended), s);
            return 0;
        });
        ASSERT_EQ(saved.code, 0) << saved.message();
    }
    const auto listed = list();
    ASSERT_EQ(listed.size(), 2u);
    for (const auto& m : listed) {
        SCOPED_TRACE(m.id);
        EXPECT_EQ(m.utc_offset_minutes, m.id == kMeeting2 ? std::optional<std::int16_t>{-180} : std::nullopt);
        EXPECT_EQ(m.title, "Weekly");
        EXPECT_EQ(m.team_id, kTeamAbi);
        EXPECT_EQ(m.started_at, kStartAbi);
        EXPECT_EQ(m.ended_at, (Timestamp{kStartAbi.seconds + 90, kStartAbi.nanos}));
        EXPECT_EQ(m.duration, (Duration{90, 0}));
        EXPECT_EQ(m.notes, "# Agenda");
    }
}

TEST_F(MeetingStoreAbi, AnArgumentThatFailsToDecodeIsNamedAndTheStoreIsUntouched) {
    meetings::MeetingRecord record;
    record.id = kMeeting1;
    record.title = "T";
    record.started_at = kStartAbi;
    record.ended_at = kStartAbi;
    record.duration = Duration{0, 0};
    record.team_id = kTeamAbi;
    Bytes meeting = codec::write_whole(record, codec::Side::Core);
    meeting.push_back(0);
    const Bytes timestamp = codec::write_whole(kStartAbi, codec::Side::Core);
    const Bytes short_timestamp(timestamp.begin(), timestamp.end() - 1);
    Bytes timestamp_and_more = timestamp;
    timestamp_and_more.push_back(9);
    Bytes team =
        codec::write_whole(std::vector<meetings::RemoteTeam>{{"t", "T", 1, true, true}}, codec::Side::Core);
    team[team.size() - 2] = 2;
    Bytes folder = codec::write_whole(meetings::RemoteFolder{"f", kTeamAbi, "N", 1}, codec::Side::Core);
    folder[folder.size() - 5] = 0xC0;  // the name's one byte
    const Bytes account =
        codec::write_whole(meetings::LocalAccount{"p", "N", "e", 1, "t"}, codec::Side::Core);

    using Run = std::function<void(std::uint64_t, CoreCallStatus*)>;
    struct Case {
        const char* arg;
        Run run;
        std::string text;
    };
    const Case cases[] = {
        {"meeting",
         [&](std::uint64_t h, CoreCallStatus* s) { core_export_meeting_store_save(h, buffer(meeting), s); },
         "junk data left in buffer after lifting (count: 1)"},
        {"started_at",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_begin(h, text_arg(kMeeting1), text_arg("T"), buffer(short_timestamp),
                                             text_arg(kTeamAbi), buffer({0}), s);
         },
         "not enough bytes remaining in buffer (3 < 4)"},
        {"utc_offset_minutes",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_begin(h, text_arg(kMeeting1), text_arg("T"), buffer(timestamp),
                                             text_arg(kTeamAbi), buffer({2, 0, 0}), s);
         },
         "unexpected tag byte for Option"},
        {"folder_id",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_place(h, text_arg(kMeeting1), text_arg(kTeamAbi), buffer({1, 0, 0}),
                                             s);
         },
         "not enough bytes remaining in buffer (2 < 4)"},
        {"account",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_adopt(h, buffer(Bytes(account.begin(), account.end() - 1)), s);
         },
         "not enough bytes remaining in buffer (0 < 1)"},
        {"new_teams",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_replace_teams(h, buffer(team), s);
         },
         "unexpected byte for Boolean"},
        {"new_folders",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_replace_folders(h, buffer(be32(-1)), s);
         },
         "out of range integral type conversion attempted"},
        {"folder",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_upsert_folder(h, buffer(folder), s);
         },
         "invalid utf-8 sequence of 1 bytes from index 0"},
        {"edited_at",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_update_notes(h, text_arg(kMeeting1), text_arg("T"), text_arg("N"),
                                                    buffer(timestamp_and_more), 3, s);
         },
         "junk data left in buffer after lifting (count: 1)"},
        {"edited_at",
         [&](std::uint64_t h, CoreCallStatus* s) {
             core_export_meeting_store_update_enhanced(h, text_arg(kMeeting1), text_arg("B"), buffer({}), 3,
                                                       s);
         },
         "not enough bytes remaining in buffer (0 < 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        Outcome o;
        call(o, [&](CoreCallStatus* s) {
            c.run(store_.self(), s);
            return 0;
        });
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.message(), "Failed to convert arg '" + std::string(c.arg) + "':\n" + c.text);
    }
    EXPECT_TRUE(list().empty());
    Outcome o;
    EXPECT_EQ(
        take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_folders(store_.self(), s); })),
        be32(0));
}

TEST_F(MeetingStoreAbi, TheStoresRefusalsCrossAsEncodedErrors) {
    EXPECT_EQ(begin("not-a-uuid", kTeamAbi, std::nullopt).code, 1);
    EXPECT_EQ(begin("not-a-uuid", kTeamAbi, std::nullopt).error,
              store_error(StoreKind::InvalidRecord, "id is not a UUID"));
    const Outcome before = begin(kMeeting1, kTeamAbi, std::nullopt, Timestamp{-2, 500'000'000});
    EXPECT_EQ(before.code, 1);
    EXPECT_EQ(before.error, store_error(StoreKind::InvalidRecord, "started_at is before 1970"));

    meetings::MeetingRecord open_one;
    open_one.id = kMeeting1;
    open_one.started_at = kStartAbi;
    Outcome saved;
    call(saved, [&](CoreCallStatus* s) {
        core_export_meeting_store_save(store_.self(), value_arg(open_one), s);
        return 0;
    });
    EXPECT_EQ(saved.code, 1);
    EXPECT_EQ(saved.error, store_error(StoreKind::InvalidRecord, "ended_at is missing"));

    // A store that cannot be opened gives its error and no handle.
    Outcome opened;
    const std::uint64_t none = call(opened, [&](CoreCallStatus* s) {
        return core_export_meeting_store_new(text_arg((store_.dir() / "missing" / "store.sqlite").string()),
                                             s);
    });
    EXPECT_EQ(none, 0u);
    ASSERT_EQ(opened.code, 1);
    EXPECT_EQ(strict<meetings::MeetingStoreError>(opened.error).kind, StoreKind::StorageUnavailable);
}

TEST_F(MeetingStoreAbi, BooleanAndCountResults) {
    ASSERT_EQ(begin(kMeeting1, "abc", std::nullopt).code, 0);
    ASSERT_EQ(begin(kMeeting2, "abc", std::nullopt).code, 0);
    Outcome o;
    EXPECT_EQ(take(call(o,
                        [&](CoreCallStatus* s) {
                            return core_export_meeting_store_pending_by_team(store_.self(), s);
                        })),
              cat({be32(1), text("abc"), be32(2)}));

    // place: false, not an error, for a meeting nobody has.
    const auto place = [&](const std::string& id) {
        return call(o, [&](CoreCallStatus* s) {
            return core_export_meeting_store_place(store_.self(), text_arg(id), text_arg("abc"),
                                                   value_arg(std::optional<std::string>{}), s);
        });
    };
    EXPECT_EQ(place("0190a1b2-0000-7000-8000-0000000000ff"), 0);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(place(kMeeting1), 1);
    EXPECT_EQ(o.code, 0);

    // adopt: true on an empty store, false for the same person again.
    const meetings::LocalAccount account{"0190a1b2-0000-7000-8000-0000000000cc", "Ana", "ana@example.com",
                                         0x123456, kTeamAbi};
    const auto adopt = [&] {
        return call(o, [&](CoreCallStatus* s) {
            return core_export_meeting_store_adopt(store_.self(), value_arg(account), s);
        });
    };
    EXPECT_EQ(adopt(), 1);
    EXPECT_EQ(o.code, 0) << o.message();
    EXPECT_EQ(adopt(), 0);
    EXPECT_EQ(
        take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_account(store_.self(), s); })),
        cat({{1}, codec::write_whole(account, codec::Side::Core)}));

    // replace_teams answers its count as a plain number.
    const std::vector<meetings::RemoteTeam> teams{{kTeamAbi, "Me", 1, true, true}};
    const std::uint32_t moved = call(o, [&](CoreCallStatus* s) {
        return core_export_meeting_store_replace_teams(store_.self(), value_arg(teams), s);
    });
    EXPECT_EQ(o.code, 0) << o.message();
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(
        take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_teams(store_.self(), s); })),
        codec::write_whole(teams, codec::Side::Core));
}

TEST_F(MeetingStoreAbi, NewerNotesIsAbsentWhileALocalEditWaits) {
    ASSERT_EQ(begin(kMeeting1, kTeamAbi, std::nullopt).code, 0);
    Outcome o;
    call(o, [&](CoreCallStatus* s) {
        core_export_meeting_store_update_notes(store_.self(), text_arg(kMeeting1), text_arg("T"),
                                               text_arg("N"), value_arg(kStartAbi), 0, s);
        return 0;
    });
    ASSERT_EQ(o.code, 0) << o.message();
    EXPECT_EQ(take(call(o,
                        [&](CoreCallStatus* s) {
                            return core_export_meeting_store_newer_notes(store_.self(), text_arg(kMeeting1),
                                                                         0, s);
                        })),
              Bytes{0});
    EXPECT_EQ(o.code, 0);
}

// The open descriptors of this process on the file.
int open_descriptors(const std::string& path) {
    int n = 0;
    const auto target = std::filesystem::weakly_canonical(path);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto link = std::filesystem::read_symlink(fd.path(), ec);
        if (!ec && link == target) ++n;
    }
    return n;
}

TEST(MeetingStoreAbiLifetime, ACallOnTheLastReferenceClosesTheStoreWhenItEnds) {
    AbiStore store;
    ASSERT_GT(open_descriptors(store.path()), 0);
    const std::uint64_t clone = store.self();
    const std::uint64_t last = store.self();
    CoreCallStatus freed{};
    core_export_meeting_store_free(clone, &freed);  // a call's reference that went unused
    EXPECT_EQ(freed.code, 0);
    Outcome o;
    EXPECT_EQ(take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_list(last, s); })),
              be32(0));
    EXPECT_GT(open_descriptors(store.path()), 0);  // the holder's reference keeps it open

    const std::uint64_t only = store.release();
    EXPECT_EQ(take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_list(only, s); })),
              be32(0));
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(open_descriptors(store.path()), 0);
}

}  // namespace
}  // namespace core_export_store_test
