// The pull passes and their write-backs against the real store and a scripted Core API.
#include "sync/fixture.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sync_test {
namespace {

using Kind = api::CoreApiError::Kind;
using Error = api::CoreApiError;
using client_core::utils::Err;

inline constexpr const char* kPerson = "person-1";
inline constexpr const char* kM4 = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a04";
constexpr std::uint64_t kServerSeq = std::uint64_t{1} << 40;  // where the server numbers its lines
constexpr std::int64_t kHour = 3'600'000;

std::string changed(const std::vector<std::string>& ids) {
    std::string out = "meetings_changed [";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
    return out + "]";
}

api::RemoteMeeting remote(const std::string& id, std::optional<std::string> recorder = kPerson,
                          std::int64_t started_ms = 1'700'000'000'000) {
    api::RemoteMeeting m;
    m.meeting_id = id;
    m.started_at_ms = started_ms;
    m.ended_at_ms = started_ms + 60'000;
    m.duration_ms = 60'000;
    m.title = "Listed";
    m.notes = "listed notes";
    m.notes_version = 3;
    m.team_id = kTeam;
    m.recorded_by = mt::Recorder{std::move(recorder), "Ann", 0x112233};
    return m;
}

api::RemoteLine line(std::uint64_t seq, const std::string& text,
                     mt::AudioChannel channel = mt::AudioChannel::Mic) {
    api::RemoteLine l;
    l.channel = channel;
    l.line_seq = seq;
    l.start_sample = seq * 10;
    l.end_sample = seq * 10 + 5;
    l.text = text;
    return l;
}

api::RemoteTranscript closed_transcript() {
    return {
        true, {line(0, "hello"), line(1, "there", mt::AudioChannel::System)}, {{1'700'000'030'000, 4'800}}};
}

using TranscriptAnswer = api::Outcome<api::RemoteTranscript>;
using ListAnswer = api::Outcome<std::vector<api::RemoteMeeting>>;

class PullFixture : public SyncFixture {
  public:
    void SetUp() override {
        SyncFixture::SetUp();
        adopt_account(kPerson);
    }
    void list(std::vector<api::RemoteMeeting> meetings) {
        api().list_meetings = [meetings](const api::Session&) -> ListAnswer { return meetings; };
    }
    std::int64_t lines_of(const std::string& id) {
        return count(std::string("transcript_lines WHERE meeting_id = '") + id + "'");
    }
    std::int64_t resumptions_of(const std::string& id) {
        return count(std::string("resumptions WHERE meeting_id = '") + id + "'");
    }
    bool stored(const std::string& id) { return count(std::string("meetings WHERE id = '") + id + "'") == 1; }
    bool skipped(const std::string& id) {
        std::lock_guard lock(shared().skipped_restores_mutex);
        return shared().skipped_restores.contains(id);
    }
};

// ----- Which listed meetings are restored -----

struct RuleRow {
    std::string name;
    api::RemoteMeeting listed;
    std::function<void(PullFixture&)> arrange;
    bool restored;
};

void nothing(PullFixture&) {}

class RestoreRule : public PullFixture, public ::testing::WithParamInterface<RuleRow> {};

TEST_P(RestoreRule, Outcome) {
    const RuleRow& row = GetParam();
    row.arrange(*this);
    list({row.listed});
    api().transcript = [](const api::Session&, const std::string&) -> TranscriptAnswer {
        return closed_transcript();
    };

    EXPECT_TRUE(worker::pull_meetings(shared(), session, false));

    EXPECT_EQ(contains(api().calls(), call("transcript", row.listed.meeting_id)), row.restored);
    EXPECT_EQ(logged("meetings restored", "first", row.listed.meeting_id).size(), row.restored ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, RestoreRule,
    ::testing::Values(RuleRow{"OwnRecording", remote(kM1), nothing, true},
                      RuleRow{"AnotherPersonsRecording", remote(kM1, "person-2"), nothing, false},
                      RuleRow{"RecorderWithoutAccount", remote(kM1, std::nullopt), nothing, false},
                      RuleRow{"IdNotAUuid", remote("not-a-uuid"), nothing, false},
                      RuleRow{"StoredInOtherLetterCase", remote(kM1Upper),
                              [](PullFixture& f) { f.put_meeting(kM1, 1'000); }, false},
                      RuleRow{"SkippedBefore", remote(kM1),
                              [](PullFixture& f) {
                                  std::lock_guard lock(f.shared().skipped_restores_mutex);
                                  f.shared().skipped_restores.insert(kM1);
                              },
                              false},
                      RuleRow{"DeletedHere", remote(kM1),
                              [](PullFixture& f) {
                                  f.put_meeting(kM1, 1'000);
                                  ASSERT_TRUE(f.store().delete_meeting(kM1));
                              },
                              false}),
    [](const auto& info) { return info.param.name; });

// ----- A large restore goes out in batches -----

std::string numbered_id(int i) {
    char tail[13];
    std::snprintf(tail, sizeof tail, "%012d", i);
    return std::string("0190a1b2-c3d4-7e5f-8a9b-") + tail;
}

struct BatchRow {
    std::string name;
    int meetings;
    std::chrono::milliseconds per_transcript;
    std::vector<std::size_t> batches;  // the sizes of the reports made while restoring, then of the last one
};

class RestoreBatches : public PullFixture, public ::testing::WithParamInterface<BatchRow> {};

TEST_P(RestoreBatches, ReportedAndLoggedABatchAtATime) {
    const BatchRow& row = GetParam();
    std::vector<api::RemoteMeeting> listed;
    for (int i = 0; i < row.meetings; ++i)
        listed.push_back(remote(numbered_id(i), kPerson, 1'700'000'000'000 - i));
    list(listed);
    api().transcript = [this, &row](const api::Session&, const std::string&) -> TranscriptAnswer {
        clock().advance(row.per_transcript);
        return closed_transcript();
    };

    EXPECT_TRUE(worker::pull_meetings(shared(), session, false));

    const std::vector<std::string> calls = listener().calls();
    ASSERT_EQ(calls.size(), row.batches.size());
    EXPECT_EQ(logged("meetings restored").size(), row.batches.size());
    int next = 0;
    for (std::size_t b = 0; b < row.batches.size(); ++b) {
        std::vector<std::string> ids;
        for (std::size_t k = 0; k < row.batches[b]; ++k) ids.push_back(numbered_id(next++));
        EXPECT_EQ(calls[b], changed(ids)) << "batch " << b;
        EXPECT_EQ(logged("meetings restored", "first", ids.front()).size(), 1u) << "batch " << b;
    }
    EXPECT_EQ(next, row.meetings);
    for (int i = 0; i < row.meetings; ++i) EXPECT_TRUE(stored(numbered_id(i))) << i;
    EXPECT_TRUE(logged("meeting restored").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sync, RestoreBatches,
    ::testing::Values(BatchRow{"ByCount", 250, std::chrono::milliseconds(1), {100, 100, 50}},
                      // A slow server: a batch goes out once it has been open half a second.
                      BatchRow{"ByTime", 5, std::chrono::milliseconds(300), {3, 2}},
                      BatchRow{"Small", 2, std::chrono::milliseconds(1), {2}}),
    [](const auto& info) { return info.param.name; });

// ----- The outcomes of one restore -----

struct RestoreRow {
    std::string name;
    // The transcript answer for the second listed meeting (the first one restores fine).
    std::function<TranscriptAnswer(PullFixture&)> answer;
    std::optional<Kind> result;
    bool second_stored;
    std::string
        warning;  // "skipped restoring a meeting" or "could not store a restored meeting"; empty: none
    bool second_skipped;  // now in skipped_restores
    bool reconciled;
    std::vector<std::string> listener;
};

std::vector<RestoreRow> restore_rows() {
    const auto fails = [](Error e) { return [e](PullFixture&) -> TranscriptAnswer { return Err{e}; }; };
    const std::string both = changed({kM3, kM1});
    const std::string first = changed({kM3});
    return {
        {"Restored",
         [](PullFixture&) -> TranscriptAnswer { return closed_transcript(); },
         std::nullopt,
         true,
         "",
         false,
         true,
         {both}},
        {"Rejected404",
         fails(Error::rejected(404)),
         std::nullopt,
         false,
         "skipped restoring a meeting",
         true,
         true,
         {first}},
        {"Conflict",
         fails(Error::conflict()),
         std::nullopt,
         false,
         "skipped restoring a meeting",
         true,
         true,
         {first}},
        {"Unreachable", fails(Error::unreachable()), Kind::Unreachable, false, "", false, false, {first}},
        {"Unauthorized",
         fails(Error::unauthorized(api::EndReason::AccountDeleted)),
         Kind::Unauthorized,
         false,
         "",
         false,
         false,
         {first}},
        {"SessionChanged",
         [](PullFixture& f) -> TranscriptAnswer {
             f.change_session();
             return closed_transcript();
         },
         Kind::SessionChanged,
         false,
         "",
         false,
         false,
         {}},
        {"StoreFails",
         [](PullFixture&) -> TranscriptAnswer {
             api::RemoteTranscript t = closed_transcript();
             t.lines.push_back(line(std::numeric_limits<std::uint64_t>::max(), "out of range"));
             return t;
         },
         std::nullopt,
         false,
         "could not store a restored meeting",
         true,
         true,
         {first}},
        // Recorded here while the transcript was on its way: the store keeps its own.
        {"StoredMeanwhile",
         [](PullFixture& f) -> TranscriptAnswer {
             f.begin_meeting(kM1);
             return closed_transcript();
         },
         std::nullopt,
         true,
         "",
         false,
         true,
         {first}},
        // Another person signed in meanwhile: nothing of this pull is merged or reported.
        {"AccountChangedMeanwhile",
         [](PullFixture& f) -> TranscriptAnswer {
             f.adopt_account("person-2");
             return closed_transcript();
         },
         std::nullopt,
         false,
         "",
         false,
         false,
         {}},
    };
}

class RestoreOutcome : public PullFixture, public ::testing::WithParamInterface<RestoreRow> {};

TEST_P(RestoreOutcome, Outcome) {
    const RestoreRow& row = GetParam();
    list({remote(kM3), remote(kM1)});
    api().transcript = [&](const api::Session&, const std::string& id) -> TranscriptAnswer {
        if (id == kM1) return row.answer(*this);
        return closed_transcript();
    };

    EXPECT_EQ(kind_of(worker::pull_meetings(shared(), session, false)), row.result);

    if (row.name != "AccountChangedMeanwhile") {
        EXPECT_TRUE(stored(kM3));
        EXPECT_EQ(lines_of(kM3), 2);
        EXPECT_EQ(resumptions_of(kM3), 1);
        EXPECT_EQ(column(kM3, "sync_state"), "synced");
        EXPECT_EQ(int_column(kM3, "transcript_final"), 1);
    }
    EXPECT_EQ(stored(kM1), row.second_stored);
    // Both restored meetings make one batch, logged once.
    EXPECT_EQ(logged("meetings restored", "last", kM1).size(), row.name == "Restored" ? 1u : 0u);
    for (const char* warning : {"skipped restoring a meeting", "could not store a restored meeting"}) {
        const auto found = logged(warning, "meeting_id", kM1);
        EXPECT_EQ(found.size(), row.warning == warning ? 1u : 0u) << warning;
    }
    EXPECT_EQ(skipped(kM1), row.second_skipped);
    EXPECT_EQ(logged("meetings reconciled").size(), row.reconciled ? 1u : 0u);
    EXPECT_EQ(listener().calls(), row.listener);
}

INSTANTIATE_TEST_SUITE_P(Sync, RestoreOutcome, ::testing::ValuesIn(restore_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncPull = PullFixture;

TEST_F(SyncPull, ARefusedRestoreIsNotAskedAgainUntilTheSkipsAreEmptied) {
    list({remote(kM1)});
    api().transcript = [](const api::Session&, const std::string&) -> TranscriptAnswer {
        return Err{Error::rejected(404)};
    };
    for (int cycle = 0; cycle < 3; ++cycle) ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
    const auto calls = api().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("transcript", kM1)), 1);
    const auto skipped_line = logged("skipped restoring a meeting");
    ASSERT_EQ(skipped_line.size(), 1u);
    EXPECT_EQ(skipped_line[0].field("error"), "Rejected(404)");
}

// The first sync on a full disk: nothing is stored and nothing tells the page the pass is complete; once
// there is room, the next pull stores every meeting, restored or merged, with no new session.
TEST_F(SyncPull, WhatAFullDiskLeftOutIsStoredByTheNextPull) {
    list({remote(kM1), remote(kM2), remote(kM3, "person-2")});
    api().transcript = [](const api::Session&, const std::string&) -> TranscriptAnswer {
        return closed_transcript();
    };
    exec(
        "CREATE TRIGGER disk_full BEFORE INSERT ON meetings BEGIN SELECT RAISE(ABORT, 'database or disk is "
        "full'); END;");
    for (int pull = 0; pull < 2; ++pull) ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
    EXPECT_EQ(count("meetings"), 0);
    // Told once, as a full disk; nothing says the pass is complete.
    EXPECT_EQ(listener().calls(), std::vector<std::string>{"store_full true"});
    EXPECT_FALSE(skipped(kM1));

    listener().clear();
    exec("DROP TRIGGER disk_full;");
    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
    const auto calls = listener().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "store_full false"), 1);
    EXPECT_TRUE(stored(kM1));
    EXPECT_TRUE(stored(kM2));
    EXPECT_TRUE(stored(kM3));
    EXPECT_EQ(lines_of(kM1), 2);
}

TEST_F(SyncPull, TheRestoredMeetingCarriesTheListedRecord) {
    api::RemoteMeeting listed = remote(kM1);
    listed.folder_id = "f1";
    listed.last_edited_by = "e1";
    listed.last_edited_by_name = "Bo";
    list({listed});
    api().transcript = [](const api::Session&, const std::string&) -> TranscriptAnswer {
        return closed_transcript();
    };
    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));

    const auto meeting = *store().meeting(kM1);
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->title, "Listed");
    EXPECT_EQ(meeting->notes, "listed notes");
    EXPECT_EQ(meeting->notes_version, 3);
    EXPECT_EQ(meeting->started_at, at_ms(1'700'000'000'000));
    EXPECT_EQ(meeting->ended_at, at_ms(1'700'000'060'000));
    EXPECT_EQ(meeting->folder_id, "f1");
    EXPECT_EQ(meeting->last_edited_by, "e1");
    EXPECT_EQ(meeting->recorded_by, std::nullopt) << "the signed-in person's own";
    EXPECT_EQ(*store().stored_resumptions(kM1),
              (std::vector<mt::ResumptionMark>{{1'700'000'030'000, 4'800}}));
    const auto lines = *store().transcript(kM1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].channel, mt::AudioChannel::System);
    EXPECT_EQ(lines[1].text, "there");
}

TEST_F(SyncPull, ResumptionsThatCannotBeStoredAreLoggedAndTheRestoreStands) {
    list({remote(kM1)});
    api().transcript = [](const api::Session&, const std::string&) -> TranscriptAnswer {
        api::RemoteTranscript t = closed_transcript();
        t.resumptions = {{1, std::numeric_limits<std::uint64_t>::max()}};
        return t;
    };
    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
    EXPECT_TRUE(stored(kM1));
    EXPECT_EQ(logged("could not store the resumptions", "meeting_id", kM1).size(), 1u);
    EXPECT_EQ(listener().calls(), (std::vector<std::string>{changed({kM1})}));
}

// ----- The listing -----

struct ListRow {
    Error error;
    bool handed_up;
};

class ListingRefused : public PullFixture, public ::testing::WithParamInterface<ListRow> {};

TEST_P(ListingRefused, Outcome) {
    api().list_meetings = [&](const api::Session&) -> ListAnswer { return Err{GetParam().error}; };
    const auto result = worker::pull_meetings(shared(), session, false);
    EXPECT_EQ(kind_of(result),
              GetParam().handed_up ? std::optional<Kind>(GetParam().error.kind()) : std::nullopt);
    const auto warned = logged("could not list meetings");
    ASSERT_EQ(warned.size(), GetParam().handed_up ? 0u : 1u);
    if (!GetParam().handed_up) {
        EXPECT_EQ(warned[0].field("error"), api::debug_text(GetParam().error));
    }
    EXPECT_TRUE(logged("meetings listed").empty());
    EXPECT_TRUE(logged("meetings reconciled").empty());
    // A refusal is told (a person would otherwise wait for notes that do not come); an outage is the
    // status's to tell.
    EXPECT_EQ(listener().calls(), GetParam().handed_up
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{"pull_refused Meetings true"});
}

INSTANTIATE_TEST_SUITE_P(Sync, ListingRefused,
                         ::testing::Values(ListRow{Error::conflict(), false},
                                           ListRow{Error::rejected(503), false},
                                           ListRow{Error::unreachable(), true},
                                           ListRow{Error::unauthorized(api::EndReason::Ended), true},
                                           ListRow{Error::session_changed(), true}),
                         [](const auto& info) { return name_of(info.param.error); });

TEST_F(SyncPull, NothingIsListedWithoutAnAccountOrWhenTheStoreFails) {
    list({remote(kM1)});
    ASSERT_TRUE(store().wipe());
    EXPECT_TRUE(worker::pull_meetings(shared(), session, false));
    adopt_account(kPerson);
    hide_table();
    EXPECT_TRUE(worker::pull_meetings(shared(), session, false));
    restore_table();
    EXPECT_TRUE(api().calls().empty());
}

// Nothing changed, but the page of an empty store waits for the first pass: its end is told, empty.
TEST_F(SyncPull, AnEmptyListingOfAnEmptyStoreReportsTheEndOfThePass) {
    list({});
    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
    const auto listed = logged("meetings listed");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].field("meetings"), "0");
    const auto reconciled = logged("meetings reconciled");
    ASSERT_EQ(reconciled.size(), 1u);
    EXPECT_EQ(reconciled[0].text(), "meetings reconciled  added=0 changed=0 removed=0");
    EXPECT_EQ(listener().calls(), std::vector<std::string>{changed({})});
}

// ----- The merge -----

TEST_F(SyncPull, ReportsRestoredThenAddedChangedAndRemovedEachOnce) {
    put_meeting(kM2, 1'000);  // synced and stopped, no longer listed: removed
    put_meeting(kM3, 2'000);  // listed with newer notes: changed
    api::RemoteMeeting newer = remote(kM3);
    newer.notes_version = 9;
    list({remote(kM4), remote(kM1, "person-2"), newer});
    api().transcript = [](const api::Session&, const std::string&) -> TranscriptAnswer {
        return closed_transcript();
    };

    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));

    // The merged part as it is stored, then the restored and the removed at the pass's end.
    EXPECT_EQ(listener().calls(), (std::vector<std::string>{changed({kM1, kM3}), changed({kM4, kM2})}));
    EXPECT_EQ(logged("meetings reconciled")[0].text(), "meetings reconciled  added=1 changed=1 removed=1");
    EXPECT_FALSE(stored(kM2));
    EXPECT_EQ(column(kM3, "notes"), "listed notes");
    EXPECT_EQ(column(kM1, "recorded_by"), "person-2");
}

TEST_F(SyncPull, AFailedMergeReportsTheRestoredAndKeepsTheDeletionsRemembered) {
    put_meeting(kM2, 1'000);
    put_meeting(kM3, 2'000);
    ASSERT_TRUE(store().delete_meeting(kM3));
    exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON meetings BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    list({remote(kM1)});
    api().transcript = [](const api::Session&, const std::string&) -> TranscriptAnswer {
        return closed_transcript();
    };

    EXPECT_TRUE(worker::pull_meetings(shared(), session, false));

    EXPECT_TRUE(logged("meetings reconciled").empty());
    EXPECT_EQ(listener().calls(), (std::vector<std::string>{changed({kM1})}));
    EXPECT_TRUE(*store().deleted_locally(kM3));
    allow_writes();
}

TEST_F(SyncPull, AMergeForgetsTheDeletionsMadeBeforeTheListingOnly) {
    put_meeting(kM2, 1'000);
    put_meeting(kM3, 2'000);
    ASSERT_TRUE(store().delete_meeting(kM2));
    api().list_meetings = [&](const api::Session&) -> ListAnswer {
        EXPECT_TRUE(store().delete_meeting(kM3));
        return std::vector<api::RemoteMeeting>{};
    };
    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
    EXPECT_FALSE(*store().deleted_locally(kM2));
    EXPECT_TRUE(*store().deleted_locally(kM3));
}

TEST_F(SyncPull, TheFolderFlagReachesTheMerge) {
    for (bool folders_pulled : {false, true}) {
        put_meeting(kM2, 1'000);
        update(kM2, "folder_id = 'gone'");
        api::RemoteMeeting listed = remote(kM2);
        listed.notes_version = 0;
        listed.folder_id = "gone";
        list({listed});
        ASSERT_TRUE(worker::pull_meetings(shared(), session, folders_pulled));
        EXPECT_EQ(column(kM2, "folder_id"),
                  folders_pulled ? std::nullopt : std::optional<std::string>("gone"))
            << folders_pulled;
        exec(std::string("DELETE FROM meetings WHERE id = '") + kM2 + "'");
    }
}

// ----- Closed transcripts -----

struct ClosedRow {
    std::string name;
    std::function<TranscriptAnswer(PullFixture&)> answer;
    std::optional<Kind> result;
    bool replaced;
    std::string debug_log;  // "transcript not closed yet"; empty: none
    std::string warned;     // the error of "could not fetch the closed transcript"; empty: none
    bool second_asked;
};

std::vector<ClosedRow> closed_rows() {
    std::vector<ClosedRow> rows = {
        {"Closed", [](PullFixture&) -> TranscriptAnswer { return closed_transcript(); }, std::nullopt, true,
         "", "", true},
        {"NotClosedYet",
         [](PullFixture&) -> TranscriptAnswer {
             api::RemoteTranscript t = closed_transcript();
             t.closed = false;
             return t;
         },
         std::nullopt, false, "transcript not closed yet", "", true},
        {"SessionChanged",
         [](PullFixture& f) -> TranscriptAnswer {
             f.change_session();
             return closed_transcript();
         },
         Kind::SessionChanged, false, "", "", false},
    };
    for (const Error& e : {Error::conflict(), Error::rejected(404)})
        rows.push_back({name_of(e), [e](PullFixture&) -> TranscriptAnswer { return Err{e}; }, std::nullopt,
                        false, "", api::debug_text(e), true});
    for (const Error& e : {Error::unreachable(), Error::unauthorized(api::EndReason::Revoked)})
        rows.push_back({name_of(e), [e](PullFixture&) -> TranscriptAnswer { return Err{e}; }, e.kind(), false,
                        "", "", false});
    return rows;
}

class ClosedTranscripts : public PullFixture, public ::testing::WithParamInterface<ClosedRow> {
  public:
    void SetUp() override {
        PullFixture::SetUp();
        // Ended an hour and two hours before now, the older first.
        put_meeting(kM1, now_ms - 2 * kHour - 60'000);
        put_meeting(kM2, now_ms - kHour - 60'000);
    }
};

TEST_P(ClosedTranscripts, Outcome) {
    const ClosedRow& row = GetParam();
    api().transcript = [&](const api::Session&, const std::string& id) -> TranscriptAnswer {
        if (id == kM1) return row.answer(*this);
        api::RemoteTranscript t = closed_transcript();
        t.closed = false;
        return t;
    };

    EXPECT_EQ(kind_of(worker::fetch_closed_transcripts(shared(), session)), row.result);

    EXPECT_EQ(lines_of(kM1), row.replaced ? 2 : 0);
    EXPECT_EQ(int_column(kM1, "transcript_final"), row.replaced ? 1 : 0);
    EXPECT_EQ(listener().calls(), row.replaced
                                      ? std::vector<std::string>{std::string("transcript_replaced ") + kM1}
                                      : std::vector<std::string>{});
    EXPECT_EQ(logged("transcript not closed yet", "meeting_id", kM1).size(), row.debug_log.empty() ? 0u : 1u);
    ASSERT_NO_FATAL_FAILURE(
        expect_logged_field("could not fetch the closed transcript", kM1, "error", row.warned));
    EXPECT_EQ(contains(api().calls(), call("transcript", kM2)), row.second_asked);
    EXPECT_EQ(api().calls().front(), call("transcript", kM1)) << "the older end first";
}

INSTANTIATE_TEST_SUITE_P(Sync, ClosedTranscripts, ::testing::ValuesIn(closed_rows()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SyncPull, ClosedTranscriptsAreAskedForWithinADayOfTheEndOnly) {
    put_meeting(kM1, now_ms - 25 * kHour);
    put_meeting(kM2, now_ms - 23 * kHour);
    ASSERT_TRUE(worker::fetch_closed_transcripts(shared(), session));
    EXPECT_EQ(api().calls(), (std::vector<std::string>{call("transcript", kM2)}));
}

// ----- Storing a transcript -----

struct StoreRow {
    std::string name;
    std::function<void(PullFixture&)> arrange;
    api::RemoteTranscript transcript;
    bool replaced;
    std::int64_t lines;  // stored afterwards
    bool warned;         // "could not store a transcript"
};

api::RemoteTranscript open_transcript() {
    return {false, {line(kServerSeq, "server one"), line(kServerSeq + 1, "server two")}, {}};
}

class StoreTranscript : public PullFixture, public ::testing::WithParamInterface<StoreRow> {};

TEST_P(StoreTranscript, Outcome) {
    const StoreRow& row = GetParam();
    put_meeting(kM1, 1'000);
    row.arrange(*this);

    worker::store_transcript(shared(), kM1, row.transcript);

    EXPECT_EQ(lines_of(kM1), row.lines);
    EXPECT_EQ(listener().calls(), row.replaced
                                      ? std::vector<std::string>{std::string("transcript_replaced ") + kM1}
                                      : std::vector<std::string>{});
    const auto replaced = logged("transcript replaced", "meeting_id", kM1);
    ASSERT_EQ(replaced.size(), row.replaced ? 1u : 0u);
    if (row.replaced) {
        EXPECT_EQ(replaced[0].field("closed"), row.transcript.closed ? "true" : "false");
    }
    const auto read = logged("transcript read", "meeting_id", kM1);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].field("lines"), std::to_string(row.transcript.lines.size()));
    EXPECT_EQ(logged("could not store a transcript", "meeting_id", kM1).size(), row.warned ? 1u : 0u);
    EXPECT_EQ(resumptions_of(kM1), static_cast<std::int64_t>(row.transcript.resumptions.size()));
}

void unsent_line(PullFixture& f) {
    client_core::live::StoredTranscriptLine l;
    l.text = "live";
    ASSERT_TRUE(f.store().upsert_live_line(kM1, l));
}

INSTANTIATE_TEST_SUITE_P(
    Sync, StoreTranscript,
    ::testing::Values(StoreRow{"Closed", nothing, closed_transcript(), true, 2, false},
                      StoreRow{"ClosedAgain", [](PullFixture& f) { f.update(kM1, "transcript_final = 1"); },
                               closed_transcript(), false, 0, false},
                      StoreRow{"ClosedWhileALineWaitsForUpload", unsent_line, closed_transcript(), false, 1,
                               false},
                      StoreRow{"Open", nothing, open_transcript(), true, 2, false},
                      StoreRow{"OpenUnchanged",
                               [](PullFixture& f) {
                                   worker::store_transcript(f.shared(), kM1, open_transcript());
                                   f.listener().clear();
                                   f.log.clear();
                               },
                               open_transcript(), false, 2, false},
                      StoreRow{"StoreFails", [](PullFixture& f) { f.refuse_writes("transcript_lines"); },
                               closed_transcript(), false, 0, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(SyncPull, ResumptionsThatCannotBeStoredAreLogged) {
    put_meeting(kM1, 1'000);
    worker::store_resumptions(shared(), kM1, {{1, std::numeric_limits<std::uint64_t>::max()}});
    EXPECT_EQ(logged("could not store the resumptions", "meeting_id", kM1).size(), 1u);
    worker::store_resumptions(shared(), kM1, {{1, 48'000}, {2, 96'000}});
    EXPECT_EQ(resumptions_of(kM1), 2);
    EXPECT_EQ(logged("could not store the resumptions").size(), 1u);
}

TEST_F(SyncPull, StoredLinesKeepEveryFieldAndTheOrder) {
    api::RemoteLine system = line(7, "b", mt::AudioChannel::System);
    system.confidence = 0.5f;
    system.language = "de";
    const auto out = worker::stored_lines({line(9, "a"), system});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].channel, client_core::live::Channel::Mic);
    EXPECT_EQ(out[0].line_seq, 9u);
    EXPECT_EQ(out[0].start_sample, 90u);
    EXPECT_EQ(out[0].end_sample, 95u);
    EXPECT_EQ(out[0].text, "a");
    EXPECT_EQ(out[0].confidence, std::nullopt);
    EXPECT_EQ(out[1].channel, client_core::live::Channel::System);
    EXPECT_EQ(out[1].confidence, 0.5f);
    EXPECT_EQ(out[1].language, "de");
}

// ----- AI notes -----

using NoteAnswer = api::Outcome<mt::EnhancedNote>;

mt::EnhancedNote ready(std::optional<std::string> title = std::nullopt) {
    return {mt::EnhancedState::Ready, "the body", std::move(title), 2};
}

struct FetchRow {
    std::string name;
    std::function<NoteAnswer(PullFixture&)> answer;
    std::optional<Kind> result;
    bool stored;
    std::string warned;  // the error of "could not fetch enhanced notes"; empty: none
    bool second_asked;
};

std::vector<FetchRow> fetch_rows() {
    std::vector<FetchRow> rows = {
        {"Note", [](PullFixture&) -> NoteAnswer { return ready(); }, std::nullopt, true, "", true},
        {"SessionChanged",
         [](PullFixture& f) -> NoteAnswer {
             f.change_session();
             return ready();
         },
         Kind::SessionChanged, false, "", false},
    };
    for (const Error& e : {Error::conflict(), Error::rejected(404)})
        rows.push_back({name_of(e), [e](PullFixture&) -> NoteAnswer { return Err{e}; }, std::nullopt, false,
                        api::debug_text(e), true});
    for (const Error& e : {Error::unreachable(), Error::unauthorized(api::EndReason::Revoked)})
        rows.push_back(
            {name_of(e), [e](PullFixture&) -> NoteAnswer { return Err{e}; }, e.kind(), false, "", false});
    return rows;
}

class FetchEnhanced : public PullFixture {
  public:
    void SetUp() override {
        PullFixture::SetUp();
        put_meeting(kM1, now_ms - 2 * kHour);
        put_meeting(kM2, now_ms - kHour);
    }
};

class FetchEnhancedNotes : public FetchEnhanced, public ::testing::WithParamInterface<FetchRow> {};

TEST_P(FetchEnhancedNotes, Outcome) {
    const FetchRow& row = GetParam();
    api().enhanced_notes = [&](const api::Session&, const std::string& id) -> NoteAnswer {
        if (id == kM1) return row.answer(*this);
        return mt::EnhancedNote{mt::EnhancedState::Generating, std::nullopt, std::nullopt, 0};
    };

    EXPECT_EQ(kind_of(worker::fetch_enhanced_notes(shared(), session)), row.result);

    EXPECT_EQ(column(kM1, "enhanced_state"), row.stored ? std::optional<std::string>("ready") : std::nullopt);
    EXPECT_EQ(contains(listener().calls(), std::string("enhanced_notes_changed ") + kM1), row.stored);
    ASSERT_NO_FATAL_FAILURE(expect_logged_field("could not fetch enhanced notes", kM1, "error", row.warned));
    EXPECT_EQ(shared().enhanced_fetch_table.count(kM1), row.warned.empty() ? 0u : 1u);
    EXPECT_EQ(contains(api().calls(), call("enhanced_notes", kM2)), row.second_asked);
}

INSTANTIATE_TEST_SUITE_P(Sync, FetchEnhancedNotes, ::testing::ValuesIn(fetch_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncFetchEnhanced = FetchEnhanced;

TEST_F(SyncFetchEnhanced, FiveRefusalsGiveTheMeetingUp) {
    api().enhanced_notes = [](const api::Session&, const std::string& id) -> NoteAnswer {
        if (id == kM1) return Err{Error::rejected(500)};
        return mt::EnhancedNote{mt::EnhancedState::Generating, std::nullopt, std::nullopt, 0};
    };
    for (int cycle = 0; cycle < 7; ++cycle) ASSERT_TRUE(worker::fetch_enhanced_notes(shared(), session));
    const auto calls = api().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("enhanced_notes", kM1)), 5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("enhanced_notes", kM2)), 7);
    EXPECT_EQ(logged("gave up on this item until the next session", "id", kM1).size(), 1u);
}

TEST_F(SyncFetchEnhanced, NotesGeneratingForMoreThanADayAreNoLongerAsked) {
    update(kM1, "enhanced_state = 'generating', enhanced_since_ms = " + std::to_string(now_ms - 25 * kHour));
    update(kM2, "enhanced_state = 'generating', enhanced_since_ms = " + std::to_string(now_ms - 23 * kHour));
    ASSERT_TRUE(worker::fetch_enhanced_notes(shared(), session));
    EXPECT_EQ(api().calls(), (std::vector<std::string>{call("enhanced_notes", kM2)}));
}

struct ApplyRow {
    std::string name;
    std::function<void(PullFixture&)> arrange;
    mt::EnhancedNote note;
    bool retried;
    std::string title;  // afterwards
    bool changed_log;   // "enhanced notes changed"
    bool title_log;     // "meeting took the ai title"
    bool warned;        // "could not store enhanced notes"
    std::vector<std::string> listener;
};

std::vector<ApplyRow> apply_rows() {
    const std::string changed_call = std::string("enhanced_notes_changed ") + kM1;
    const std::string retitled_call = std::string("meeting_retitled ") + kM1;
    const auto already = [](PullFixture& f) {
        ASSERT_TRUE(f.store().store_enhanced_note(kM1, ready(), f.now_ms, false));
    };
    const auto untitled = [](PullFixture& f) { f.update(kM1, std::string("title = '") + kUntitled + "'"); };
    const auto failing = [](PullFixture& f) { f.refuse_writes(); };
    return {
        {"Changed", nothing, ready(), false, "Standup", true, false, false, {changed_call}},
        {"Unchanged", already, ready(), false, "Standup", false, false, false, {}},
        {"TitleOnAnUntitledMeeting",
         untitled,
         ready("Roadmap review"),
         false,
         "Roadmap review",
         true,
         true,
         false,
         {retitled_call, changed_call}},
        {"TitleAloneIsAChange",
         [=](PullFixture& f) {
             already(f);
             untitled(f);
         },
         ready("Roadmap review"),
         false,
         "Roadmap review",
         true,
         true,
         false,
         {retitled_call, changed_call}},
        {"BlankTitle", untitled, ready(" \t "), false, kUntitled, true, false, false, {changed_call}},
        // The meeting keeps its own title; the note's new title is stored with it, a change to show.
        {"TitleOnATitledMeeting",
         already,
         ready("Roadmap review"),
         false,
         "Standup",
         true,
         false,
         false,
         {changed_call}},
        {"StoreFails", failing, ready("Roadmap review"), false, "Standup", false, false, true, {}},
        {"Retried", nothing, ready(), true, "Standup", false, false, false, {changed_call}},
        {"RetriedStoreFails", failing, ready(), true, "Standup", false, false, false, {}},
    };
}

class ApplyEnhancedNote : public PullFixture, public ::testing::WithParamInterface<ApplyRow> {};

TEST_P(ApplyEnhancedNote, Outcome) {
    const ApplyRow& row = GetParam();
    put_meeting(kM1, 1'000);
    row.arrange(*this);
    log.clear();

    worker::apply_enhanced_note(shared(), kM1, row.note, row.retried);
    allow_writes();

    EXPECT_EQ(column(kM1, "title"), row.title);
    const auto changed_log = logged("enhanced notes changed", "meeting_id", kM1);
    ASSERT_EQ(changed_log.size(), row.changed_log ? 1u : 0u);
    if (row.changed_log) {
        EXPECT_EQ(changed_log[0].field("state"), "Ready");
    }
    EXPECT_EQ(logged("meeting took the ai title", "meeting_id", kM1).size(), row.title_log ? 1u : 0u);
    EXPECT_EQ(logged("could not store enhanced notes", "meeting_id", kM1).size(), row.warned ? 1u : 0u);
    EXPECT_EQ(listener().calls(), row.listener);
    {
        std::lock_guard lock(shared().flags_mutex);
        EXPECT_EQ(shared().flags.wake, row.title_log) << "a taken title wakes the worker";
    }
    if (row.title_log) {
        EXPECT_EQ(column(kM1, "notes_sync_state"), "pending") << "the new title is to be sent";
    }
}

INSTANTIATE_TEST_SUITE_P(Sync, ApplyEnhancedNote, ::testing::ValuesIn(apply_rows()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SyncPull, NoMeetingsChangedForAnEmptyList) {
    worker::report_meetings_changed(shared(), {});
    worker::report_meetings_changed(shared(), {kM1, kM2});
    EXPECT_EQ(listener().calls(), (std::vector<std::string>{changed({kM1, kM2})}));
}

}  // namespace
}  // namespace sync_test
