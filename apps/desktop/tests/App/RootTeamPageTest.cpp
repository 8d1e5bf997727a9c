// The team page over the root's state as the root side builds it: its counts line, folder cards, meetings,
// new-note button and team menu, and the root actions they send.
#include "App/RootTeamPage.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/PageHeader.hpp"
#include "Design/ThemeLabel.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/qt/view_binding.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A shared team of two people, the person its owner.
Team designTeam() {
    Team t;
    t.id = *Identifiers::parse("aaaaaaaa-0000-4000-8000-000000000001");
    t.name = "Design";
    t.color = 0x2F3E9E;
    t.myRole = Role::owner;
    t.members = {Member{*Identifiers::parse("bbbbbbbb-0000-4000-8000-000000000001"), "Ana Souza", "ana@example.com",
                        Role::owner, 0xC2553A, true},
                 Member{*Identifiers::parse("cccccccc-0000-4000-8000-000000000001"), "Bia Lima", "bia@example.com",
                        Role::owner, 0x2E7D66, false}};
    return t;
}

}  // namespace

namespace {

// Answers the team menu with a chosen position, or closes it without a choice; keeps what it was shown.
class ScriptedPresenter : public MenuPresenter {
  public:
    std::optional<int> choice;
    std::vector<QString> identifiers;
    int presented = 0;
    std::optional<int> present(QWidget*, QPoint, const std::vector<TeamMenuItem>& items) override {
        ++presented;
        identifiers.clear();
        for (const auto& item : items) identifiers.push_back(item.identifier);
        return choice;
    }
    void cancel() override {}
};

const QUuid kSpecs = *Identifiers::parse("dddddddd-0000-4000-8000-000000000001");
const feature::Date kNow{1'797'500'400};

// What the team page sends, as text: the root's actions have no equality of their own.
std::string described(const AppFeature::Action& action) {
    return std::visit(
        [](const auto& a) -> std::string {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, AppFeature::MeetingTapped>)
                return "meetingTapped " + Identifiers::lower(a.meeting);
            else if constexpr (std::is_same_v<A, AppFeature::NewNoteTapped>)
                return "newNoteTapped";
            else if constexpr (std::is_same_v<A, AppFeature::TeamMenuToggled>)
                return "teamMenuToggled " + Identifiers::lower(a.menu.team) +
                       (a.menu.place == TeamMenu::Place::screen ? " screen" : " sidebar");
            else if constexpr (std::is_same_v<A, AppFeature::TeamSettingsTapped>)
                return "teamSettingsTapped " + Identifiers::lower(a.team);
            else if constexpr (std::is_same_v<A, AppFeature::CreateFolderTapped>)
                return "createFolderTapped " + Identifiers::lower(a.team);
            else if constexpr (std::is_same_v<A, AppFeature::TeamMenuDismissed>)
                return "teamMenuDismissed";
            else  // any case: the page's other actions are told apart by the cases above
                return "another action";
        },
        action);
}

// Five meetings, the first three in the team and an hour apart, the oldest first; a folder of the team and
// one of another team.
struct TeamScreen {
    std::shared_ptr<AppFeature::State> state = std::make_shared<AppFeature::State>();
    std::vector<AppFeature::Action> sent;
    std::vector<RootViewStore::Observer> observers;
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    std::vector<QUuid> meetings;
    std::unique_ptr<TeamView> view;

