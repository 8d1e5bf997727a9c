// The rules between the store's records and the application's values, and the storage failure.
#include "CoreInterface.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/StorageFailure.hpp"
#include "Storage/StoreConversions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace conv = StoreConversions;
using client_core::MeetingRecord;
using client_core::utils::Duration;
using client_core::utils::Timestamp;

namespace {

const char* kMeeting = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const char* kTeam = "0b8c2a3e-0000-4000-8000-000000000001";

MeetingRecord finished(std::string id = kMeeting) {
    MeetingRecord r;
    r.id = std::move(id);
    r.title = "Plan";
    r.started_at = {10, 62'500'000};
    r.ended_at = Timestamp{70, 0};
    r.duration = Duration{60, 0};
    r.team_id = kTeam;
    return r;
}

StorageFailure::Case failureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const StorageFailure& f) {
        return f.kind();
    }
    ADD_FAILURE() << "no failure";
    return StorageFailure::Case::unexpected;
}

}  // namespace

TEST(StoreConversions, RecordsToMeetings) {
    MeetingRecord noDuration = finished("not a uuid");
    noDuration.duration.reset();
    MeetingRecord recording = finished();
    recording.ended_at.reset();
    MeetingRecord empty = finished();
    empty.title = "";
    empty.folder_id = "nope";
    empty.started_at = {10, 62'400'000};
    MeetingRecord space = finished();
    space.title = " ";
    space.recorded_by = client_core::Recorder{"bad", "Ana", 0x112233};
    space.last_edited_by = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    space.last_edited_by_name = "Cafe\u0301";

    const auto meetings = conv::meetings({noDuration, recording, finished(), empty, space});
    ASSERT_EQ(meetings.size(), 3u);
    EXPECT_DOUBLE_EQ(meetings[0].startedAt.seconds, 10.063);
    EXPECT_EQ(Identifiers::upper(meetings[0].id), kMeeting);
    EXPECT_EQ(Identifiers::lower(meetings[0].teamID), kTeam);
    EXPECT_EQ(meetings[1].title, "New note");
    EXPECT_FALSE(meetings[1].folderID.has_value());
    EXPECT_DOUBLE_EQ(meetings[1].startedAt.seconds, 10.062);
    EXPECT_EQ(meetings[2].title, " ");
    ASSERT_TRUE(meetings[2].recordedBy.has_value());
    EXPECT_FALSE(meetings[2].recordedBy->id.has_value());
    EXPECT_EQ(meetings[2].recordedBy->color, 0x112233u);
    EXPECT_EQ(meetings[2].lastEditedByID, Identifiers::parse(kMeeting));
    EXPECT_EQ(meetings[2].lastEditedBy, std::optional<std::string>("Caf\u00e9"));  // NFC on the way in
}

// Titles and notes come in composed (NFC), an invalid sequence as U+FFFD; ASCII, controls and all, and a
// text composed already come in as they are.
TEST(StoreConversions, TextsComeInComposed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Weekly sync\t#3\n- **Ana**", "Weekly sync\t#3\n- **Ana**"},
        {std::string("a\0b\x7f", 4), std::string("a\0b\x7f", 4)},
        {"Cafe\u0301 notes", "Caf\u00e9 notes"},
        {"Caf\u00e9 \u65e5\u672c", "Caf\u00e9 \u65e5\u672c"},
        {"bad \xc3 byte", "bad \ufffd byte"},
        {"", ""},
    };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        MeetingRecord r = finished();
        r.title = stored.empty() ? "t" : stored;
        r.notes = stored;
        const auto meetings = conv::meetings({r});
        ASSERT_EQ(meetings.size(), 1u);
        EXPECT_EQ(meetings[0].title, stored.empty() ? "t" : shown);
        EXPECT_EQ(meetings[0].notes, shown);
    }
}

TEST(StoreConversions, BadRequiredIdsFailTheWholeAnswer) {
    MeetingRecord badTeam = finished();
    badTeam.team_id = "team";
    EXPECT_EQ(failureOf([&] {
                  conv::meetings({finished(), finished("x")});
              }),
              StorageFailure::Case::invalidRecord);
    EXPECT_EQ(failureOf([&] { conv::meetings({badTeam}); }), StorageFailure::Case::invalidRecord);
    EXPECT_EQ(failureOf([] {
                  conv::teams(
                      {{kTeam, "A", 0, false, true}, {"{" + std::string(kTeam) + "}", "B", 0, false, false}});
              }),
              StorageFailure::Case::invalidRecord);
    EXPECT_EQ(failureOf([] { conv::folders({{kTeam, "x", "F", 0}}); }), StorageFailure::Case::invalidRecord);
    EXPECT_EQ(failureOf([] { conv::pendingCounts({{"zz", 1}}); }), StorageFailure::Case::invalidRecord);
}

