// What another device changes reaches the open pages and the list: notes, their conflicts, the AI note, the
// title and a failed load, each sent as the sync engine sends it.
#include "RootMeetingsFixture.hpp"

using namespace rootmeetings;

namespace {

struct OtherDeviceCase {
    const char* name;
    // The desk before: one page of M1, given to `prepare` to change.
    std::function<void(State&, feature::StackElementId page)> prepare;
    AppFeature::Action action;
    std::function<void(const State&, const MeetingFeature::State& page)> expect;
};

client_core::NotesCopy beasCopy() {
    client_core::NotesCopy copy;
    copy.title = "Roadmap";
    copy.notes = "from Bea's laptop";
    copy.notes_version = 2;
    copy.last_edited_by = kBea.toString(QUuid::WithoutBraces).toStdString();
    copy.last_edited_by_name = "Bea";
    return copy;
}

client_core::EnhancedNote serversAiNote() {
    client_core::EnhancedNote note;
    note.state = client_core::EnhancedState::Ready;
    note.body = "## Decisions\nShip on Friday";
    note.version = 3;
    return note;
}

const MeetingFeature::State* pageOfM1(const State& s) {
    for (const auto& element : s.path) {
        if (const auto* page = std::get_if<AppPath::MeetingPage>(&element.state);
            page && page->state.meeting.id == kM1)
            return &page->state;
    }
    return nullptr;
}

}  // namespace

TEST(RootOtherDevice, EachChangeFromTheSyncReachesTheOpenPageAndTheList) {
    const StorageFailure lost = StorageFailure::unexpected("disk I/O error");
    const std::vector<OtherDeviceCase> cases = {
        {"notes changed elsewhere replace a clean page and the list",
         {},
         AppFeature::NotesChanged{kM1},
         [](const State& s, const MeetingFeature::State& page) {
             EXPECT_EQ(page.meeting.notes, "from Bea's laptop");
             EXPECT_EQ(page.meeting.title, "Roadmap");
             EXPECT_EQ(page.meeting.notesVersion, 2);
             EXPECT_FALSE(page.conflict);
             EXPECT_EQ(s.meetings.find(kM1)->notes, "from Bea's laptop");
             EXPECT_EQ(s.meetings.find(kM1)->notesVersion, 2);
         }},
        {"notes changed elsewhere over an unsaved edit raise the banner naming the editor",
         [](State& s, feature::StackElementId page) { editPage(s, page, "my own words"); },
         AppFeature::NotesChanged{kM1},
         [](const State&, const MeetingFeature::State& page) {
             EXPECT_EQ(page.meeting.notes, "from Bea's laptop");
             EXPECT_FALSE(page.hasPendingEdit);
             ASSERT_TRUE(page.conflict);
             EXPECT_EQ(page.conflict->editorName, std::optional<std::string>("Bea"));
             EXPECT_EQ(page.editedBy, std::optional<std::string>("Bea"));
         }},
        {"a notes conflict names another editor and brings the winning copy",
         {},
         AppFeature::NotesConflicted{NotesConflict{kM1, kBea, "Bea"}},
         [](const State& s, const MeetingFeature::State& page) {
             ASSERT_TRUE(page.conflict);
             EXPECT_EQ(page.conflict->editorName, std::optional<std::string>("Bea"));
             EXPECT_EQ(page.editedBy, std::optional<std::string>("Bea"));
             EXPECT_EQ(page.meeting.notes, "from Bea's laptop");
             EXPECT_EQ(s.meetings.find(kM1)->notesVersion, 2);
         }},
        {"a conflict with my own other device shows no other editor",
         {},
         AppFeature::NotesConflicted{NotesConflict{kM1, kPerson, "Me elsewhere"}},
         [](const State&, const MeetingFeature::State& page) {
             ASSERT_TRUE(page.conflict);
             EXPECT_EQ(page.editedBy, std::nullopt);
         }},
        {"an AI note conflict drops the pending edit and loads the server's note",
         [](State& s, feature::StackElementId page) {
             MeetingFeature::State& p = pageOf(s, page);
             p.enhanced = serversAiNote();
             p.enhanced->version = 2;
             p.enhancedVersion = 2;
             p.enhancedBody = "my AI note edit";
             p.hasPendingEnhancedEdit = true;
         },
         AppFeature::EnhancedConflicted{EnhancedConflict{kM1, kBea, "Bea"}},
         [](const State&, const MeetingFeature::State& page) {
             ASSERT_TRUE(page.conflict);
             EXPECT_EQ(page.conflict->editorName, std::optional<std::string>("Bea"));
             EXPECT_FALSE(page.hasPendingEnhancedEdit);
             EXPECT_EQ(page.enhancedBody, "## Decisions\nShip on Friday");
             EXPECT_EQ(page.enhancedVersion, 3);
         }},
        {"a title given elsewhere names a page still called New note",
         [](State& s, feature::StackElementId page) {
             s.meetings.modify(kM1, [](Meeting& m) { m.title.clear(); });
             pageOf(s, page).meeting.title.clear();
         },
         AppFeature::MeetingTitleChanged{kM1},
         [](const State& s, const MeetingFeature::State& page) {
             EXPECT_EQ(page.meeting.title, "Roadmap");
             EXPECT_EQ(s.meetings.find(kM1)->title, "Roadmap");
         }},
        {"a failed load marks the store unavailable and keeps the page",
         {},
         AppFeature::MeetingsLoadFailed{lost, false},
         [lost](const State& s, const MeetingFeature::State& page) {
             EXPECT_EQ(s.storageStatus, AppFeature::StorageStatus::unavailable(lost));
             EXPECT_EQ(page.meeting.notes, "listed");
             EXPECT_EQ(s.meetings.size(), 2u);
         }},
    };
    for (const OtherDeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        State initial = desk();
        const auto page = pushPage(initial, *initial.meetings.find(kM1));
        if (c.prepare) c.prepare(initial, page);
        auto calls = std::make_shared<std::vector<std::string>>();
        auto deps = [base = Clients{}.deps(), calls](feature::DependencyValues& d) {
            base(d);
            auto store = d.get<MeetingStoreClient>();
            store.newerNotes =
                [calls](QUuid id,
                        std::int64_t shown) -> feature::Task<std::optional<client_core::NotesCopy>> {
                calls->push_back("newerNotes " + upper(id) + " " + std::to_string(shown));
                if (id != kM1 || shown >= 2) co_return std::nullopt;
                co_return beasCopy();
            };
            store.enhancedNote =
                [calls](QUuid id) -> feature::Task<std::optional<client_core::EnhancedNote>> {
                calls->push_back("enhancedNote " + upper(id));
                co_return serversAiNote();
            };
            store.load = [calls]() -> feature::Task<std::vector<Meeting>> {
                calls->push_back("load");
                Meeting titled = meeting(kM1, 300);
                titled.title = "Roadmap";
                co_return std::vector<Meeting>{titled, meeting(kM2, 200)};
            };
            d.set<MeetingStoreClient>(store);
        };
        Store store(initial, {}, deps);
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(c.action);
        store.settle();
        store.skipReceivedActions();
        const MeetingFeature::State* shown = pageOfM1(store.state());
        ASSERT_NE(shown, nullptr);
        c.expect(store.state(), *shown);
    }
}

