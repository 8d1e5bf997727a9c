// The team settings page offscreen: the owner's and the member's layouts, what the state disables, the rows of
// the people section with their menus, the copied link read back from the clipboard.
#include "Base/ZoneNotice.hpp"
#include "Design/PasteboardClient.hpp"
#include "Design/PlainText.hpp"
#include "Design/ThemeLabel.hpp"
#include "Shared/Identifiers.hpp"
#include "Workspace/NameColorView.hpp"
#include "Workspace/TeamSettingsView.hpp"

#include "Keyboard.hpp"
#include "MarkingTranslator.hpp"
#include "ZoneEnvironment.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include "Rules.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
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

    explicit Shown(State start, feature::Calendar calendar = feature::Calendar())
        : state(std::make_shared<State>(std::move(start))) {
        view = std::make_unique<TeamSettingsView>(
            TeamSettingsView::Store([s = state] { return s.get(); },
                                    [this](Feature::Action a) { sent.push_back(a); },
                                    [this](TeamSettingsView::Store::Observer o) {
                                        observers.push_back(std::move(o));
                                        return feature::Observation{};
                                    }),
            std::move(calendar), feature::Locale{"en_US"});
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
    ASSERT_TRUE(clickInto(field));
    QTest::keyClicks(QApplication::focusWidget(), "e");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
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

// The system's zone moves while the page is open with the keyboard on an invitation's menu: the invitation's
// day is read in the new zone, and the keyboard stays on that menu (the rows are not made again).
TEST(TeamViews, AZoneChangeReadsTheInvitationsDayAgainAndKeepsTheKeyboard) {
    ZoneEnvironment zone;
    zone.set("Pacific/Auckland");
    feature::Calendar::refreshCurrentZone();
    State start = page(Role::owner);
    // 23:40 UTC on 17 December: the 18th in Auckland, still the 17th in Los Angeles.
    start.team.pending[0].expiresAt = feature::Date{1'797'550'800};
    Shown shown(std::move(start), feature::Calendar::current());
    const QString row = QStringLiteral("teamSettingsPendingRow.inv-1");
    EXPECT_TRUE(shown.texts(row).contains(QStringLiteral("Pending · until Dec 18, 2026")))
        << shown.texts(row).join(u'|').toStdString();

    // The person clicks into the invite field and tabs on to the invitation's menu.
    ASSERT_TRUE(clickInto(shown.find(QStringLiteral("teamSettingsInviteField"))));
    const QString menu = QStringLiteral("teamSettingsPendingMenu.inv-1");
    for (int i = 0;
         i < 30 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != menu; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->objectName() == menu);

    zone.set("America/Los_Angeles");
    ASSERT_TRUE(feature::Calendar::refreshCurrentZone());
    ZoneNotice::announce();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown.texts(row).contains(QStringLiteral("Pending · until Dec 17, 2026")); }, 3000))
        << shown.texts(row).join(u'|').toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), focused);
}

// A render for another part of the page (the folder count, the typed addresses) leaves the people rows as
// they are, with the keyboard on a row's menu; a change of the people makes them again with what changed.
TEST(TeamViews, ARenderForAnotherPartKeepsThePeopleRowsAndTheKeyboard) {
    Shown shown(page(Role::owner));
    ASSERT_TRUE(clickInto(shown.find(QStringLiteral("teamSettingsInviteField"))));
    const QString menu = roleMenu(kBia);
    for (int i = 0;
         i < 30 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != menu; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->objectName() == menu);

    shown.change([](State& s) { s.folderCount = 7; });
    shown.change([](State& s) { s.inviteEmails = "eve@example.com"; });
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_TRUE(shown.allTexts().contains(QStringLiteral("2 people · 7 folders")))
        << shown.allTexts().join(u'|').toStdString();

    shown.change([](State& s) { s.team.members[1].role = Role::member; });
    QCoreApplication::processEvents();
    auto* changed = qobject_cast<QToolButton*>(shown.find(menu));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->text(), QStringLiteral("Member"));
}

// The row with the keyboard goes (the invitation is cancelled from its menu): the keyboard stays among the
// people, on the row before it, and never lands in a field far from where the person looks.
TEST(TeamViews, TheKeyboardOnARowThatGoesStaysAmongThePeople) {
    Shown shown(page(Role::owner));
    ASSERT_TRUE(clickInto(shown.find(QStringLiteral("teamSettingsInviteField"))));
    const QString menu = QStringLiteral("teamSettingsPendingMenu.inv-1");
    for (int i = 0;
         i < 30 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != menu; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == menu);

    // The person opens the menu and picks "Cancel invitation" (the menu runs its own loop while open); the
    // invitation goes.
    QTimer::singleShot(200, [] {
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
            if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, key);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(shown.sent.empty());
    EXPECT_TRUE(std::holds_alternative<Feature::CancelInviteTapped>(shown.sent.back()));
    shown.change([](State& s) { s.team.pending.clear(); });
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), roleMenu(kBia));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("word"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(shown.find(QStringLiteral("teamSettingsName")))->text(),
              QStringLiteral("Design"));
}
