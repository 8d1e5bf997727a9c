// The root's pages and sheets: equality by case and payload, actions of another case, case scopes.
#include "RootModelFixture.hpp"

using namespace rootmodel;

TEST(RootModel, ValueEqualityByCaseAndPayload) {
    using Status = AppFeature::StorageStatus;
    using Notice = AppFeature::EndNotice;
    using Problem = MeetingFeature::DeleteProblem;
    using Home = State::HomeRowPlace;
    using Row = State::RowPlace;
    const Folder f = folder(5, id(9), "Plans");
    Folder renamed = f;
    renamed.name = "Plans 2";
    const Session session{"secret", "device"};
    const AppFeature::AccountAdoption absent{session, Account{}, false, std::nullopt};
    AppFeature::AccountAdoption empty = absent;
    empty.reloadedMeetings = std::vector<Meeting>{};

    struct Case {
        const char* what;
        bool equal;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"unavailable unexpected a, b",
         Status::unavailable(StorageFailure::unexpected("a")) ==
             Status::unavailable(StorageFailure::unexpected("b")),
         false},
        {"unavailable unexpected m, m",
         Status::unavailable(StorageFailure::unexpected("m")) ==
             Status::unavailable(StorageFailure::unexpected("m")),
         true},
        {"unavailable disk full twice",
         Status::unavailable(StorageFailure(StorageFailure::Case::diskFull)) ==
             Status::unavailable(StorageFailure(StorageFailure::Case::diskFull)),
         true},
        {"unavailable unexpected m, disk full",
         Status::unavailable(StorageFailure::unexpected("m")) ==
             Status::unavailable(StorageFailure(StorageFailure::Case::diskFull)),
         false},
        {"idle, idle", Status::idle() == Status::idle(), true},
        {"idle, loading", Status::idle() == Status::loading(), false},
        {"ready, unavailable", Status::ready() == Status::unavailable(StorageFailure::unexpected("")), false},
        {"note not deleted recording, refused",
         Notice::noteNotDeleted(Problem::recording) == Notice::noteNotDeleted(Problem::refused), false},
        {"note not deleted recording, recording",
         Notice::noteNotDeleted(Problem::recording) == Notice::noteNotDeleted(Problem::recording), true},
        {"note not deleted, disconnected",
         Notice::noteNotDeleted(Problem::failed) == Notice::of(Notice::Kind::disconnected), false},
        {"open suggestions without a meeting twice",
         NoticeResponse::openSuggestions(std::nullopt) == NoticeResponse::openSuggestions(std::nullopt),
         true},
        {"open suggestions without and with a meeting",
         NoticeResponse::openSuggestions(std::nullopt) == NoticeResponse::openSuggestions(id(1)), false},
        {"snooze the same reminder for another time",
         NoticeResponse::snoozeReminder(id(1), NoticesFeature::Snooze::hour) ==
             NoticeResponse::snoozeReminder(id(1), NoticesFeature::Snooze::tomorrow),
         false},
        {"open note, open reminder of one id",
         NoticeResponse::openNote(id(1)) == NoticeResponse::openReminder(id(1)), false},
        {"record, record", NoticeResponse::record() == NoticeResponse::record(), true},
        {"adoptions without reloaded meetings", absent == absent, true},
        {"adoption without against with no reloaded meetings", absent == empty, false},
        {"team folder of another team name", Home::teamFolder("A", f) == Home::teamFolder("B", f), false},
        {"team folder of a renamed folder", Home::teamFolder("A", f) == Home::teamFolder("A", renamed),
         false},
        {"team folder, same team and folder", Home::teamFolder("A", f) == Home::teamFolder("A", f), true},
        {"personal, only you", Home::personal() == Home::onlyYou(), false},
        {"row folder, renamed folder", Row::inFolder(f) == Row::inFolder(renamed), false},
        {"row only you twice", Row::onlyYou() == Row::onlyYou(), true},
        {"sessions with another device", session == Session{"secret", "other"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.equal, c.expected) << c.what;
}

TEST(RootModel, PagesAndSheetsAreEqualOnlyInTheSameCase) {
    using Sheet = AppDestination::State;
    // Equal child states in different cases.
    EXPECT_NE(AppPath::State(AppPath::MeetingPage{meetingPage(1)}),
              AppPath::State(AppPath::AccountPage{accountPage()}));
    EXPECT_EQ(AppPath::State(AppPath::PermissionsPage{permissionsPage()}),
              AppPath::State(AppPath::PermissionsPage{permissionsPage()}));
    const NameColorFeature::State sheet = sheetNamed("Plans");
    EXPECT_NE(Sheet(AppDestination::CreateTeamSheet{sheet}), Sheet(AppDestination::CreateFolderSheet{sheet}));
    EXPECT_EQ(Sheet(AppDestination::EditFolderSheet{sheet}), Sheet(AppDestination::EditFolderSheet{sheet}));
    NameColorFeature::State other = sheet;
    other.name = "Ideas";
    EXPECT_NE(Sheet(AppDestination::EditFolderSheet{sheet}), Sheet(AppDestination::EditFolderSheet{other}));
    EXPECT_EQ(Sheet(AppDestination::InvitationSheet{invitationSheet()}),
              Sheet(AppDestination::InvitationSheet{invitationSheet()}));

    // A case path reads only its own case.
    const Sheet createTeam = AppDestination::CreateTeamSheet{sheet};
    EXPECT_EQ((feature::CasePath<Sheet, AppDestination::CreateFolderSheet>::extract(createTeam)), nullptr);
    const Sheet edit = feature::CasePath<Sheet, AppDestination::EditFolderSheet>::embed({sheet});
    auto* read = feature::CasePath<Sheet, AppDestination::EditFolderSheet>::extract(edit);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->state, sheet);
    const AppPath::State page = AppPath::MeetingPage{meetingPage(1)};
    EXPECT_EQ((feature::CasePath<AppPath::State, AppPath::AccountPage>::extract(page)), nullptr);

    EXPECT_EQ(
        caseNames(static_cast<AppPath::State*>(nullptr)),
        (std::vector<std::string>{"MeetingPage", "TeamSettingsPage", "AccountPage", "PermissionsPage"}));
    EXPECT_EQ(caseNames(static_cast<AppPath::Action*>(nullptr)),
              (std::vector<std::string>{"MeetingAction", "TeamSettingsAction", "AccountAction",
                                        "PermissionsAction"}));
    EXPECT_EQ(caseNames(static_cast<Sheet*>(nullptr)),
              (std::vector<std::string>{"CreateTeamSheet", "CreateFolderSheet", "EditFolderSheet",
                                        "InvitationSheet"}));
    EXPECT_EQ(caseNames(static_cast<AppDestination::Action*>(nullptr)),
              (std::vector<std::string>{"CreateTeamAction", "CreateFolderAction", "EditFolderAction",
                                        "InvitationAction"}));
}

