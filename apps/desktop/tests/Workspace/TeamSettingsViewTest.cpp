// The team settings page offscreen: the owner's and the member's layouts, what the state disables, the rows of
// the people section with their menus, and the copied link read back from the clipboard.
#include "Design/PasteboardClient.hpp"
#include "Meetings/Identifiers.hpp"
#include "Workspace/NameColorView.hpp"
#include "Design/PageHeader.hpp"
#include "Design/ThemeLabel.hpp"
#include "Workspace/TeamSettingsView.hpp"
#include "Workspace/TeamView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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

namespace {

struct TeamScreen {
    std::shared_ptr<AppFeature::State> state = std::make_shared<AppFeature::State>();
    std::vector<AppFeature::Action> sent;
    std::vector<TeamView::Store::Observer> observers;
    std::unique_ptr<TeamView> view;

    explicit TeamScreen(const Team& team) {
        for (int i = 0; i < 5; ++i) {
            Meeting m;
            m.id = QUuid::createUuid();
            m.teamID = i < 3 ? team.id : QUuid::createUuid();
            m.startedAt = feature::Date{1'797'500'400.0 - i * 3600};
            state->meetings.append(m);
        }
        state->folders = feature::IdentifiedArray<Folder>{
            Folder{*Identifiers::parse("dddddddd-0000-4000-8000-000000000001"), team.id, "Specs", 0x2E7D66},
            Folder{*Identifiers::parse("eeeeeeee-0000-4000-8000-000000000001"), QUuid::createUuid(), "Other", 0}};
        view = std::make_unique<TeamView>(
            TeamView::Store([s = state] { return s.get(); }, [this](AppFeature::Action a) { sent.push_back(a); },
                            [this](TeamView::Store::Observer o) {
                                observers.push_back(std::move(o));
                                return feature::Observation{};
                            }),
            team);
        view->resize(900, 700);
        view->show();
    }
    void change(const std::function<void(AppFeature::State&)>& edit) {
        const AppFeature::State before = *state;
        edit(*state);
        for (const auto& o : observers) o(&before, state.get());
    }
    QString eyebrow() const { return view->findChild<PageHeader*>()->eyebrowLabel()->text(); }
};

}  // namespace

TEST(TeamViews, TheTeamPageCountsItsPeopleOnceLoadedAndOpensAFolder) {
    Team team = page(Role::owner).team;
    TeamScreen screen(team);
    EXPECT_EQ(screen.eyebrow(), QStringLiteral("Team · 3 notes"));
    screen.change([&](AppFeature::State& s) { s.peopleLoaded.insert(team.id); });
    EXPECT_EQ(screen.eyebrow(), QStringLiteral("Team · 2 people · 3 notes"));
    EXPECT_EQ(screen.view->findChild<QWidget*>(QStringLiteral("teamFolderCard.EEEEEEEE-0000-4000-8000-000000000001")),
              nullptr);
    auto* card = screen.view->findChild<QAbstractButton*>(
        QStringLiteral("teamFolderCard.DDDDDDDD-0000-4000-8000-000000000001"));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(screen.sent.size(), 1u);
    const auto* selected = std::get_if<AppFeature::SidebarItemSelected>(&screen.sent[0]);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->item, SidebarItem::folder(*Identifiers::parse("dddddddd-0000-4000-8000-000000000001")));
    EXPECT_EQ(screen.view->findChild<QWidget*>("folderPeople")->accessibleName(), QStringLiteral("Ana Souza, Bia Lima"));

    Team personal = Team::personal(QUuid::createUuid());
    EXPECT_EQ(TeamView::countsLine(personal, 3, true), QStringLiteral("Personal · 3 notes"));
}
