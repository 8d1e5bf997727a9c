// The sidebar offscreen: its entries, found by identifier, send their root actions; Ctrl+K selects Search;
// dropped reminders and lists (their JSON payloads) file and move; a bad payload sends nothing; the highlight
// hides while the recording covers the page; and the team menu runs its chosen item.
#include "ViewFixture.hpp"
#include "Design/AccessibilityID.hpp"
#include "Reminders/ReminderDrag.hpp"
#include "Shared/Identifiers.hpp"
#include "App/RootSidebar.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using namespace rootfix;
using viewfix::Root;
using State = AppFeature::State;

class ScriptedPresenter : public MenuPresenter {
  public:
    std::optional<int> choice;
    std::vector<QString> identifiers;
    std::optional<int> present(QWidget*, QPoint, const std::vector<TeamMenuItem>& items) override {
        identifiers.clear();
        for (const auto& item : items) identifiers.push_back(item.identifier);
        return choice;
    }
    void cancel() override {}
};

State workspace() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>({team(1, "Personal", Role::owner, true), team(2, "Acme", Role::owner)});
    s.folders = feature::IdentifiedArray<Folder>({folder(20, 2, "Design")});
    s.lists = feature::IdentifiedArray<ReminderListModel>(
        {{id(50), "Home", ListColor::verde, 0, 0}, {id(51), "Work", ListColor::ouro, 1, 0},
         {id(52), "Later", ListColor::barro, 2, 0}});
    Invitation invitation;
    invitation.id = id(60);
    invitation.team = team(3, "Gamma");
    invitation.inviterName = "Bo";
    s.invitations = feature::IdentifiedArray<Invitation>({invitation});
    return s;
}

QString key(unsigned n) {
    return Accessibility::uuidText(id(n));
}

QString listKey(unsigned n) {
    return QStringLiteral("sidebarReminders.list.") + QString::fromStdString(Identifiers::lower(id(n)));
}

struct Shown {
    Root root;
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    std::unique_ptr<SidebarView> view;
    explicit Shown(State state) {
        root.state = std::move(state);
        view = std::make_unique<SidebarView>(RootSidebar::sidebar(root.store()), presenter);
        view->resize(SidebarView::kWidth, 900);
        view->show();
        QCoreApplication::processEvents();
    }
    QAbstractButton* button(const QString& id) const {
        auto* found = qobject_cast<QAbstractButton*>(view->control(id));
        EXPECT_TRUE(found) << id.toStdString();
        return found;
    }
    void click(const QString& id) const {
        if (QAbstractButton* b = button(id)) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

TEST(SidebarViews, EntriesSendTheirActions) {
    Shown s(workspace());
    s.click(QStringLiteral("sidebarHome"));
    s.click(QStringLiteral("sidebarSearch"));
    s.click(QStringLiteral("sidebarTeam.") + key(2));
    s.click(QStringLiteral("sidebarFolder.") + key(20));
    s.click(QStringLiteral("sidebarReminders.today"));
    const auto selected = s.root.all<AppFeature::SidebarItemSelected>();
    ASSERT_EQ(selected.size(), 5u);
    EXPECT_EQ(selected[0].item, SidebarItem::home());
    EXPECT_EQ(selected[1].item, SidebarItem::search());
    EXPECT_EQ(selected[2].item, SidebarItem::team(id(2)));
    EXPECT_EQ(selected[3].item, SidebarItem::folder(id(20)));
    EXPECT_EQ(selected[4].item, SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today)));

    s.click(QStringLiteral("sidebarTeamToggle.") + key(2));
    ASSERT_EQ(s.root.all<AppFeature::TeamBlockToggled>().size(), 1u);
    EXPECT_EQ(s.root.all<AppFeature::TeamBlockToggled>()[0].team, id(2));
    s.click(QStringLiteral("sidebarInvitation.") + key(60));
    ASSERT_EQ(s.root.all<AppFeature::InvitationTapped>().size(), 1u);
    EXPECT_EQ(s.root.all<AppFeature::InvitationTapped>()[0].invitation, id(60));
    QTextDocument tip;
    tip.setHtml(s.button(QStringLiteral("sidebarInvitation.") + key(60))->toolTip());
    EXPECT_EQ(tip.toPlainText(), QStringLiteral("Bo invited you to the Gamma team"));
    s.click(QStringLiteral("sidebarCreateTeam"));
    s.click(QStringLiteral("sidebarNewReminder"));
    s.click(listKey(51));
    EXPECT_EQ(s.root.all<AppFeature::CreateTeamTapped>().size(), 1u);
    EXPECT_EQ(s.root.all<AppFeature::NewReminderTapped>().size(), 1u);
    const auto screen = s.root.all<AppFeature::RemindersScreen>();
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(std::get<RemindersFeature::ListTapped>(screen[0].action).listID, id(51));
    EXPECT_EQ(s.button(QStringLiteral("sidebarSearch")) ? static_cast<SidebarRow*>(s.button(QStringLiteral("sidebarSearch")))->content().trailing
                                                        : QString(),
              QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText));
}