// Changes of a meeting no page, recording or list shows ask the store nothing.
TEST(RootOtherDevice, ChangesOfAnUnknownMeetingAskTheStoreNothing) {
    const QUuid unknown = id("c0000000-0000-4000-8000-0000000000c0");
    for (const AppFeature::Action& action : {AppFeature::Action(AppFeature::NotesChanged{unknown}),
                                             AppFeature::Action(AppFeature::EnhancedNotesChanged{unknown}),
                                             AppFeature::Action(AppFeature::TranscriptReplaced{unknown})}) {
        Store store(desk(), {}, Clients{}.deps());
        store.send(action);
    }
}

// A team the team page changed is stored without reloading the meetings; a failure is logged by its case.
TEST(RootTeamPage, AnUpdatedTeamIsStoredWithoutAReloadAndAFailureLoggedByItsCase) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        State initial = desk();
        Team renamed = design();
        renamed.name = "Design & Research";
        const auto page =
            initial.path.push(AppPath::TeamSettingsPage{TeamSettingsFeature::State(renamed, kSession, 1)});
        auto calls = std::make_shared<std::vector<std::string>>();
        auto deps = [base = Clients{}.deps(), calls, fails](feature::DependencyValues& d) {
            base(d);
            auto store = d.get<MeetingStoreClient>();
            store.replaceTeams = [calls, fails](std::vector<Team> teams) -> feature::Task<std::uint32_t> {
                std::string names;
                for (const Team& team : teams) names += " " + team.name;
                calls->push_back("replaceTeams" + names);
                if (fails) throw StorageFailure::unexpected("disk I/O error");
                co_return static_cast<std::uint32_t>(teams.size());
            };
            store.load = [calls]() -> feature::Task<std::vector<Meeting>> {
                calls->push_back("load");
                co_return std::vector<Meeting>{};
            };
            d.set<MeetingStoreClient>(store);
        };
        Log::Capture capture;
        Store store(initial, {}, deps);
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
            page, AppPath::TeamSettingsAction{TeamSettingsFeature::Action(
                      TeamSettingsFeature::Delegate{TeamSettingsFeature::Delegate::Updated{renamed}})}}});
        store.settle();
        EXPECT_EQ(store.state().teams.find(kDesign)->name, "Design & Research");
        EXPECT_EQ(store.state().teamsVersion, initial.teamsVersion + 1);
        ASSERT_EQ(calls->size(), 1u);
        EXPECT_NE(calls->front().find("Design & Research"), std::string::npos) << calls->front();
        if (fails) {
            EXPECT_TRUE(capture.contains("account", "the teams were not stored: unexpected"));
            EXPECT_FALSE(capture.contains("account", "disk I/O error"));
        } else {
            EXPECT_TRUE(capture.contains("account", "2 teams stored, reloading: false"));
        }
    }
}