TEST(RootModel, AnActionOfAnotherCaseChangesNoPageOrSheet) {
    const NameColorFeature::State form = sheetNamed("Plans");
    AppDestination::State sheet = AppDestination::CreateFolderSheet{form};
    const AppDestination::State before = sheet;
    auto effect =
        AppDestination{}.reduce(sheet, AppDestination::EditFolderAction{NameColorFeature::Action{}});
    EXPECT_TRUE(effect.isNone());
    EXPECT_EQ(sheet, before);

    AppPath::State page = AppPath::AccountPage{accountPage()};
    const AppPath::State pageBefore = page;
    EXPECT_TRUE(AppPath{}.reduce(page, AppPath::MeetingAction{MeetingFeature::Action{}}).isNone());
    EXPECT_EQ(page, pageBefore);
}

TEST(RootModel, CaseScopeFollowsThePagesAndTheSheetsCase) {
    AppPath::State page = AppPath::AccountPage{accountPage()};
    std::vector<AppPath::Action> sent;
    feature::ViewStore<AppPath::State, AppPath::Action> pageStore(
        [&] { return &page; }, [&](AppPath::Action a) { sent.push_back(std::move(a)); },
        [](auto) { return feature::Observation(); });
    auto scoped = AppPath::scope(pageStore);
    ASSERT_TRUE(std::holds_alternative<AppPath::AccountStore>(scoped));
    EXPECT_NE(std::get<AppPath::AccountStore>(scoped).store.state(), nullptr);
    std::get<AppPath::AccountStore>(scoped).store.send(AccountFeature::Action{});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<AppPath::AccountAction>(sent[0]));

    AppDestination::State sheet = AppDestination::InvitationSheet{invitationSheet()};
    feature::ViewStore<AppDestination::State, AppDestination::Action> sheetStore(
        [&] { return &sheet; }, [](AppDestination::Action) {}, [](auto) { return feature::Observation(); });
    EXPECT_TRUE(std::holds_alternative<AppDestination::InvitationStore>(AppDestination::scope(sheetStore)));
    sheet = AppDestination::EditFolderSheet{sheetNamed("")};
    EXPECT_TRUE(std::holds_alternative<AppDestination::EditFolderStore>(AppDestination::scope(sheetStore)));
}