TEST(SidebarViews, CtrlKSelectsSearchEachTime) {
    Shown s(workspace());
    s.view->activateWindow();
    QApplication::setActiveWindow(s.view.get());
    for (int i = 0; i < 2; ++i) QTest::keyClick(s.view.get(), Qt::Key_K, Qt::ControlModifier);
    const auto selected = s.root.all<AppFeature::SidebarItemSelected>();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[1].item, SidebarItem::search());
}

TEST(SidebarViews, CollapsedSectionsAndTeams) {
    State state = workspace();
    state.collapsedTeams = {id(2)};
    Shown s(state);
    EXPECT_FALSE(s.view->control(QStringLiteral("sidebarFolder.") + key(20)));
    s.root.change([](State& st) { st.collapsedSections = {SidebarSection::meetings, SidebarSection::reminders}; });
    EXPECT_FALSE(s.view->control(QStringLiteral("sidebarTeam.") + key(2)));
    EXPECT_FALSE(s.view->control(QStringLiteral("sidebarCreateTeam")));
    EXPECT_FALSE(s.view->control(QStringLiteral("sidebarReminders.today")));
    EXPECT_TRUE(s.view->control(QStringLiteral("sidebarNewReminder")));
}

// The section titles carry no identifier; each toggles its own section.
TEST(SidebarViews, SectionTitlesCarryNoIdentifierAndToggleTheirSection) {
    Shown s(workspace());
    const std::pair<QString, SidebarSection> sections[] = {
        {QStringLiteral("Reminders"), SidebarSection::reminders},
        {QStringLiteral("Meetings"), SidebarSection::meetings}};
    for (const auto& [title, section] : sections) {
        QAbstractButton* header = nullptr;
        for (auto* b : s.view->findChildren<QAbstractButton*>())
            if (b->accessibleName() == title) header = b;
        ASSERT_TRUE(header) << title.toStdString();
        EXPECT_TRUE(header->objectName().isEmpty()) << header->objectName().toStdString();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(6, header->height() / 2));
        const auto toggled = s.root.all<AppFeature::SidebarSectionToggled>();
        ASSERT_FALSE(toggled.empty());
        EXPECT_EQ(toggled.back().section, section);
    }
    EXPECT_EQ(s.root.all<AppFeature::SidebarSectionToggled>().size(), 2u);
}

// In a column too short for its rows the scroll bar takes its width from the rows, and every row, counts
// and "New list" and "Create team" among them, stays inside what the column shows.
TEST(SidebarViews, RowsStayInsideTheColumnWhileItScrolls) {
    State state = workspace();
    std::vector<ReminderListModel> lists;
    for (unsigned n = 0; n < 12; ++n)
        lists.push_back(
            {id(70 + n), "List " + std::to_string(n), ListColor::verde, static_cast<double>(n), 0});
    state.lists = feature::IdentifiedArray<ReminderListModel>(lists);
    Shown s(state);
    s.view->resize(SidebarView::kWidth, 420);
    QCoreApplication::processEvents();
    auto* area = s.view->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->verticalScrollBar()->isVisible()) << "the column does not scroll";
    const int shownWidth = area->viewport()->width();
    for (const QString& name : {QStringLiteral("sidebarNewList"), QStringLiteral("sidebarCreateTeam"),
                                QStringLiteral("sidebarReminders.all"), listKey(70),
                                QStringLiteral("sidebarInvitation.") + key(60)}) {
        QWidget* row = s.view->control(name);
        ASSERT_TRUE(row) << name.toStdString();
        EXPECT_LE(row->mapTo(area->viewport(), QPoint(row->width(), 0)).x(), shownWidth)
            << name.toStdString();
    }
}