TEST(StoreConversions, MeetingToRecord) {
    Meeting m;
    m.id = *Identifiers::parse("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    m.teamID = *Identifiers::parse("0B8C2A3E-0000-4000-8000-000000000001");
    m.folderID = QUuid::createUuid();
    m.recordedBy = Meeting::Recorder{std::nullopt, "x", 1};
    m.notesVersion = 9;
    m.startedAt = {100.25};
    m.endedAt = {160};
    struct Case {
        double duration;
        Duration sent;
    } cases[] = {{-1, {0, 0}},
                 {std::nan(""), {0, 0}},
                 {std::numeric_limits<double>::infinity(), {0, 0}},
                 {1.5, {1, 500'000'000}}};
    for (const auto& c : cases) {
        m.duration = c.duration;
        const MeetingRecord r = conv::record(m);
        EXPECT_EQ(r.duration, c.sent) << c.duration;
        EXPECT_EQ(r.id, "6F9619FF-8B86-D011-B42D-00C04FC964FF");
        EXPECT_EQ(r.team_id, kTeam);
        EXPECT_FALSE(r.folder_id.has_value());
        EXPECT_FALSE(r.recorded_by.has_value());
        EXPECT_EQ(r.notes_version, 0);
        EXPECT_EQ(r.started_at, (Timestamp{100, 250'000'000}));
    }
}

TEST(StoreConversions, TeamsFoldersCountsAndLines) {
    const auto teams = conv::teams({{kTeam, "Ours", 0xABCDEF, true, false}});
    ASSERT_EQ(teams.size(), 1u);
    EXPECT_EQ(teams[0].name, "Personal");
    EXPECT_EQ(teams[0].myRole, Role::member);
    const auto sent = conv::record(teams[0]);
    EXPECT_FALSE(sent.owner);
    EXPECT_TRUE(sent.personal);
    EXPECT_EQ(sent.id, kTeam);

    const auto counts = conv::pendingCounts({{kTeam, 1}, {"0B8C2A3E-0000-4000-8000-000000000001", 4}});
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.begin()->second, 4);

    Folder folder{*Identifiers::parse("AAAAAAAA-0000-4000-8000-000000000001"), *Identifiers::parse(kTeam),
                  "F", 3};
    const auto record = conv::record(folder);
    EXPECT_EQ(record.id, "aaaaaaaa-0000-4000-8000-000000000001");
    EXPECT_EQ(record.team_id, kTeam);

    const auto entries = conv::entries({{"m", AudioChannel::System, 1, 96000, "x", true, true}});
    EXPECT_EQ(entries[0].speaker, Speaker::them);
    EXPECT_DOUBLE_EQ(entries[0].offset, 2.0);
}

TEST(StorageFailure, DescriptionsEqualityAndMapping) {
    using Case = StorageFailure::Case;
    EXPECT_STREQ(StorageFailure::unexpected("anything").description(), "unexpected");
    EXPECT_STREQ(StorageFailure(Case::diskFull).description(), "diskFull");
    EXPECT_NE(StorageFailure::unexpected("A"), StorageFailure::unexpected("B"));
    EXPECT_EQ(StorageFailure(Case::corrupted), StorageFailure(Case::corrupted));

    auto mapped = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return StorageFailure::fromCurrentException();
        }
    };
    using client_core::MeetingStoreError;
    EXPECT_EQ(mapped(MeetingStoreError{MeetingStoreError::Kind::Corrupted, "bad"}),
              StorageFailure(Case::corrupted));
    EXPECT_EQ(mapped(MeetingStoreError{MeetingStoreError::Kind::Unexpected, "why"}),
              StorageFailure::unexpected("why"));
    EXPECT_EQ(mapped(StorageFailure(Case::applicationSupportUnavailable)),
              StorageFailure(Case::applicationSupportUnavailable));
    EXPECT_EQ(mapped(client_core::CoreInterfaceError::corePanic("boom")), StorageFailure::unexpected("boom"));
}