    explicit TeamScreen(const Team& team, bool withContent = true) {
        for (int i = 0; withContent && i < 5; ++i) {
            Meeting m;
            m.id = QUuid::createUuid();
            m.teamID = i < 3 ? team.id : QUuid::createUuid();
            m.startedAt = feature::Date{kNow.seconds - 4 * 3600 + i * 3600};
            state->meetings.append(m);
            meetings.push_back(m.id);
        }
        if (withContent)
            state->folders = feature::IdentifiedArray<Folder>{
                Folder{kSpecs, team.id, "Specs", 0x2E7D66},
                Folder{*Identifiers::parse("eeeeeeee-0000-4000-8000-000000000001"), QUuid::createUuid(), "Other", 0}};
        feature::Calendar::Options options;
        options.timeZone = "UTC";
        view.reset(makeTeamPage(
            RootViewStore([s = state] { return s.get(); }, [this](AppFeature::Action a) { sent.push_back(a); },
                          [this](RootViewStore::Observer o) {
                              observers.push_back(std::move(o));
                              return feature::Observation{};
                          }),
            team, MeetingSections::Environment{[] { return kNow; }, feature::Calendar(options), feature::Locale{"en_US"}},
            presenter));
        view->resize(900, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    void change(const std::function<void(AppFeature::State&)>& edit) {
        const AppFeature::State before = *state;
        edit(*state);
        for (const auto& o : observers) o(&before, state.get());
        QCoreApplication::processEvents();
    }
    QString eyebrow() const { return view->findChild<PageHeader*>()->eyebrowLabel()->text(); }
    template <class T = QWidget>
    T* find(const QString& id) const {
        return view->findChild<T*>(id);
    }
    std::vector<std::string> sentTexts() const {
        std::vector<std::string> out;
        for (const AppFeature::Action& a : sent) out.push_back(described(a));
        return out;
    }
    QWidget* row(const QUuid& meeting) const {
        return find(QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(meeting));
    }
};

}  // namespace

TEST(TeamViews, TheTeamPageCountsItsPeopleOnceLoadedAndOpensAFolder) {
    Team team = designTeam();
    TeamScreen screen(team);
    EXPECT_EQ(screen.eyebrow(), QStringLiteral("Team · 3 notes"));
    screen.change([&](AppFeature::State& s) { s.peopleLoaded.insert(team.id); });
    EXPECT_EQ(screen.eyebrow(), QStringLiteral("Team · 2 people · 3 notes"));
    EXPECT_EQ(screen.find(QStringLiteral("teamFolderCard.EEEEEEEE-0000-4000-8000-000000000001")), nullptr);
    auto* card = screen.find<QAbstractButton>(QStringLiteral("teamFolderCard.DDDDDDDD-0000-4000-8000-000000000001"));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(screen.sent.size(), 1u);
    const auto* selected = std::get_if<AppFeature::SidebarItemSelected>(&screen.sent[0]);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->item, SidebarItem::folder(kSpecs));
    EXPECT_EQ(screen.find("folderPeople")->accessibleName(), QStringLiteral("Ana Souza, Bia Lima"));