TEST(SidebarViews, HighlightHidesWhileTheRecordingCoversThePage) {
    State state = workspace();
    state.sidebarSelection = SidebarItem::folder(id(20));
    Shown s(state);
    auto* row = static_cast<SidebarRow*>(s.button(QStringLiteral("sidebarFolder.") + key(20)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isSelected());
    s.root.change([](State& st) {
        st.recording = recordingOf(id(40));
        st.showsRecording = true;
    });
    EXPECT_EQ(s.view->control(QStringLiteral("sidebarFolder.") + key(20)), row);  // kept, only redrawn
    EXPECT_FALSE(row->isSelected());
    // Clicking still selects.
    s.click(QStringLiteral("sidebarFolder.") + key(20));
    EXPECT_EQ(s.root.all<AppFeature::SidebarItemSelected>().size(), 1u);
}

void drag(QWidget* target, QMimeData* mime, bool drop) {
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (drop) {
        QDropEvent dropped(QPointF(at), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
}

TEST(SidebarViews, DroppedRemindersAndListsFileAndMove) {
    Shown s(workspace());
    QWidget* work = s.view->control(listKey(51));
    ASSERT_TRUE(work);

    QMimeData reminder;
    ReminderDrag{id(70)}.writeTo(reminder);
    drag(work, &reminder, true);
    auto screen = s.root.all<AppFeature::RemindersScreen>();
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(std::get<RemindersFeature::DropTargeted>(screen[0].action).listID, id(51));
    EXPECT_EQ(std::get<RemindersFeature::ReminderDropped>(screen[1].action),
              (RemindersFeature::ReminderDropped{id(70), id(51)}));

    // Leaving clears the highlight only while it is still this row's.
    s.root.clear();
    s.root.change([](State& st) { st.remindersUI.dropTarget = id(50); });
    drag(work, &reminder, false);
    EXPECT_EQ(s.root.all<AppFeature::RemindersScreen>().size(), 1u);  // the enter alone
    s.root.clear();
    s.root.change([](State& st) { st.remindersUI.dropTarget = id(51); });
    drag(work, &reminder, false);
    screen = s.root.all<AppFeature::RemindersScreen>();
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(std::get<RemindersFeature::DropTargeted>(screen[1].action).listID, std::nullopt);

    struct Move {
        unsigned dragged, target;
        int from, to;
    };
    for (const Move& m : {Move{50, 52, 0, 3}, Move{52, 50, 2, 0}, Move{51, 51, 1, 1}}) {
        s.root.clear();
        QMimeData list;
        ListDrag{id(m.dragged)}.writeTo(list);
        drag(s.view->control(listKey(m.target)), &list, true);
        screen = s.root.all<AppFeature::RemindersScreen>();
        ASSERT_EQ(screen.size(), 1u);
        EXPECT_EQ(std::get<RemindersFeature::ListMoved>(screen[0].action), (RemindersFeature::ListMoved{{m.from}, m.to}));
    }

    // Any X11 client can drop these formats: a payload that is not exactly one UUID key is refused.
    for (const char* json : {R"({"reminderID": 5})", R"({"reminderID": "x"})",
                             R"({"reminderID": "00000000-0000-0000-0000-000000000070", "extra": 1})", "[]"}) {
        s.root.clear();
        QMimeData bad;
        bad.setData(QString::fromLatin1(ReminderDrag::contentType), QByteArray(json));
        QDropEvent dropped(QPointF(10, 10), Qt::MoveAction, &bad, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(work, &dropped);
        EXPECT_TRUE(s.root.all<AppFeature::RemindersScreen>().empty()) << json;
        EXPECT_FALSE(dropped.isAccepted()) << json;
    }
}

TEST(SidebarViews, ListAndFolderMenus) {
    Shown s(workspace());
    auto* work = static_cast<SidebarRow*>(s.button(listKey(51)));
    std::unique_ptr<QMenu> menu(work->makeMenu());
    ASSERT_EQ(menu->actions().size(), 4);
    menu->actions()[0]->trigger();
    menu->actions()[3]->trigger();
    const auto screen = s.root.all<AppFeature::RemindersScreen>();
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(std::get<RemindersFeature::EditListTapped>(screen[0].action).listID, id(51));
    EXPECT_EQ(std::get<RemindersFeature::DeleteListConfirmed>(screen[1].action).listID, id(51));

    auto* design = static_cast<SidebarRow*>(s.button(QStringLiteral("sidebarFolder.") + key(20)));
    std::unique_ptr<QMenu> folderMenu(design->makeMenu());
    ASSERT_EQ(folderMenu->actions().size(), 2);  // Ana owns Acme
    folderMenu->actions()[0]->trigger();
    EXPECT_EQ(s.root.all<AppFeature::FolderEditTapped>().size(), 1u);
}

TEST(SidebarViews, TeamMenuRunsTheChosenItem) {
    Shown s(workspace());
    s.click(QStringLiteral("sidebarTeamMenu.") + key(2));
    ASSERT_EQ(s.root.all<AppFeature::TeamMenuToggled>().size(), 1u);
    EXPECT_EQ(s.root.all<AppFeature::TeamMenuToggled>()[0].menu, (TeamMenu{id(2), TeamMenu::Place::sidebar}));

    s.presenter->choice = 1;
    s.root.change([](State& st) { st.teamMenuOpen = TeamMenu{id(2), TeamMenu::Place::sidebar}; });
    QCoreApplication::processEvents();
    EXPECT_EQ(s.presenter->identifiers,
              (std::vector<QString>{QStringLiteral("sidebarNewFolder.") + key(2), QStringLiteral("teamSettingsOpen.") + key(2)}));
    ASSERT_EQ(s.root.all<AppFeature::TeamSettingsTapped>().size(), 1u);
    EXPECT_EQ(s.root.all<AppFeature::TeamSettingsTapped>()[0].team, id(2));
    EXPECT_TRUE(s.root.all<AppFeature::TeamMenuDismissed>().empty());

    // Closed without a choice: dismissed.
    s.root.change([](State& st) { st.teamMenuOpen.reset(); });
    s.presenter->choice.reset();
    s.root.change([](State& st) { st.teamMenuOpen = TeamMenu{id(1), TeamMenu::Place::sidebar}; });
    QCoreApplication::processEvents();
    EXPECT_EQ(s.presenter->identifiers, (std::vector<QString>{QStringLiteral("sidebarNewFolder.") + key(1)}));
    EXPECT_EQ(s.root.all<AppFeature::TeamMenuDismissed>().size(), 1u);
}

}  // namespace
