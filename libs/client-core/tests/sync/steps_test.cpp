// The cycle steps the loop runs itself: the folders pull, the meeting starts and the meeting ends, each
// against the real store with a scripted Core API.
#include "sync/fixture.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace sync_test {
namespace {

using client_core::utils::Err;
using worker::CycleOutcome;
using E = api::CoreApiError;

mt::RemoteFolder folder(const std::string& id, const std::string& name = "Planning") {
    return mt::RemoteFolder{id, kTeam, name, 0x336699};
}

// ----- Folders -----

struct FolderRow {
    std::string name;
    std::function<api::Outcome<std::vector<mt::RemoteFolder>>()> answer;
    std::string outcome;                   // "goes on" or the cycle's end
    bool pulled;                           // told to the meeting pull
    std::vector<std::string> listener;     // calls, kM1 written as "m1"
    std::optional<std::string> warned;     // the error of "could not pull folders"
    std::optional<std::uint64_t> unfiled;  // "folders changed"
    bool refuse_writes = false;
};

class SyncFoldersPull : public SyncFixture, public ::testing::WithParamInterface<FolderRow> {};

TEST_P(SyncFoldersPull, Outcome) {
    const FolderRow& row = GetParam();
    ASSERT_TRUE(store().replace_folders({folder("f1")}));
    put_meeting(kM1, 1'700'000'000'000);
    update(kM1, "folder_id = 'f1'");
    if (row.refuse_writes) refuse_writes("folders");
    api().folders = [&](const api::Session&) { return row.answer(); };
    if (row.name == "SessionChanged")
        api().folders = [&](const api::Session&) -> api::Outcome<std::vector<mt::RemoteFolder>> {
            change_session();
            return std::vector<mt::RemoteFolder>{};
        };

    bool pulled = !row.pulled;
    EXPECT_EQ(shown(worker::pull_folders(shared(), session, pulled)), row.outcome);
    EXPECT_EQ(pulled, row.pulled);

    std::vector<std::string> calls;
    for (auto call : listener().calls()) {
        if (auto at = call.find(kM1); at != std::string::npos)
            call.replace(at, std::string(kM1).size(), "m1");
        calls.push_back(call);
    }
    EXPECT_EQ(calls, row.listener);

    auto warned = logged("could not pull folders");
    ASSERT_EQ(warned.size(), row.warned ? 1u : 0u);
    if (row.warned) {
        EXPECT_EQ(warned[0].field("error"), *row.warned);
    }
    auto changed = logged("folders changed");
    ASSERT_EQ(changed.size(), row.unfiled ? 1u : 0u);
    if (row.unfiled) {
        EXPECT_EQ(changed[0].field("unfiled"), std::to_string(*row.unfiled));
    }
    EXPECT_EQ(column(kM1, "folder_id").has_value(), row.listener.size() < 2);
}

std::vector<FolderRow> folder_rows() {
    using Folders = std::vector<mt::RemoteFolder>;
    auto answers = [](Folders f) { return [f]() -> api::Outcome<Folders> { return f; }; };
    auto fails = [](E e) { return [e]() -> api::Outcome<Folders> { return Err{e}; }; };
    return {
        {"Unchanged", answers({folder("f1")}), "goes on", true, {}, {}, {}},
        {"Renamed", answers({folder("f1", "Roadmap")}), "goes on", true, {"folders_changed"}, {}, 0u},
        {"FolderGone", answers({}), "goes on", true, {"folders_changed", "meetings_changed [m1]"}, {}, 1u},
        {"StoreRefuses", answers({}), "goes on", false, {}, {}, {}, true},
        // A refusal is told: the person would otherwise miss folders that do not come.
        {"Rejected403",
         fails(E::rejected(403)),
         "goes on",
         false,
         {"pull_refused Folders true"},
         "Rejected(403)",
         {}},
        {"Conflict", fails(E::conflict()), "goes on", false, {"pull_refused Folders true"}, "Conflict", {}},
        {"Unreachable", fails(E::unreachable()), "Unavailable", false, {}, {}, {}},
        {"Unauthorized",
         fails(E::unauthorized(api::EndReason::Ended)),
         "SessionEnded(Ended)",
         false,
         {},
         {},
         {}},
        {"SessionChanged", answers({}), "Interrupted", false, {}, {}, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Sync, SyncFoldersPull, ::testing::ValuesIn(folder_rows()),
                         [](const auto& info) { return info.param.name; });

// ----- Meeting starts -----

struct StartRow {
    std::string name;
    std::optional<E> first;  // the first meeting's answer; none: started
    std::string outcome;
    bool second_tried;
    std::string sync_state;
    std::int64_t attempts;
    std::optional<std::string> warned;  // message logged for the first meeting
};

class SyncMeetingStarts : public SyncFixture, public ::testing::WithParamInterface<StartRow> {};

TEST_P(SyncMeetingStarts, Outcome) {
    const StartRow& row = GetParam();
    begin_meeting(kM1, 1'700'000'000'000);
    begin_meeting(kM2, 1'700'000'100'000);
    api().start = [&](const api::Session&, const std::string& id, std::int64_t, const std::string&,
                      std::optional<std::int16_t>) -> api::Outcome<bool> {
        if (id == kM1 && row.first) {
            if (row.first->kind() == E::Kind::SessionChanged)
                change_session();
            else
                return Err{*row.first};
        }
        return false;
    };

    EXPECT_EQ(shown(worker::open_meetings(shared(), session)), row.outcome);

    std::vector<std::string> calls{std::string("start ") + kM1};
    if (row.second_tried) calls.push_back(std::string("start ") + kM2);
    EXPECT_EQ(api().calls(), calls);
    EXPECT_EQ(column(kM1, "sync_state"), row.sync_state);
    EXPECT_EQ(int_column(kM1, "sync_attempts"), row.attempts);
    EXPECT_EQ(int_column(kM1, "remote_open"), row.first ? 0 : 1);
    EXPECT_EQ(int_column(kM2, "remote_open"), row.second_tried ? 1 : 0);
    EXPECT_EQ(shared().meetings_table.count(kM1), static_cast<std::uint32_t>(row.attempts));

    const std::vector<std::string> messages{"meeting start conflicted on the core api",
                                            "could not open a meeting remotely"};
    for (const auto& message : messages) {
        auto lines = logged(message);
        ASSERT_EQ(lines.size(), row.warned == message ? 1u : 0u) << message;
        if (lines.empty()) continue;
        EXPECT_EQ(lines[0].level, client_core::logging::Level::Warn);
        EXPECT_EQ(lines[0].field("meeting_id"), kM1);
        if (row.first->kind() != E::Kind::Conflict) {
            EXPECT_EQ(lines[0].field("error"), api::debug_text(*row.first));
        }
    }
}

std::vector<StartRow> start_rows() {
    return {
        {"Started", {}, "goes on", true, "pending", 0, {}},
        {"Conflict", E::conflict(), "goes on", true, "conflict", 0,
         "meeting start conflicted on the core api"},
        {"Rejected422", E::rejected(422), "goes on", true, "pending", 1, "could not open a meeting remotely"},
        {"Unreachable", E::unreachable(), "Unavailable", false, "pending", 1,
         "could not open a meeting remotely"},
        {"Unauthorized",
         E::unauthorized(api::EndReason::Revoked),
         "SessionEnded(Revoked)",
         false,
         "pending",
         0,
         {}},
        {"SessionChanged", E::session_changed(), "Interrupted", false, "pending", 0, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Sync, SyncMeetingStarts, ::testing::ValuesIn(start_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncMeetingStart = SyncFixture;

TEST_F(SyncMeetingStart, SendsTheStoredStartOffsetAndAnEmptyTeam) {
    ASSERT_TRUE(store().begin(kM1, "Standup", at_ms(1'700'000'000'123), "", std::int16_t{-300}));
    std::vector<std::tuple<std::int64_t, std::string, std::optional<std::int16_t>>> sent;
    api().start = [&](const api::Session&, const std::string&, std::int64_t at, const std::string& team,
                      std::optional<std::int16_t> offset) -> api::Outcome<bool> {
        sent.emplace_back(at, team, offset);
        return false;
    };
    EXPECT_EQ(shown(worker::open_meetings(shared(), session)), "goes on");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<0>(sent[0]), 1'700'000'000'123);
    EXPECT_EQ(std::get<1>(sent[0]), "");
    EXPECT_EQ(std::get<2>(sent[0]), std::optional<std::int16_t>(-300));
}

TEST_F(SyncMeetingStart, GivesUpAtTheFifthFailure) {
    begin_meeting(kM1);
    api().start = [](const api::Session&, const std::string&, std::int64_t, const std::string&,
                     std::optional<std::int16_t>) -> api::Outcome<bool> { return Err{E::unreachable()}; };
    for (int cycle = 0; cycle < 7; ++cycle) (void)worker::open_meetings(shared(), session);

    EXPECT_EQ(api().calls().size(), 5u);
    EXPECT_EQ(int_column(kM1, "sync_attempts"), 5);
    auto gave_up = logged("gave up on this item until the next session");
    ASSERT_EQ(gave_up.size(), 1u);
    EXPECT_EQ(gave_up[0].level, client_core::logging::Level::Warn);
    EXPECT_EQ(gave_up[0].field("kind"), "meeting");
    EXPECT_EQ(gave_up[0].field("id"), kM1);
    EXPECT_EQ(gave_up[0].field("failures"), "5");
}

TEST_F(SyncMeetingStart, StoreFailureSkipsTheStep) {
    begin_meeting(kM1);
    hide_table();
    EXPECT_EQ(shown(worker::open_meetings(shared(), session)), "goes on");
    restore_table();
    EXPECT_TRUE(api().calls().empty());
}

// ----- Meeting ends -----

struct EndRow {
    std::string name;
    std::optional<E> first;  // the answer to the first meeting's end (and its whole-meeting fallback)
    std::string outcome;     // the step's count, or the cycle's end
    bool second_tried;
    std::string sync_state;
    std::uint32_t failures;
};

class SyncMeetingEnds : public SyncFixture, public ::testing::WithParamInterface<EndRow> {};

TEST_P(SyncMeetingEnds, Outcome) {
    const EndRow& row = GetParam();
    recorded_meeting(kM1, 1'700'000'000'000);
    recorded_meeting(kM2, 1'700'000'100'000);
    auto answer = [&](const std::string& id) -> api::Outcome<void> {
        if (id != kM1 || !row.first) return {};
        if (row.first->kind() == E::Kind::SessionChanged) {
            change_session();
            return {};
        }
        return Err{*row.first};
    };
    api().end = [&](const api::Session&, const std::string& id, std::int64_t, std::int64_t) {
        return answer(id);
    };
    api().put_ended = [&](const api::Session&, const std::string& id, const api::MeetingTimes&,
                          const std::optional<std::string>&) { return answer(id); };

    auto result = worker::end_meetings(shared(), session);
    const std::string outcome = std::holds_alternative<CycleOutcome>(result)
                                    ? worker::debug_text(std::get<CycleOutcome>(result))
                                    : std::to_string(std::get<std::uint64_t>(result));
    EXPECT_EQ(outcome, row.outcome);

    bool tried_second = false;
    for (const auto& call : api().calls()) tried_second = tried_second || call.find(kM2) != std::string::npos;
    EXPECT_EQ(tried_second, row.second_tried);
    EXPECT_EQ(column(kM1, "sync_state"), row.sync_state);
    EXPECT_EQ(shared().meetings_table.count(kM1), row.failures);
}

std::vector<EndRow> end_rows() {
    return {
        {"Synced", {}, "2", true, "synced", 0},
        {"Conflict", E::conflict(), "1", true, "conflict", 0},
        {"Rejected500", E::rejected(500), "1", true, "pending", 1},
        {"Unreachable", E::unreachable(), "Unavailable", false, "pending", 1},
        {"Unauthorized", E::unauthorized(api::EndReason::AccountDeleted), "SessionEnded(AccountDeleted)",
         false, "pending", 0},
        {"SessionChanged", E::session_changed(), "Interrupted", false, "pending", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(Sync, SyncMeetingEnds, ::testing::ValuesIn(end_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncMeetingEnd = SyncFixture;

TEST_F(SyncMeetingEnd, MeetingsNotReadyAreSkippedUntilTheyAre) {
    struct Case {
        const char* name;
        std::function<void()> hold;
        std::function<void()> release;
    };
    const Case cases[] = {
        {"no duration", [&] { update(kM1, "duration_ms = NULL"); },
         [&] { update(kM1, "duration_ms = 60000"); }},
        {"spooled audio",
         [&] {
             ASSERT_TRUE(store().spool_chunk(kM1, protocol::AudioChunk{protocol::Channel::Mic, 0, 0, {}}));
         },
         [&] { exec("DELETE FROM audio_chunks"); }},
        {"unsent line",
         [&] {
             ASSERT_TRUE(store().upsert_live_line(
                 kM1, {protocol::Channel::Mic, 1, 0, 48000, "hi", std::nullopt, std::nullopt}));
         },
         [&] { exec("UPDATE transcript_lines SET uploaded = 1"); }},
        {"given up",
         [&] {
             for (int i = 0; i < 5; ++i) shared().meetings_table.add(kM1);
         },
         [&] { shared().meetings_table.clear(); }},
    };
    api().end = [](const api::Session&, const std::string&, std::int64_t,
                   std::int64_t) -> api::Outcome<void> { return {}; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM meetings");
        recorded_meeting(kM1);
        api().clear_calls();
        c.hold();
        auto held = worker::end_meetings(shared(), session);
        ASSERT_TRUE(std::holds_alternative<std::uint64_t>(held));
        EXPECT_EQ(std::get<std::uint64_t>(held), 0u);
        EXPECT_TRUE(api().calls().empty());
        EXPECT_EQ(column(kM1, "sync_state"), "pending");

        c.release();
        auto released = worker::end_meetings(shared(), session);
        ASSERT_TRUE(std::holds_alternative<std::uint64_t>(released));
        EXPECT_EQ(std::get<std::uint64_t>(released), 1u);
        EXPECT_EQ(api().calls(), std::vector<std::string>{std::string("end ") + kM1});
        EXPECT_EQ(column(kM1, "sync_state"), "synced");
    }
}

// A backlog longer than the pass reads at once: every end ready to go is sent once, oldest start first and
// one start's meetings by identifier, across the reads; one that must wait is passed over in every read.
TEST_F(SyncMeetingEnd, ALongBacklogSendsEveryEndOnceInOrder) {
    const auto id_of = [](int i) {
        char text[40];
        std::snprintf(text, sizeof text, "0190a1b2-c3d4-7e5f-8a9b-%012d", i);
        return std::string(text);
    };
    std::vector<std::string> want;
    for (int i = 0; i < 150; ++i) {
        // Ten meetings a start, so that starts are shared across the pages' edges.
        const std::string id = id_of(149 - i);
        put_meeting(id, 1'700'000'000'000 + (i / 10) * 1'000, "pending");
        if (i == 70) {
            update(id, "duration_ms = NULL");
            continue;
        }
        want.push_back(id);
    }
    std::sort(want.begin(), want.end(), [&](const std::string& a, const std::string& b) {
        const int start_a = (149 - std::stoi(a.substr(24))) / 10,
                  start_b = (149 - std::stoi(b.substr(24))) / 10;
        return start_a != start_b ? start_a < start_b : a < b;
    });
    std::vector<std::string> sent;
    api().end = [&](const api::Session&, const std::string& id, std::int64_t,
                    std::int64_t) -> api::Outcome<void> {
        sent.push_back(id);
        return {};
    };
    auto result = worker::end_meetings(shared(), session);
    ASSERT_TRUE(std::holds_alternative<std::uint64_t>(result));
    EXPECT_EQ(std::get<std::uint64_t>(result), 149u);
    EXPECT_EQ(sent, want);
    EXPECT_EQ(column(id_of(149 - 70), "sync_state"), "pending");
}

TEST_F(SyncMeetingEnd, AStoreThatCannotListTheEndsEndsTheCycleUnavailable) {
    recorded_meeting(kM1);
    hide_table();
    auto result = worker::end_meetings(shared(), session);
    restore_table();
    ASSERT_TRUE(std::holds_alternative<CycleOutcome>(result));
    EXPECT_EQ(std::get<CycleOutcome>(result), CycleOutcome::unavailable());
    auto errors = logged("could not list the meetings to end");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, client_core::logging::Level::Error);
    EXPECT_TRUE(api().calls().empty());
}

TEST_F(SyncMeetingEnd, MeetingTimes) {
    mt::MeetingRecord m;
    m.started_at = at_ms(1'700'000'000'000);
    m.utc_offset_minutes = 60;
    auto times = worker::meeting_times(m);
    EXPECT_FALSE(times.ended);
    EXPECT_EQ(times.started_at_ms, 1'700'000'000'000);
    EXPECT_EQ(times.utc_offset_minutes, std::optional<std::int16_t>(60));

    m.ended_at = at_ms(1'700'000'060'000);
    EXPECT_FALSE(worker::meeting_times(m).ended);  // an end without a duration is no end
    m.duration = Duration{59, 999'500'000};
    times = worker::meeting_times(m);
    ASSERT_TRUE(times.ended);
    EXPECT_EQ(times.ended->ended_at_ms, 1'700'000'060'000);
    EXPECT_EQ(times.ended->duration_ms, 60'000);
}

}  // namespace
}  // namespace sync_test
