// The team settings page offscreen: the owner's and the member's layouts, what the state disables, the rows of
// the people section with their menus, the copied link read back from the clipboard; and the team page: its
// counts line, folder cards, meetings, new-note button and team menu.
#include "Design/AccessibilityID.hpp"
#include "Design/PageHeader.hpp"
#include "Design/PasteboardClient.hpp"
#include "Design/PlainText.hpp"
#include "Design/ThemeLabel.hpp"
#include "Shared/Identifiers.hpp"
#include "Workspace/TeamMenuAnchor.hpp"
#include "Workspace/TeamView.hpp"
#include "Workspace/NameColorView.hpp"
#include "Workspace/TeamSettingsView.hpp"

#include "MarkingTranslator.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include "Rules.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

using Feature = TeamSettingsFeature;
using State = Feature::State;
using PeopleCall = Feature::PeopleCall;

const QUuid kMe = *Identifiers::parse("bbbbbbbb-0000-4000-8000-000000000001");
const QUuid kBia = *Identifiers::parse("cccccccc-0000-4000-8000-000000000001");

State page(Role role) {
    Team t;
    t.id = *Identifiers::parse("aaaaaaaa-0000-4000-8000-000000000001");
    t.name = "Design";
    t.color = 0x2F3E9E;
    t.myRole = role;
    t.members = {Member{kMe, "Ana Souza", "ana@example.com", role, 0xC2553A, true},
                 Member{kBia, "Bia Lima", "bia@example.com", Role::owner, 0x2E7D66, false}};
    t.pending = {PendingInvite{"inv-1", "dan@example.com", feature::Date{1'797'500'400}}};
    State s(t, client_core::Session{"s", "d"}, 3);
    s.link = client_core::TeamLink{true, "https://pelmoset.test/join/abc"};
    return s;
}

struct Shown {
    std::shared_ptr<State> state;
    std::vector<Feature::Action> sent;
    std::vector<TeamSettingsView::Store::Observer> observers;
    std::unique_ptr<TeamSettingsView> view;

    explicit Shown(State start) : state(std::make_shared<State>(std::move(start))) {
        view = std::make_unique<TeamSettingsView>(
            TeamSettingsView::Store([s = state] { return s.get(); }, [this](Feature::Action a) { sent.push_back(a); },
                                    [this](TeamSettingsView::Store::Observer o) {
                                        observers.push_back(std::move(o));
                                        return feature::Observation{};
                                    }),
            feature::Calendar(), feature::Locale{"en_US"});
        view->resize(1100, 900);
        view->show();
    }
    void change(const std::function<void(State&)>& edit) {
        const State before = *state;
        edit(*state);
        for (const auto& o : observers) o(&before, state.get());
    }
    QWidget* find(const QString& id) const { return view->findChild<QWidget*>(id); }
    bool visible(const QString& id) const {
        QWidget* w = find(id);
        return w && w->isVisible();
    }
    QStringList texts(const QString& id) const {
        QStringList out;
        if (QWidget* w = find(id))
            for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    QStringList allTexts() const {
        QStringList out;
        for (QLabel* l : view->findChildren<QLabel*>())
            if (l->isVisible()) out << l->text();
        return out;
    }
    // The entries of a row's menu, by text.
    QStringList entries(const QString& id) const {
        QStringList out;
        auto* button = qobject_cast<QToolButton*>(find(id));
        if (button && button->menu())
            for (QAction* a : button->menu()->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    void trigger(const QString& menuID, const QString& entry) {
        auto* button = qobject_cast<QToolButton*>(find(menuID));
        ASSERT_NE(button, nullptr) << menuID.toStdString();
        for (QAction* a : button->menu()->actions())
            if (a->text() == entry) a->trigger();
    }
};

QString roleMenu(const QUuid& id) {
    return QStringLiteral("teamSettingsRole.") + QString::fromStdString(Identifiers::upper(id));
}

}  // namespace

TEST(TeamViews, TheOwnerLayoutAndWhatItSends) {
    Shown shown(page(Role::owner));
    ASSERT_FALSE(shown.sent.empty());
    EXPECT_TRUE(std::holds_alternative<Feature::Task>(shown.sent.front()));
    shown.sent.clear();
    for (const char* id : {"teamSettingsName", "teamSettingsLinkToggle", "teamSettingsLink", "teamSettingsLinkCopy",
                           "teamSettingsLinkRotate", "teamSettingsLeave", "teamSettingsDelete",
                           "teamSettingsInviteField", "teamSettingsInvite", "teamSettingsPendingRow.inv-1"}) {
        EXPECT_TRUE(shown.visible(id)) << id;
    }
    EXPECT_FALSE(shown.visible("teamSettingsDeleteConfirm"));
    EXPECT_TRUE(shown.allTexts().contains(QStringLiteral("2 people · 3 folders")));
    EXPECT_FALSE(shown.find("teamSettingsInvite")->isEnabled());  // nothing typed
    EXPECT_TRUE(shown.allTexts().contains(QStringLiteral("Ana Souza (you)")));
    // The own row offers the roles without removal; another's adds it after a divider.
    EXPECT_EQ(shown.entries(roleMenu(kMe)), (QStringList{"Owner", "Member"}));
    EXPECT_EQ(shown.entries(roleMenu(kBia)), (QStringList{"Owner", "Member", "-", "Remove from team"}));
    EXPECT_TRUE(shown.texts("teamSettingsPendingRow.inv-1").contains(QStringLiteral("Pending · until Dec 17, 2026")));

    shown.trigger(roleMenu(kBia), "Member");
    shown.trigger(roleMenu(kBia), "Remove from team");
    shown.trigger(QStringLiteral("teamSettingsPendingMenu.inv-1"), "Resend");
    shown.trigger(QStringLiteral("teamSettingsPendingMenu.inv-1"), "Cancel invitation");
    QTest::mouseClick(static_cast<QAbstractButton*>(shown.find("teamSettingsLinkToggle")), Qt::LeftButton);
    QTest::mouseClick(static_cast<QAbstractButton*>(shown.find("teamSettingsLinkRotate")), Qt::LeftButton);
    QTest::mouseClick(static_cast<QAbstractButton*>(shown.find("teamSettingsLeave")), Qt::LeftButton);
    QTest::mouseClick(static_cast<QAbstractButton*>(shown.find("teamSettingsDelete")), Qt::LeftButton);
    auto* field = static_cast<QLineEdit*>(shown.find("teamSettingsInviteField"));
    field->setFocus();
    QTest::keyClicks(field, "e");
    QTest::keyClick(field, Qt::Key_Return);
    const std::vector<Feature::Action> expected = {
        Feature::RoleChanged{kBia, Role::member}, Feature::RemoveTapped{kBia}, Feature::ResendTapped{"inv-1"},
        Feature::CancelInviteTapped{"inv-1"},     Feature::LinkToggled{false}, Feature::RotateLinkTapped{},
        Feature::LeaveTapped{},                   Feature::DeleteTapped{},
        Feature::Binding{Feature::Binding::SetInviteEmails{"e"}}, Feature::InviteTapped{},
    };
    EXPECT_EQ(shown.sent, expected);

    // Calls in flight disable their own controls only.
    shown.change([](State& s) {
        s.isWorking = true;
        s.isConfirmingDelete = true;
        s.inviteEmails = "  ";
        s.peopleCalls = {PeopleCall::link(), PeopleCall::member(kBia), PeopleCall::invitation("inv-1")};
        s.error = "That didn't work. Try again.";
        s.leaveBlocked = true;
        s.peopleError = "The team needs at least one owner.";
    });
    EXPECT_FALSE(shown.find("teamSettingsLinkToggle")->isEnabled());
    EXPECT_FALSE(shown.find("teamSettingsLinkRotate")->isEnabled());
    EXPECT_FALSE(shown.find("teamSettingsLeave")->isEnabled());
    EXPECT_FALSE(shown.find(roleMenu(kBia))->isEnabled());
    EXPECT_TRUE(shown.find(roleMenu(kMe))->isEnabled());
    EXPECT_FALSE(shown.find("teamSettingsPendingMenu.inv-1")->isEnabled());
    EXPECT_FALSE(shown.find("teamSettingsInvite")->isEnabled());  // spaces only
    EXPECT_TRUE(shown.find("teamSettingsName")->isEnabled());
    EXPECT_TRUE(shown.visible("teamSettingsDeleteConfirm"));
    EXPECT_FALSE(shown.find("teamSettingsDeleteConfirm")->isEnabled());
    EXPECT_FALSE(shown.visible("teamSettingsDelete"));
    EXPECT_TRUE(shown.visible("teamSettingsError"));
    EXPECT_TRUE(shown.visible("teamSettingsLeaveBlocked"));
    EXPECT_TRUE(shown.visible("teamSettingsPeopleError"));
    // The link switched off hides its rows.
    shown.change([](State& s) { s.link->enabled = false; });
    EXPECT_FALSE(shown.visible("teamSettingsLink"));
    EXPECT_FALSE(shown.visible("teamSettingsLinkCopy"));
}

TEST(TeamViews, TheMemberLayout) {
    Shown shown(page(Role::member));
    EXPECT_FALSE(shown.find("teamSettingsName")->isEnabled());
    for (const char* id : {"teamSettingsLinkToggle", "teamSettingsLink", "teamSettingsDelete",
                           "teamSettingsInviteField", "teamSettingsInvite", "teamSettingsPendingRow.inv-1"}) {
        EXPECT_FALSE(shown.visible(id)) << id;
    }
    EXPECT_TRUE(shown.visible("teamSettingsLeave"));
    EXPECT_FALSE(shown.view->findChild<SwatchPicker*>()->isVisible());
    const QStringList texts = shown.allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Only the owner changes the name and color.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Only the owner invites and changes roles.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Owner")));
    EXPECT_EQ(shown.find(roleMenu(kBia)), nullptr);
}

TEST(TeamViews, TheCopiedLinkIsOnTheClipboard) {
    Shown shown(page(Role::owner));
    shown.sent.clear();
    QTest::mouseClick(static_cast<QAbstractButton*>(shown.find("teamSettingsLinkCopy")), Qt::LeftButton);
    ASSERT_EQ(shown.sent, std::vector<Feature::Action>{Feature::CopyLinkTapped{}});
    // What the feature's effect then does with the live pasteboard.
    PasteboardClient::liveValue().copy(QString::fromStdString(shown.state->link->url));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://pelmoset.test/join/abc"));
}

TEST(TeamViews, TheSettingsPageTakesItsTextsFromTheApplicationsTables) {
    const MarkingTranslator marks;
    Shown shown(page(Role::owner));
    EXPECT_EQ(static_cast<QAbstractButton*>(shown.find("teamSettingsInvite"))->text(), MarkingTranslator::marked("Invite"));
    EXPECT_EQ(static_cast<QLineEdit*>(shown.find("teamSettingsName"))->placeholderText(),
              MarkingTranslator::marked("Team name"));
}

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
            else
                return "another action";
        },
        action);
}

// Five meetings, the first three in the team and an hour apart, the oldest first; a folder of the team and
// one of another team.
struct TeamScreen {
    std::shared_ptr<AppFeature::State> state = std::make_shared<AppFeature::State>();
    std::vector<AppFeature::Action> sent;
    std::vector<TeamView::Store::Observer> observers;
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
        view = std::make_unique<TeamView>(
            TeamView::Store([s = state] { return s.get(); }, [this](AppFeature::Action a) { sent.push_back(a); },
                            [this](TeamView::Store::Observer o) {
                                observers.push_back(std::move(o));
                                return feature::Observation{};
                            }),
            team, MeetingSections::Environment{[] { return kNow; }, feature::Calendar(options), feature::Locale{"en_US"}},
            presenter);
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
    Team team = page(Role::owner).team;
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
    TeamScreen screen(page(Role::owner).team);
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
    Team team = page(Role::owner).team;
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
    Team team = page(Role::owner).team;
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
    const Team shared = page(Role::owner).team;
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

// At the window's smallest size the page fits its column: nothing sticks out to the right, so there is no
// sideways scrolling and the invite button stays in view; long names and addresses are cut short instead.
TEST(TeamViews, ThePageFitsTheSmallestWindow) {
    State start = page(Role::owner);
    start.team.members[1].name = "Bia Lima de Albuquerque Cavalcanti Vasconcelos";
    start.team.members[1].email = "bia.lima.de.albuquerque.cavalcanti@a-very-long-company-name.example.com";
    start.team.pending[0].email = "dan.from.the.other.department.with.a.long.address@example.com";
    Shown shown(start);
    const int width = 860 - 232;  // the smallest window less the sidebar
    shown.view->resize(width, 560);
    QCoreApplication::processEvents();
    QStringList outside;
    for (QWidget* w : shown.view->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow()) continue;
        const QRect at(w->mapTo(shown.view.get(), QPoint(0, 0)), w->size());
        if (at.right() >= width)
            outside << (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName()) +
                           QStringLiteral(" right ") + QString::number(at.right()) + QStringLiteral(" min ") +
                           QString::number(w->minimumSizeHint().width());
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("; ")).toStdString();
    QWidget* invite = shown.find(QStringLiteral("teamSettingsInvite"));
    ASSERT_NE(invite, nullptr);
    EXPECT_LE(invite->mapTo(shown.view.get(), QPoint(invite->width(), 0)).x(), width);
    // The cut address keeps its whole text, which its tool tip shows.
    const QString email = QString::fromStdString(start.team.members[1].email);
    ThemeLabel* cut = nullptr;
    for (auto* label : shown.view->findChildren<ThemeLabel*>())
        if (label->text() == email) cut = label;
    ASSERT_NE(cut, nullptr);
    EXPECT_LT(cut->width(), cut->fontMetrics().horizontalAdvance(email));
    cut->grab();
    EXPECT_EQ(cut->toolTip(), PlainText::toolTip(email));
    // A name of ordinary length is read whole: with no room beside the team's column for it, the people go
    // below that column.
    const QString name = QString::fromStdString(start.team.members[0].name);
    ThemeLabel* whole = nullptr;
    for (auto* label : shown.view->findChildren<ThemeLabel*>())
        if (label->text().startsWith(name)) whole = label;
    ASSERT_NE(whole, nullptr) << name.toStdString();
    EXPECT_GE(whole->width(), whole->fontMetrics().horizontalAdvance(whole->text())) << "the name is cut";
    QWidget* field = shown.find(QStringLiteral("teamSettingsName"));
    ASSERT_NE(field, nullptr);
    EXPECT_GT(whole->mapTo(shown.view.get(), QPoint(0, 0)).y(),
              field->mapTo(shown.view.get(), QPoint(0, 0)).y());
}

// The member and invitation lists are ruled by hairlines in the theme's colour, light and dark.
TEST(TeamViews, SeparatorsAreThemedHairlines) {
    Shown shown(page(Role::owner));
    QCoreApplication::processEvents();
    // Under the header, after each of the two members and after the invitation.
    EXPECT_GE(rules::expectThemedRules(shown.view.get()), 4);
}
