// Which fields a change reports, a session that never prints its id and the lists of the reduce step.
#include "RootModelFixture.hpp"

using namespace rootmodel;

TEST(RootModel, ChangeSetsNameOnlyTheFieldsThatChangedByTheirTest) {
    using Change = std::function<void(State&)>;
    struct Row {
        const char* what;
        Change prepare;  // on both sides
        Change write;    // on the after side only
        std::vector<std::size_t> changed;
    };
    const Meeting a = meeting(1, 100), b = meeting(2, 200);
    const Change nothing = [](State&) {};
    const auto at = [](auto member) { return fieldIndex<State>(member); };
    const std::vector<Row> rows = {
        {"the text it holds",
         [](State& s) { s.searchQuery = "plans"; },
         [](State& s) { s.searchQuery = "plans"; },
         {}},
        {"false over false", nothing, [](State& s) { s.isAccountMenuOpen = false; }, {}},
        {"true over false",
         nothing,
         [](State& s) { s.isAccountMenuOpen = true; },
         {at(&State::isAccountMenuOpen)}},
        {"equal meetings, made again",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         {}},
        {"one meeting retitled",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) { s.meetings.modify(a.id, [](Meeting& m) { m.title = "Retitled"; }); },
         {at(&State::meetings)}},
        {"meetings reordered",
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{a, b};
         },
         [&](State& s) {
             s.meetings = feature::IdentifiedArray<Meeting>{b, a};
         },
         {at(&State::meetings)}},
        {"a set with the same members in another order",
         [](State& s) {
             s.collapsedTeams = {id(1), id(2)};
         },
         [](State& s) {
             s.collapsedTeams.clear();
             s.collapsedTeams.insert(id(2));
             s.collapsedTeams.insert(id(1));
         },
         {}},
        {"a page's state changed in place",
         [](State& s) {
             s.path.push(AppPath::MeetingPage{meetingPage(1)});
             s.path.push(AppPath::AccountPage{accountPage()});
         },
         [](State& s) {
             auto* page = s.path.get(s.path.ids().front());
             std::get<AppPath::MeetingPage>(*page).state.isRecording = true;
         },
         {}},
        {"a page pushed",
         nothing,
         [](State& s) { s.path.push(AppPath::PermissionsPage{permissionsPage()}); },
         {at(&State::path)}},
        {"a page popped",
         [](State& s) { s.path.push(AppPath::PermissionsPage{permissionsPage()}); },
         [](State& s) { s.path.popFrom(s.path.ids().front()); },
         {at(&State::path)}},
        {"an equal recording presented anew",
         [](State& s) { s.recording = recordingOf(1); },
         [](State& s) { s.recording = recordingOf(1); },
         {at(&State::recording)}},
        {"an equal sheet presented anew",
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateTeamSheet{sheetNamed("")});
         },
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateTeamSheet{sheetNamed("")});
         },
         {at(&State::destination)}},
        {"a presented sheet changed in place",
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateTeamSheet{sheetNamed("")});
         },
         [](State& s) { std::get<AppDestination::CreateTeamSheet>(*s.destination).state.name = "Team"; },
         {}},
        {"the update state made again",
         [](State& s) { s.updates.readyVersion = QStringLiteral("2.0"); },
         [](State& s) {
             s.updates = UpdatesFeature::State{};
             s.updates.readyVersion = QStringLiteral("2.0");
         },
         {}},
        {"another ready version",
         nothing,
         [](State& s) { s.updates.readyVersion = QStringLiteral("2.1"); },
         {at(&State::updates)}},
        {"two fields at once",
         nothing,
         [](State& s) {
             ++s.windowRequests;
             s.showsRecording = true;
         },
         {at(&State::showsRecording), at(&State::windowRequests)}},
    };
    for (const auto& row : rows) {
        State before;
        row.prepare(before);
        State after = before;
        row.write(after);
        feature::FieldSet expected;
        for (auto i : row.changed) expected.set(i);
        EXPECT_EQ(feature::changes(before, after), expected) << row.what;
    }
}

TEST(RootModel, ASessionPrintsWithoutItsId) {
    const Session session{"s3cr3t-session", "device-7"};
    EXPECT_EQ(describe(session), "Session(sessionId: <redacted>, deviceId: \"device-7\")");
    EXPECT_EQ(testing::PrintToString(session), describe(session));

    // Nested in a value and in a child state, and in a diff of two adoptions that differ by session id.
    const AppFeature::AccountAdoption adopted{session, Account{}, true, {}};
    AppFeature::AccountAdoption other = adopted;
    other.session.session_id = "another-s3cr3t";
    const std::string texts[] = {feature::show(adopted), feature::diff(adopted, other),
                                 feature::show(InvitationFeature::State(Invitation{}, session))};
    for (const auto& text : texts) {
        EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
        EXPECT_NE(text.find("device-7"), std::string::npos) << text;
    }
}

TEST(RootModel, ListsForTheReduceStep) {
    // The pages of one meeting, bottom first, past pages of another meeting and of another kind.
    RootState state;
    auto& path = state.path;
    const AppPath::MeetingPage page{meetingPage(1)};
    const AppPath::MeetingPage otherPage{meetingPage(2)};
    const auto bottom = path.push(AppPath::AccountPage{accountPage()});
    const auto firstPage = path.push(page);
    path.push(otherPage);
    const auto top = path.push(page);
    (void)bottom;
    EXPECT_EQ(RootEffects::meetingPageIDs(state, id(1)),
              (std::vector<feature::StackElementId>{firstPage, top}));
    EXPECT_TRUE(RootEffects::meetingPageIDs(state, id(9)).empty());
}
