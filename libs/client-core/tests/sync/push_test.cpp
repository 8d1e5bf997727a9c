// The push passes against the real store and a scripted Core API: one row per answer of each pass.
#include "sync/fixture.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sync_test {
namespace {

using Kind = api::CoreApiError::Kind;
using Error = api::CoreApiError;
using client_core::utils::Err;

// The errors every pass sees, with whether they end the pass.
struct ErrorRow {
    Error error;
    bool ends_pass;
};
const std::vector<ErrorRow> kErrors = {
    {Error::conflict(), false},
    {Error::rejected(500), false},
    {Error::unreachable(), true},
    {Error::unauthorized(api::EndReason::Revoked), true},
};

std::optional<Kind> handed_up(const ErrorRow& e) {
    return e.ends_pass ? std::optional<Kind>(e.error.kind()) : std::nullopt;
}

// ----- Notes -----

using NotesAnswer = api::Outcome<api::NotesOutcome>;

struct NotesRow {
    std::string name;
    // The answer for the first meeting; may change the session or the store first.
    std::function<NotesAnswer(SyncFixture&)> answer;
    std::optional<Kind> result;
    std::string state;     // the first meeting's notes_sync_state afterwards
    std::int64_t version;  // its notes_version
    std::string title;
    bool sent_log;       // "notes sent" for it
    std::string warned;  // the error of "could not send notes" for it; empty: none
    bool second_sent;
    std::vector<std::string> listener;
};

NotesAnswer stored_notes(const std::string& title, const std::string& notes, std::int64_t version,
                         std::optional<std::string> by, std::optional<std::string> by_name) {
    return api::NotesOutcome{
        api::NotesStored{mt::NotesCopy{title, notes, version, std::move(by), std::move(by_name)}}};
}

std::vector<NotesRow> notes_rows() {
    const std::string conflicted = std::string("notes_conflicted ") + kM1;
    std::vector<NotesRow> rows = {
        {"Sent",
         [](SyncFixture&) -> NotesAnswer { return api::NotesOutcome{api::NotesSent{5}}; },
         std::nullopt,
         "synced",
         5,
         "Mine",
         true,
         "",
         true,
         {}},
        {"StoredSameText",
         [](SyncFixture&) { return stored_notes("Mine", "my notes", 6, "e1", "Bo"); },
         std::nullopt,
         "synced",
         6,
         "Mine",
         false,
         "",
         true,
         {}},
        {"StoredOtherText",
         [](SyncFixture&) { return stored_notes("Theirs", "their notes", 6, "e1", "Bo"); },
         std::nullopt,
         "synced",
         6,
         "Theirs",
         false,
         "",
         true,
         {conflicted + " e1 Bo"}},
        {"StoredOtherNotesNoEditor",
         [](SyncFixture&) { return stored_notes("Mine", "their notes", 6, {}, {}); },
         std::nullopt,
         "synced",
         6,
         "Mine",
         false,
         "",
         true,
         {conflicted + " none none"}},
        // The copy is dropped: the newer local edit stays pending on its base version.
        {"StoredOtherTextAfterANewerEdit",
         [](SyncFixture& f) {
             EXPECT_TRUE(f.store().update_notes(kM1, "Mine", "newer", at_ms(9'000), 4));
             return stored_notes("Theirs", "their notes", 6, "e1", "Bo");
         },
         std::nullopt,
         "pending",
         4,
         "Mine",
         false,
         "",
         true,
         {}},
        {"SessionChanged",
         [](SyncFixture& f) -> NotesAnswer {
             f.change_session();
             return api::NotesOutcome{api::NotesSent{5}};
         },
         Kind::SessionChanged,
         "pending",
         4,
         "Mine",
         false,
         "",
         false,
         {}},
    };
    for (const ErrorRow& e : kErrors) {
        const Error error = e.error;
        rows.push_back({name_of(error),
                        [error](SyncFixture&) -> NotesAnswer { return Err{error}; },
                        handed_up(e),
                        "pending",
                        4,
                        "Mine",
                        false,
                        api::debug_text(error),
                        !e.ends_pass,
                        {}});
    }
    return rows;
}

class NotesPass : public SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        put_meeting(kM1, 1'000);
        put_meeting(kM2, 2'000, "pending");
        update(kM2, "remote_open = 1");
        for (const char* id : {kM1, kM2})
            update(id,
                   "notes_sync_state = 'pending', notes_updated_at_ms = 5000, notes_version = 4, "
                   "title = 'Mine', notes = 'my notes'");
    }
};

class PushNotes : public NotesPass, public ::testing::WithParamInterface<NotesRow> {};

TEST_P(PushNotes, Outcome) {
    const NotesRow& row = GetParam();
    api().put_notes = [&](const api::Session&, const std::string& id,
                          const api::NotesEdit& edit) -> NotesAnswer {
        EXPECT_EQ(edit, (api::NotesEdit{"Mine", "my notes", 4}));
        if (id == kM1) return row.answer(*this);
        return api::NotesOutcome{api::NotesSent{5}};
    };

    EXPECT_EQ(kind_of(worker::push_notes(shared(), session)), row.result);

    EXPECT_EQ(column(kM1, "notes_sync_state"), row.state);
    EXPECT_EQ(int_column(kM1, "notes_version"), row.version);
    EXPECT_EQ(column(kM1, "title"), row.title);
    const auto sent = logged("notes sent", "meeting_id", kM1);
    ASSERT_EQ(sent.size(), row.sent_log ? 1u : 0u);
    if (row.sent_log) {
        EXPECT_EQ(sent[0].field("version"), "5");
    }
    ASSERT_NO_FATAL_FAILURE(expect_logged_field("could not send notes", kM1, "error", row.warned));
    EXPECT_EQ(shared().notes_table.count(kM1), row.warned.empty() ? 0u : 1u);
    EXPECT_EQ(contains(api().calls(), call("put_notes", kM2)), row.second_sent);
    EXPECT_EQ(column(kM2, "notes_sync_state"), row.second_sent ? "synced" : "pending");
    EXPECT_EQ(listener().calls(), row.listener);
    EXPECT_EQ(
        logged("notes conflicted; the core api's version replaced the local edit", "meeting_id", kM1).size(),
        row.listener.size());
}

INSTANTIATE_TEST_SUITE_P(Sync, PushNotes, ::testing::ValuesIn(notes_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncNotesPass = NotesPass;

TEST_F(SyncNotesPass, AnEditMadeDuringTheSendStaysPendingAndGoesOutNext) {
    std::vector<api::NotesEdit> edits;
    api().put_notes = [&](const api::Session&, const std::string& id,
                          const api::NotesEdit& edit) -> NotesAnswer {
        if (id != kM1) return api::NotesOutcome{api::NotesSent{5}};
        edits.push_back(edit);
        if (edits.size() == 1) {
            EXPECT_TRUE(store().update_notes(kM1, "Mine", "newer", at_ms(9'000), 4));
        }
        return api::NotesOutcome{api::NotesSent{static_cast<std::int64_t>(4 + edits.size())}};
    };
    ASSERT_TRUE(worker::push_notes(shared(), session));
    EXPECT_EQ(column(kM1, "notes_sync_state"), "pending");
    EXPECT_EQ(int_column(kM1, "notes_version"), 5);

    ASSERT_TRUE(worker::push_notes(shared(), session));
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1].notes, "newer");
    EXPECT_EQ(column(kM1, "notes_sync_state"), "synced");
}

// A backlog of many meetings' notes is read as the pass goes, not held whole from its start: notes edited
// while the first ones are sent go out as they are now, in the same pass.
TEST_F(SyncNotesPass, ALongBacklogIsReadAsItIsSentSoAnEditMeanwhileGoesOutInTheSamePass) {
    raw().run(
        {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO meetings (id, title, started_at_ms, ended_at_ms, duration_ms, notes, sync_state, "
         "capture_state, team_id, notes_sync_state, placement_sync_state, notes_updated_at_ms, notes_version) "
         "SELECT printf('meeting-%05d', i), 'Weekly', 10000 + i, 70000 + i, 60000, 'as first read', 'synced', "
         "'stopped', ?, 'pending', 'synced', 5000, 1 FROM n",
         {std::string(kTeam)}});
    const std::string last = "meeting-00300";
    std::map<std::string, std::string> sent;
    api().put_notes = [&](const api::Session&, const std::string& id,
                          const api::NotesEdit& edit) -> NotesAnswer {
        if (sent.empty()) update(last, "notes = 'edited meanwhile', notes_updated_at_ms = 6000");
        sent[id] = edit.notes;
        return api::NotesOutcome{api::NotesSent{edit.base_version + 1}};
    };
    ASSERT_TRUE(worker::push_notes(shared(), session));
    EXPECT_EQ(sent.size(), 302u);
    EXPECT_EQ(sent["meeting-00001"], "as first read");
    EXPECT_EQ(sent[last], "edited meanwhile");
    EXPECT_EQ(column(last, "notes_sync_state"), "synced");
}

TEST_F(SyncNotesPass, FiveFailuresGiveTheMeetingUpWhileOthersGoOn) {
    api().put_notes = [](const api::Session&, const std::string& id, const api::NotesEdit&) -> NotesAnswer {
        if (id == kM1) return Err{Error::rejected(500)};
        return api::NotesOutcome{api::NotesSent{5}};
    };
    for (int cycle = 0; cycle < 6; ++cycle) {
        update(kM2, "notes_sync_state = 'pending', notes_version = 4");
        ASSERT_TRUE(worker::push_notes(shared(), session));
    }
    const auto calls = api().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("put_notes", kM1)), 5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("put_notes", kM2)), 6);
    const auto gave_up = logged("gave up on this item until the next session", "id", kM1);
    ASSERT_EQ(gave_up.size(), 1u);
    EXPECT_EQ(gave_up[0].field("kind"), "meeting");
    EXPECT_EQ(column(kM1, "notes_sync_state"), "pending");
}

TEST_F(SyncNotesPass, AStoreThatCannotListEndsThePassSilently) {
    hide_table();
    EXPECT_TRUE(worker::push_notes(shared(), session));
    EXPECT_TRUE(worker::push_enhanced_edits(shared(), session));
    EXPECT_TRUE(worker::push_placements(shared(), session));
    restore_table();
    EXPECT_TRUE(api().calls().empty());
    EXPECT_TRUE(listener().calls().empty());
    EXPECT_TRUE(logged("core api call").empty());
}

// ----- AI-note edits -----

using EnhancedAnswer = api::Outcome<api::EnhancedOutcome>;

struct EditRow {
    std::string name;
    std::function<EnhancedAnswer(SyncFixture&)> answer;
    std::optional<Kind> result;
    std::string state;  // the first meeting's enhanced_sync_state afterwards
    std::int64_t version;
    std::string body;
    std::string debug_log;  // the DEBUG line for it; empty: none
    std::string warned;     // the error of "could not send the enhanced edit"; empty: none
    bool second_sent;
    std::vector<std::string> listener;
};

EnhancedAnswer stored_note(const std::string& body, std::int64_t version, std::optional<std::string> by,
                           std::optional<std::string> by_name) {
    return api::EnhancedOutcome{api::EnhancedStored{body, version, std::move(by), std::move(by_name)}};
}

std::vector<EditRow> edit_rows() {
    const std::string conflicted = std::string("enhanced_conflicted ") + kM1;
    std::vector<EditRow> rows = {
        {"Saved",
         [](SyncFixture&) -> EnhancedAnswer { return api::EnhancedOutcome{api::EnhancedSaved{4}}; },
         std::nullopt,
         "synced",
         4,
         "mine",
         "enhanced edit sent",
         "",
         true,
         {}},
        {"NotReady",
         [](SyncFixture&) -> EnhancedAnswer { return api::EnhancedOutcome{api::EnhancedNotReady{}}; },
         std::nullopt,
         "pending",
         3,
         "mine",
         "enhanced note not ready for the edit",
         "",
         true,
         {}},
        {"StoredSameBody",
         [](SyncFixture&) { return stored_note("mine", 5, "e1", "Bo"); },
         std::nullopt,
         "synced",
         5,
         "mine",
         "",
         "",
         true,
         {}},
        {"StoredOtherBody",
         [](SyncFixture&) { return stored_note("theirs", 5, "e1", "Bo"); },
         std::nullopt,
         "synced",
         5,
         "theirs",
         "",
         "",
         true,
         {conflicted + " e1 Bo"}},
        {"StoredOtherBodyNoEditor",
         [](SyncFixture&) { return stored_note("theirs", 5, {}, {}); },
         std::nullopt,
         "synced",
         5,
         "theirs",
         "",
         "",
         true,
         {conflicted + " none none"}},
        {"StoredOtherBodyAfterANewerEdit",
         [](SyncFixture& f) {
             EXPECT_TRUE(f.store().update_enhanced(kM1, "mine, newer", at_ms(9'000), 3));
             return stored_note("theirs", 5, "e1", "Bo");
         },
         std::nullopt,
         "pending",
         3,
         "mine, newer",
         "",
         "",
         true,
         {}},
        {"SessionChanged",
         [](SyncFixture& f) -> EnhancedAnswer {
             f.change_session();
             return api::EnhancedOutcome{api::EnhancedSaved{4}};
         },
         Kind::SessionChanged,
         "pending",
         3,
         "mine",
         "",
         "",
         false,
         {}},
    };
    for (const ErrorRow& e : kErrors) {
        const Error error = e.error;
        rows.push_back({name_of(error),
                        [error](SyncFixture&) -> EnhancedAnswer { return Err{error}; },
                        handed_up(e),
                        "pending",
                        3,
                        "mine",
                        "",
                        api::debug_text(error),
                        !e.ends_pass,
                        {}});
    }
    return rows;
}

class EditPass : public SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        put_meeting(kM1, 1'000);
        put_meeting(kM2, 2'000);
        for (const char* id : {kM1, kM2})
            update(id,
                   "enhanced_state = 'ready', enhanced_body = 'mine', enhanced_version = 3, "
                   "enhanced_sync_state = 'pending', enhanced_updated_at_ms = 7000");
    }
};

class PushEnhancedEdits : public EditPass, public ::testing::WithParamInterface<EditRow> {};

TEST_P(PushEnhancedEdits, Outcome) {
    const EditRow& row = GetParam();
    api().put_enhanced = [&](const api::Session&, const std::string& id,
                             const api::EnhancedNoteEdit& edit) -> EnhancedAnswer {
        EXPECT_EQ(edit, (api::EnhancedNoteEdit{"mine", 3}));
        if (id == kM1) return row.answer(*this);
        return api::EnhancedOutcome{api::EnhancedSaved{4}};
    };

    EXPECT_EQ(kind_of(worker::push_enhanced_edits(shared(), session)), row.result);

    EXPECT_EQ(column(kM1, "enhanced_sync_state"), row.state);
    EXPECT_EQ(int_column(kM1, "enhanced_version"), row.version);
    EXPECT_EQ(column(kM1, "enhanced_body"), row.body);
    for (const char* line : {"enhanced edit sent", "enhanced note not ready for the edit"}) {
        const auto found = logged(line, "meeting_id", kM1);
        EXPECT_EQ(found.size(), row.debug_log == line ? 1u : 0u) << line;
        if (row.debug_log == line && row.debug_log == "enhanced edit sent") {
            EXPECT_EQ(found[0].field("version"), "4");
        }
    }
    ASSERT_NO_FATAL_FAILURE(
        expect_logged_field("could not send the enhanced edit", kM1, "error", row.warned));
    EXPECT_EQ(shared().enhanced_edit_table.count(kM1), row.warned.empty() ? 0u : 1u);
    EXPECT_EQ(contains(api().calls(), call("put_enhanced", kM2)), row.second_sent);
    EXPECT_EQ(listener().calls(), row.listener);
    EXPECT_EQ(
        logged("enhanced edit conflicted; the core api's version replaced it", "meeting_id", kM1).size(),
        row.listener.size());
}

INSTANTIATE_TEST_SUITE_P(Sync, PushEnhancedEdits, ::testing::ValuesIn(edit_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncEditPass = EditPass;

TEST_F(SyncEditPass, NotReadyIsSentAgainAndNeverGivesUp) {
    api().put_enhanced = [](const api::Session&, const std::string&,
                            const api::EnhancedNoteEdit&) -> EnhancedAnswer {
        return api::EnhancedOutcome{api::EnhancedNotReady{}};
    };
    for (int cycle = 0; cycle < 6; ++cycle) ASSERT_TRUE(worker::push_enhanced_edits(shared(), session));
    const auto calls = api().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("put_enhanced", kM1)), 6);
    EXPECT_EQ(shared().enhanced_edit_table.count(kM1), 0u);
    EXPECT_TRUE(logged("could not send the enhanced edit").empty());
}

TEST_F(SyncEditPass, FiveFailuresGiveTheMeetingUp) {
    api().put_enhanced = [](const api::Session&, const std::string& id,
                            const api::EnhancedNoteEdit&) -> EnhancedAnswer {
        if (id == kM1) return Err{Error::conflict()};
        return api::EnhancedOutcome{api::EnhancedNotReady{}};
    };
    for (int cycle = 0; cycle < 7; ++cycle) ASSERT_TRUE(worker::push_enhanced_edits(shared(), session));
    const auto calls = api().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("put_enhanced", kM1)), 5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), call("put_enhanced", kM2)), 7);
    EXPECT_EQ(logged("gave up on this item until the next session", "id", kM1).size(), 1u);
}

// ----- Placements -----

using PlaceAnswer = api::Outcome<std::optional<api::Placement>>;

PlaceAnswer no_content() {
    return std::optional<api::Placement>{};
}
PlaceAnswer answered(const std::string& team, std::optional<std::string> folder) {
    return std::optional<api::Placement>{api::Placement{team, std::move(folder)}};
}

struct PlacementRow {
    std::string name;
    std::function<void(SyncFixture&)> arrange;  // before the pass
    std::function<PlaceAnswer(SyncFixture&)> answer;
    std::optional<Kind> result;
    bool kept;  // the first meeting still stored
    std::string state;
    std::string team;
    std::optional<std::string> folder;
    std::string refused;  // the status of "placement refused; the next pull restores it"; empty: none
    std::string warned;   // the error of "could not send a placement"; empty: none
    bool second_sent;
    std::vector<std::string> listener;
};

void nothing(SyncFixture&) {}

std::vector<PlacementRow> placement_rows() {
    const std::string changed = std::string("meetings_changed [") + kM1 + "]";
    const auto kept_204 = [](std::string name, std::function<void(SyncFixture&)> arrange) {
        return PlacementRow{std::move(name),
                            std::move(arrange),
                            [](SyncFixture&) { return no_content(); },
                            std::nullopt,
                            true,
                            "synced",
                            kTeam,
                            "f1",
                            "",
                            "",
                            true,
                            {}};
    };
    std::vector<PlacementRow> rows = {
        {"AnsweredAsSent",
         nothing,
         [](SyncFixture&) { return answered(kTeam, "f1"); },
         std::nullopt,
         true,
         "synced",
         kTeam,
         "f1",
         "",
         "",
         true,
         {}},
        {"AnsweredOtherwise",
         nothing,
         [](SyncFixture&) { return answered("team-2", std::nullopt); },
         std::nullopt,
         true,
         "synced",
         "team-2",
         std::nullopt,
         "",
         "",
         true,
         {changed}},
        // Placed again here while the answer was on its way: the newer placement stays pending.
        {"AnsweredAfterANewerPlacement",
         nothing,
         [](SyncFixture& f) {
             EXPECT_TRUE(f.store().place(kM1, "team-3", std::nullopt));
             return answered("team-2", std::nullopt);
         },
         std::nullopt,
         true,
         "pending",
         "team-3",
         std::nullopt,
         "",
         "",
         true,
         {}},
        {"NoContentStoppedAndNothingToSend",
         nothing,
         [](SyncFixture&) { return no_content(); },
         std::nullopt,
         false,
         "",
         "",
         std::nullopt,
         "",
         "",
         true,
         {changed}},
        kept_204("NoContentStillRecording",
                 [](SyncFixture& f) { f.update(kM1, "capture_state = 'recording'"); }),
        kept_204("NoContentWithSpooledAudio",
                 [](SyncFixture& f) {
                     ASSERT_TRUE(f.store().spool_chunk(kM1, {client_core::live::Channel::Mic, 0, 0, {{1}}}));
                 }),
        kept_204("NoContentWithUnsentLines",
                 [](SyncFixture& f) {
                     client_core::live::StoredTranscriptLine line;
                     line.text = "hello";
                     ASSERT_TRUE(f.store().upsert_live_line(kM1, line));
                 }),
        kept_204("NoContentWithPendingNotes",
                 [](SyncFixture& f) { f.update(kM1, "notes_sync_state = 'pending'"); }),
        kept_204("NoContentWithAPendingEnhancedEdit",
                 [](SyncFixture& f) {
                     f.update(
                         kM1,
                         "enhanced_state = 'ready', enhanced_body = 'b', enhanced_sync_state = 'pending'");
                 }),
        kept_204("NoContentWhileTheIntakeHoldsAudio",
                 [](SyncFixture& f) {
                     const std::vector<float> samples(480, 0.0f);
                     (void)f.shared().intake->push(kM1, client_core::live::Channel::Mic, 0, samples);
                     ASSERT_TRUE(f.shared().intake->holds(kM1));
                 }),
        {"SessionChanged",
         nothing,
         [](SyncFixture& f) {
             f.change_session();
             return answered("team-2", std::nullopt);
         },
         Kind::SessionChanged,
         true,
         "pending",
         kTeam,
         "f1",
         "",
         "",
         false,
         {}},
    };
    for (std::uint16_t status : {400, 403, 404}) {
        rows.push_back({"Refused" + std::to_string(status),
                        nothing,
                        [status](SyncFixture&) -> PlaceAnswer { return Err{Error::rejected(status)}; },
                        std::nullopt,
                        true,
                        "synced",
                        kTeam,
                        "f1",
                        std::to_string(status),
                        "",
                        true,
                        {}});
    }
    for (const ErrorRow& e : kErrors) {
        const Error error = e.error;
        rows.push_back({name_of(error),
                        nothing,
                        [error](SyncFixture&) -> PlaceAnswer { return Err{error}; },
                        handed_up(e),
                        true,
                        "pending",
                        kTeam,
                        "f1",
                        "",
                        api::debug_text(error),
                        !e.ends_pass,
                        {}});
    }
    return rows;
}

class PlacementPass : public SyncFixture {
  protected:
    void SetUp() override {
        SyncFixture::SetUp();
        put_meeting(kM1, 1'000);
        put_meeting(kM2, 2'000);
        for (const char* id : {kM1, kM2}) update(id, "placement_sync_state = 'pending', folder_id = 'f1'");
    }
};

class PushPlacements : public PlacementPass, public ::testing::WithParamInterface<PlacementRow> {};

TEST_P(PushPlacements, Outcome) {
    const PlacementRow& row = GetParam();
    row.arrange(*this);
    api().place = [&](const api::Session&, const std::string& id,
                      const api::Placement& placement) -> PlaceAnswer {
        EXPECT_EQ(placement, (api::Placement{kTeam, "f1"}));
        if (id == kM1) return row.answer(*this);
        return answered(kTeam, "f1");
    };

    EXPECT_EQ(kind_of(worker::push_placements(shared(), session)), row.result);

    ASSERT_EQ(count(std::string("meetings WHERE id = '") + kM1 + "'"), row.kept ? 1 : 0);
    EXPECT_EQ(log.contains("meeting deleted locally"), !row.kept);
    if (row.kept) {
        EXPECT_EQ(column(kM1, "placement_sync_state"), row.state);
        EXPECT_EQ(column(kM1, "team_id"), row.team);
        EXPECT_EQ(column(kM1, "folder_id"), row.folder);
    }
    ASSERT_NO_FATAL_FAILURE(
        expect_logged_field("placement refused; the next pull restores it", kM1, "status", row.refused));
    ASSERT_NO_FATAL_FAILURE(expect_logged_field("could not send a placement", kM1, "error", row.warned));
    EXPECT_EQ(shared().placements_table.count(kM1), row.warned.empty() ? 0u : 1u);
    EXPECT_EQ(contains(api().calls(), call("place", kM2)), row.second_sent);
    EXPECT_EQ(column(kM2, "placement_sync_state"), row.second_sent ? "synced" : "pending");
    EXPECT_EQ(listener().calls(), row.listener);
}

INSTANTIATE_TEST_SUITE_P(Sync, PushPlacements, ::testing::ValuesIn(placement_rows()),
                         [](const auto& info) { return info.param.name; });

// What the pass reports when a later meeting's placement fails.
struct ReportRow {
    Error error;
    bool reported;
};

class PlacementReports : public PlacementPass, public ::testing::WithParamInterface<ReportRow> {};

TEST_P(PlacementReports, ChangesBeforeAFailure) {
    api().place = [&](const api::Session&, const std::string& id, const api::Placement&) -> PlaceAnswer {
        if (id == kM1) return answered("team-2", std::nullopt);
        if (GetParam().error.kind() == Kind::SessionChanged) {
            change_session();
            return answered(kTeam, "f1");
        }
        return Err{GetParam().error};
    };
    EXPECT_EQ(kind_of(worker::push_placements(shared(), session)), GetParam().error.kind());
    EXPECT_EQ(column(kM1, "team_id"), "team-2") << "stored before the failure";
    const std::vector<std::string> reported = {std::string("meetings_changed [") + kM1 + "]"};
    EXPECT_EQ(listener().calls(), GetParam().reported ? reported : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sync, PlacementReports,
                         ::testing::Values(ReportRow{Error::unreachable(), true},
                                           ReportRow{Error::unauthorized(api::EndReason::Ended), true},
                                           ReportRow{Error::session_changed(), false}),
                         [](const auto& info) { return name_of(info.param.error); });

using SyncPlacementPass = PlacementPass;

TEST_F(SyncPlacementPass, TheFifthFailureSettlesThePlacementAndForgetsItsCount) {
    api().place = [](const api::Session&, const std::string& id, const api::Placement&) -> PlaceAnswer {
        if (id == kM1) return Err{Error::conflict()};
        return answered(kTeam, "f1");
    };
    for (int cycle = 1; cycle <= 5; ++cycle) {
        ASSERT_TRUE(worker::push_placements(shared(), session));
        EXPECT_EQ(column(kM1, "placement_sync_state"), cycle < 5 ? "pending" : "synced") << cycle;
    }
    EXPECT_EQ(shared().placements_table.count(kM1), 0u);
    EXPECT_EQ(logged("gave up on this item until the next session", "id", kM1).size(), 1u);
    EXPECT_EQ(column(kM1, "team_id"), kTeam);

    // A later local placement starts counting afresh.
    ASSERT_TRUE(store().place(kM1, "team-2", std::nullopt));
    ASSERT_TRUE(worker::push_placements(shared(), session));
    EXPECT_EQ(shared().placements_table.count(kM1), 1u);
    EXPECT_EQ(column(kM1, "placement_sync_state"), "pending");
}

TEST_F(SyncPlacementPass, ARefusedPlacementIsNotSentAgain) {
    api().place = [](const api::Session&, const std::string& id, const api::Placement&) -> PlaceAnswer {
        if (id == kM1) return Err{Error::rejected(404)};
        return answered(kTeam, "f1");
    };
    ASSERT_TRUE(worker::push_placements(shared(), session));
    ASSERT_TRUE(worker::push_placements(shared(), session));
    EXPECT_EQ(api().calls(), (std::vector<std::string>{call("place", kM1), call("place", kM2)}));
}

// ----- May the end be sent -----

struct WaitRow {
    std::string name;
    std::function<void(SyncFixture&)> arrange;
    bool waits;
};

class EndMustWait : public SyncFixture, public ::testing::WithParamInterface<WaitRow> {};

TEST_P(EndMustWait, Outcome) {
    put_meeting(kM1, 1'000, "pending");
    GetParam().arrange(*this);
    EXPECT_EQ(worker::end_must_wait(shared(), kM1), GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, EndMustWait,
    ::testing::Values(
        WaitRow{"NothingLeft", nothing, false},
        WaitRow{"IntakeHoldsTheMeeting",
                [](SyncFixture& f) {
                    const std::vector<float> samples(480, 0.0f);
                    (void)f.shared().intake->push(kM1, client_core::live::Channel::Mic, 0, samples);
                },
                true},
        // Even with every chunk and line uploaded. The meeting still captures, so its live channel stays.
        WaitRow{"LiveManagerHoldsTheMeeting",
                [](SyncFixture& f) {
                    f.exec(std::string("UPDATE meetings SET capture_state = 'recording' WHERE id = '") + kM1 +
                           "'");
                    const std::vector<float> samples(480, 0.0f);
                    f.shared().live->push(kM1, client_core::live::Channel::Mic, 0, samples);
                },
                true},
        WaitRow{"SpooledAudio",
                [](SyncFixture& f) {
                    ASSERT_TRUE(f.store().spool_chunk(kM1, {client_core::live::Channel::Mic, 0, 0, {{1}}}));
                },
                true},
        WaitRow{"UnsentLines",
                [](SyncFixture& f) {
                    client_core::live::StoredTranscriptLine line;
                    line.text = "hello";
                    ASSERT_TRUE(f.store().upsert_live_line(kM1, line));
                },
                true},
        WaitRow{"StoreCannotTell",
                [](SyncFixture& f) { f.exec("ALTER TABLE audio_chunks RENAME TO chunks_gone"); }, true},
        WaitRow{"StoreCannotTellTheLines",
                [](SyncFixture& f) { f.exec("ALTER TABLE transcript_lines RENAME TO lines_gone"); }, true}),
    [](const auto& info) { return info.param.name; });

// ----- Sending an end -----

using VoidAnswer = api::Outcome<void>;

struct SendRow {
    std::string name;
    std::function<VoidAnswer(SyncFixture&)> end;
    std::optional<Error> put_ended;  // none: answered done (when asked)
    bool with_record;
    std::optional<Kind> result;
    bool whole_meeting_sent;
};

VoidAnswer done() {
    return {};
}

std::vector<SendRow> send_rows() {
    const auto fails = [](Error e) { return [e](SyncFixture&) -> VoidAnswer { return Err{e}; }; };
    return {
        {"Ended", [](SyncFixture&) { return done(); }, std::nullopt, true, std::nullopt, false},
        {"UnreachableThenWhole", fails(Error::unreachable()), std::nullopt, true, std::nullopt, true},
        {"ConflictThenWhole", fails(Error::conflict()), std::nullopt, true, std::nullopt, true},
        {"NotFoundThenWhole", fails(Error::rejected(404)), std::nullopt, true, std::nullopt, true},
        {"ConflictThenWholeConflict", fails(Error::conflict()), Error::conflict(), true, Kind::Conflict,
         true},
        {"UnreachableThenWholeUnreachable", fails(Error::unreachable()), Error::unreachable(), true,
         Kind::Unreachable, true},
        {"UnreachableWithoutRecord", fails(Error::unreachable()), std::nullopt, false, Kind::Unreachable,
         false},
        {"Rejected500", fails(Error::rejected(500)), std::nullopt, true, Kind::Rejected, false},
        {"Unauthorized", fails(Error::unauthorized(api::EndReason::Ended)), std::nullopt, true,
         Kind::Unauthorized, false},
        {"SessionChanged",
         [](SyncFixture& f) {
             f.change_session();
             return done();
         },
         std::nullopt, true, Kind::SessionChanged, false},
    };
}

class SendEnd : public SyncFixture, public ::testing::WithParamInterface<SendRow> {};

TEST_P(SendEnd, Outcome) {
    const SendRow& row = GetParam();
    begin_meeting(kM1, 1'700'000'000'000);
    stop_meeting(kM1, 1'700'000'000'000, 90'000);
    update(kM1, "utc_offset_minutes = -180");
    const auto record = *store().meeting(kM1);
    ASSERT_TRUE(record);

    api().end = [&](const api::Session&, const std::string& id, std::int64_t ended_at,
                    std::int64_t duration) {
        EXPECT_EQ(id, kM1);
        EXPECT_EQ(ended_at, 1'700'000'090'000);
        EXPECT_EQ(duration, 90'000);
        return row.end(*this);
    };
    std::optional<api::MeetingTimes> times;
    std::optional<std::string> team;
    api().put_ended = [&](const api::Session&, const std::string&, const api::MeetingTimes& t,
                          const std::optional<std::string>& team_id) -> VoidAnswer {
        times = t;
        team = team_id;
        if (row.put_ended) return Err{*row.put_ended};
        return done();
    };

    const auto sent = worker::send_end(shared(), session, kM1, 1'700'000'090'000, 90'000,
                                       row.with_record ? record : std::nullopt);
    EXPECT_EQ(kind_of(sent), row.result);
    EXPECT_EQ(times.has_value(), row.whole_meeting_sent);
    if (times) {
        EXPECT_EQ(*times, (api::MeetingTimes{api::MeetingTimes::Ended{1'700'000'090'000, 90'000},
                                             1'700'000'000'000, std::int16_t{-180}}));
        EXPECT_EQ(team, kTeam);
    }
}

INSTANTIATE_TEST_SUITE_P(Sync, SendEnd, ::testing::ValuesIn(send_rows()),
                         [](const auto& info) { return info.param.name; });

using SyncSendEnd = SyncFixture;

TEST_F(SyncSendEnd, AMeetingWithoutTeamIsSentWithoutOne) {
    recorded_meeting(kM1, 1'700'000'000'000, "");
    std::optional<std::optional<std::string>> team;
    api().end = [](const api::Session&, const std::string&, std::int64_t, std::int64_t) -> VoidAnswer {
        return Err{Error::rejected(404)};
    };
    api().put_ended = [&](const api::Session&, const std::string&, const api::MeetingTimes&,
                          const std::optional<std::string>& team_id) -> VoidAnswer {
        team = team_id;
        return done();
    };
    EXPECT_TRUE(worker::send_end(shared(), session, kM1, 1, 1, *store().meeting(kM1)));
    ASSERT_TRUE(team);
    EXPECT_EQ(*team, std::nullopt);
}

// ----- Writing back an end -----

struct SettleRow {
    std::string name;
    std::optional<Error> result;  // none: done
    bool resumed_meanwhile;       // the meeting was ended again with other times
    bool returns;
    std::string state;
    std::int64_t attempts;
    std::string log_line;  // empty: none
    bool live_forgotten;
};

class SettleEnd : public SyncFixture, public ::testing::WithParamInterface<SettleRow> {};

TEST_P(SettleEnd, Outcome) {
    const SettleRow& row = GetParam();
    recorded_meeting(kM1);
    const mt::MeetingRecord sent = **store().meeting(kM1);
    if (row.resumed_meanwhile) stop_meeting(kM1, 1'700'000'000'000, 120'000);
    shared().live->finish_meeting(kM1);

    const worker::StepResult result =
        row.result ? worker::StepResult(Err{*row.result}) : worker::StepResult();
    EXPECT_EQ(worker::settle_end(shared(), sent, result), row.returns);

    EXPECT_EQ(column(kM1, "sync_state"), row.state);
    EXPECT_EQ(int_column(kM1, "sync_attempts"), row.attempts);
    for (const char* line :
         {"meeting synced", "meeting end conflicted on the core api", "could not send a meeting's end"}) {
        const auto found = logged(line, "meeting_id", kM1);
        EXPECT_EQ(found.size(), row.log_line == line ? 1u : 0u) << line;
        if (!found.empty() && row.log_line == "could not send a meeting's end") {
            EXPECT_EQ(found[0].field("error"), api::debug_text(*row.result));
        }
    }
    // A forgotten meeting takes live audio again. The block starts a channel, which may let the stopped
    // meeting go before we look, so a release counts as taken too.
    const std::vector<float> samples(480, 0.0f);
    shared().live->push(kM1, client_core::live::Channel::Mic, 0, samples);
    bool taken = shared().live->holds(kM1);
    if (!taken) {
        ASSERT_TRUE(shared().live->wait_threads_ended(std::chrono::seconds(5)));
        taken = *live_releases_ > 0;
    }
    EXPECT_EQ(taken, row.live_forgotten);
}

INSTANTIATE_TEST_SUITE_P(
    Sync, SettleEnd,
    ::testing::Values(SettleRow{"Done", std::nullopt, false, true, "synced", 0, "meeting synced", true},
                      SettleRow{"DoneAfterTheMeetingWasEndedAgain", std::nullopt, true, false, "pending", 0,
                                "meeting synced", true},
                      SettleRow{"Conflict", Error::conflict(), false, false, "conflict", 0,
                                "meeting end conflicted on the core api", true},
                      SettleRow{"Unauthorized", Error::unauthorized(api::EndReason::Revoked), false, false,
                                "pending", 0, "", false},
                      SettleRow{"SessionChanged", Error::session_changed(), false, false, "pending", 0, "",
                                false},
                      SettleRow{"Unreachable", Error::unreachable(), false, false, "pending", 1,
                                "could not send a meeting's end", false},
                      SettleRow{"Rejected", Error::rejected(422), false, false, "pending", 1,
                                "could not send a meeting's end", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sync_test