    Team personal = Team::personal(QUuid::createUuid());
    EXPECT_EQ(TeamView::countsLine(personal, 3, true), QStringLiteral("Personal · 3 notes"));
}

TEST(TeamViews, TheTeamPageListsOnlyItsMeetingsNewestFirstAndOpensOne) {
    TeamScreen screen(designTeam());
    for (std::size_t i = 3; i < 5; ++i) EXPECT_EQ(screen.row(screen.meetings[i]), nullptr) << i;
    // Newest first: the third meeting of the team sits highest.
    std::vector<int> tops;
    for (std::size_t i = 0; i < 3; ++i) {
        QWidget* row = screen.row(screen.meetings[i]);
        ASSERT_NE(row, nullptr) << i;
        ASSERT_TRUE(row->isVisible()) << i;
        tops.push_back(row->mapTo(screen.view.get(), QPoint(0, 0)).y());
    }
    EXPECT_GT(tops[0], tops[1]);
    EXPECT_GT(tops[1], tops[2]);

    screen.sent.clear();
    QTest::mouseClick(static_cast<QAbstractButton*>(screen.row(screen.meetings[2])), Qt::LeftButton);
    EXPECT_EQ(screen.sentTexts(), std::vector<std::string>{"meetingTapped " + Identifiers::lower(screen.meetings[2])});
}

TEST(TeamViews, AnEmptyTeamShowsNoFoldersNorRows) {
    Team team = designTeam();
    TeamScreen screen(team, false);
    EXPECT_EQ(screen.eyebrow(), QStringLiteral("Team · 0 notes"));
    const auto foldersLabelShown = [&] {
        for (auto* label : screen.view->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("Folders")) return true;
        return false;
    };
    EXPECT_FALSE(foldersLabelShown());
    EXPECT_TRUE(screen.view->findChildren<QWidget*>(QRegularExpression("^homeMeetingRow\\.")).empty());
    // A folder arriving later brings the label and its card, with no notes counted.
    screen.change([&](AppFeature::State& s) { s.folders.append(Folder{kSpecs, team.id, "Specs", 0x2E7D66}); });
    auto* card = screen.find(QStringLiteral("teamFolderCard.DDDDDDDD-0000-4000-8000-000000000001"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(foldersLabelShown());
}

TEST(TeamViews, TheTopBarSendsNewNoteAndTogglesTheTeamMenu) {
    Team team = designTeam();
    TeamScreen screen(team);
    auto* newNote = screen.find<QAbstractButton>("homeNewNote");
    ASSERT_NE(newNote, nullptr);
    QTest::mouseClick(newNote, Qt::LeftButton);
    auto* menu = screen.find<QAbstractButton>("teamScreenMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("More"));
    QTest::mouseClick(menu, Qt::LeftButton);
    EXPECT_EQ(screen.sentTexts(),
              (std::vector<std::string>{"newNoteTapped", "teamMenuToggled " + Identifiers::lower(team.id) + " screen"}));
    EXPECT_EQ(screen.presenter->presented, 0);  // the root opens it, not the click

    // While sign-in is presented the button takes no clicks.
    screen.sent.clear();
    screen.change([](AppFeature::State& s) { s.signIn = SignInFeature::State{}; });
    EXPECT_FALSE(newNote->isEnabled());
    QTest::mouseClick(newNote, Qt::LeftButton);
    EXPECT_TRUE(screen.sent.empty());
}

TEST(TeamViews, TheTeamMenuOpensForItsPlaceAndSendsTheChosenEntry) {
    struct Row {
        const char* name;
        bool personal;
        TeamMenu::Place place;
        std::optional<int> choice;
        int presented;
        std::vector<QString> identifiers;
        std::vector<std::string> sent;
    };
    const Team shared = designTeam();
    const QString uuid = Accessibility::uuidText(shared.id);
    const std::vector<QString> both = {QStringLiteral("sidebarNewFolder.") + uuid,
                                       QStringLiteral("teamSettingsOpen.") + uuid};
    const std::string lower = Identifiers::lower(shared.id);
    const std::vector<Row> rows = {
        {"team settings", false, TeamMenu::Place::screen, 1, 1, both, {"teamSettingsTapped " + lower}},
        {"new folder", false, TeamMenu::Place::screen, 0, 1, both, {"createFolderTapped " + lower}},
        {"closed without a choice", false, TeamMenu::Place::screen, std::nullopt, 1, both, {"teamMenuDismissed"}},
        {"personal: only a new folder", true, TeamMenu::Place::screen, std::nullopt, 1,
         {QStringLiteral("sidebarNewFolder.") + uuid}, {"teamMenuDismissed"}},
        {"the sidebar's menu of the same team", false, TeamMenu::Place::sidebar, 0, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Team team = shared;
        team.isPersonal = row.personal;
        TeamScreen screen(team);
        screen.presenter->choice = row.choice;
        screen.sent.clear();
        screen.change([&](AppFeature::State& s) { s.teamMenuOpen = TeamMenu{team.id, row.place}; });
        EXPECT_EQ(screen.presenter->presented, row.presented);
        EXPECT_EQ(screen.presenter->identifiers, row.identifiers);
        EXPECT_EQ(screen.sentTexts(), row.sent);
    }
}

// The page draws again after a change of a root field its model reads, and not after one of another field.
TEST(TeamViews, TheTeamPageDrawsAgainOnlyWhenWhatItReadsChanges) {
    const Team team = designTeam();
    TeamScreen screen(team);
    feature::qt::ViewBinding* binding = nullptr;
    for (QObject* object : screen.view->findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        if (auto* found = dynamic_cast<feature::qt::ViewBinding*>(object)) binding = found;
    ASSERT_NE(binding, nullptr);
    struct Row {
        const char* name;
        std::function<void(AppFeature::State&)> change;
        std::size_t renders;
    };
    const QUuid meeting = screen.meetings[0];
    const std::vector<Row> rows = {
        {"the search query", [](AppFeature::State& s) { s.searchQuery = "budget"; }, 0},
        {"the sidebar's selection", [](AppFeature::State& s) { s.sidebarSelection = SidebarItem::home(); }, 0},
        {"a row's hover", [&](AppFeature::State& s) { s.hoveredMeetingID = meeting; }, 1},
        {"the team's people", [&](AppFeature::State& s) { s.peopleLoaded.insert(team.id); }, 1},
        {"the team's name",
         [&](AppFeature::State& s) {
             Team renamed = team;
             renamed.name = "Design Ops";
             s.teams.append(renamed);
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = binding->renders();
        screen.change(row.change);
        EXPECT_EQ(binding->renders() - before, row.renders);
    }
    EXPECT_EQ(screen.view->findChild<PageHeader*>()->titleLabel()->text(), QStringLiteral("Design Ops"));
}
