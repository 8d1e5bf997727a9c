// The home, folder and search pages offscreen: controls found by their identifiers send the root actions,
// rows are kept between renders, the chip's click stays its own, and the search field keeps its cursor.
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/PageHeader.hpp"
#include "Design/ThemeLabel.hpp"
#include "App/RootHomePages.hpp"
#include "Home/HomeParts.hpp"
#include "Meetings/MeetingSections.hpp"
#include "Shared/Identifiers.hpp"
#include "ViewFixture.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace rootfix;
using viewfix::Root;
using State = AppFeature::State;

const feature::Date kNow{1'796'000'000 + 120};

PageEnvironment environment() {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    return {[] { return kNow; }, feature::Calendar(options), feature::Locale{"en_US"}};
}

State signedIn() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>(
        {team(1, "Personal", Role::owner, true), team(2, "Acme", Role::owner), team(3, "Beta")});
    s.folders = feature::IdentifiedArray<Folder>({folder(20, 2, "Design")});
    Meeting a = meeting(30, 2, 20, 1'796'000'000);
    Meeting b = meeting(31, 3, std::nullopt, 1'795'990'000);
    b.recordedBy = Meeting::Recorder{id(8), "Bo Lee", 0x2E7D66};
    s.meetings = feature::IdentifiedArray<Meeting>({a, b});
    Suggestion suggestion;
    suggestion.id = id(40);
    suggestion.sourceMeetingID = id(30);
    s.suggestions = feature::IdentifiedArray<Suggestion>({suggestion});
    return s;
}

template <class W = QWidget>
W* byID(QWidget* in, const QString& identifier) {
    return in->findChild<W*>(identifier);
}

QString rowID(unsigned n) {
    return QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(id(n));
}

void enter(QWidget* w) {
    QEnterEvent event(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &event);
}

void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

QAction* action(QMenu* menu, const QString& name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

TEST(HomeViews, MeetingRowsOpenHoverDeleteAndReview) {
    Root root;
    root.state = signedIn();
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(860, 700);
    view.show();

    auto* mine = byID<MeetingRow>(&view, rowID(30));
    auto* theirs = byID<MeetingRow>(&view, rowID(31));
    ASSERT_TRUE(mine && theirs);
    QTest::mouseClick(mine, Qt::LeftButton, {}, QPoint(60, 20));
    ASSERT_EQ(root.all<AppFeature::MeetingTapped>().size(), 1u);
    EXPECT_EQ(root.all<AppFeature::MeetingTapped>()[0].meeting, id(30));

    // The chip is its own button: it reviews the suggestions and opens nothing.
    root.clear();
    ASSERT_TRUE(mine->chip()->isVisibleTo(mine));
    EXPECT_EQ(mine->chip()->objectName(), QStringLiteral("homeSuggestionsChip"));
    QTest::mouseClick(mine->chip(), Qt::LeftButton, {}, mine->chip()->rect().center());
    ASSERT_EQ(root.all<AppFeature::ReviewSuggestions>().size(), 1u);
    EXPECT_EQ(root.all<AppFeature::ReviewSuggestions>()[0].meeting, id(30));
    EXPECT_TRUE(root.all<AppFeature::MeetingTapped>().empty());
    EXPECT_FALSE(theirs->chip()->isVisibleTo(theirs));

    root.clear();
    enter(mine);
    leave(mine);
    ASSERT_EQ(root.all<AppFeature::MeetingHovered>().size(), 1u);
    ASSERT_EQ(root.all<AppFeature::MeetingHoverEnded>().size(), 1u);
    EXPECT_EQ(root.all<AppFeature::MeetingHoverEnded>()[0].meeting, id(30));

    // The highlight is the root's; the row widget is the same one after the change.
    root.change([](State& s) { s.hoveredMeetingID = id(30); });
    EXPECT_EQ(byID<MeetingRow>(&view, rowID(30)), mine);
    EXPECT_TRUE(mine->inputs().isHovered);
    EXPECT_FALSE(theirs->inputs().isHovered);

    root.clear();
    std::unique_ptr<QMenu> menu(mine->makeMenu());
    ASSERT_TRUE(action(menu.get(), QStringLiteral("homeMeetingDelete")));
    action(menu.get(), QStringLiteral("homeMeetingDelete"))->trigger();
    action(menu.get(), QStringLiteral("homeMeetingOpen"))->trigger();
    ASSERT_EQ(root.all<AppFeature::MeetingDeleteTapped>().size(), 1u);
    EXPECT_EQ(root.all<AppFeature::MeetingDeleteTapped>()[0].meeting, id(30));
    EXPECT_EQ(root.all<AppFeature::MeetingTapped>().size(), 1u);
    // Bo recorded the other one in a team Ana does not own: no deletion offered.
    std::unique_ptr<QMenu> other(theirs->makeMenu());
    EXPECT_FALSE(action(other.get(), QStringLiteral("homeMeetingDelete")));
    EXPECT_EQ(other->actions().size(), 1);
}

// A long list: rows are made near the viewport only, in the list's order under their day headings, and
// follow the scrolling; a row keeps its widget when a meeting comes in above it and moves down one place;
// a meeting taken away takes its row.
TEST(HomeViews, LongListMakesTheRowsNearTheViewport) {
    constexpr int kMeetings = 600;  // a meeting every two hours: 50 days
    Root root;
    root.state = signedIn();
    std::vector<Meeting> meetings;
    for (int i = 0; i < kMeetings; ++i)
        meetings.push_back(meeting(static_cast<unsigned>(1000 + i), 2, 20, kNow.seconds - 60 - i * 7200.0));
    root.state.meetings = feature::IdentifiedArray<Meeting>(meetings);
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(860, 700);
    view.show();
    // The column passes the list's height up a level per turn of the event loop.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    MeetingSections* sections = view.sections();
    const std::vector<MeetingRow*> made = sections->madeRows();
    ASSERT_FALSE(made.empty());
    EXPECT_LT(made.size(), 60u);
    // Top to bottom in the list's order, newest first, from the first meeting on.
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->inputs().meeting.id, id(static_cast<unsigned>(1000 + i))) << i;
    const auto headings = [&] {
        std::vector<QString> texts;
        for (auto* label : sections->findChildren<ThemeLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisibleTo(sections)) texts.push_back(label->text());
        return texts;
    };
    const std::vector<QString> shown = headings();
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("Latest notes \u00B7 Today")),
              shown.end());
    // Each day's heading stands above its first row, and the rows of one day follow each other.
    for (std::size_t i = 1; i < made.size(); ++i) {
        const int gap = made[i]->y() - made[i - 1]->geometry().bottom() - 1;
        const bool sameDay = environment().calendar.isSameDay(made[i]->inputs().meeting.startedAt,
                                                              made[i - 1]->inputs().meeting.startedAt);
        if (sameDay)
            EXPECT_EQ(gap, 2) << i;
        else
            EXPECT_GT(gap, 32) << i;  // the gap between days and the heading
    }

    // Scrolled to the end: the last meetings are made, the first ones are gone.
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QPointer<MeetingRow> first = sections->row(id(1000));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(sections->row(id(1000 + kMeetings - 1)));
    EXPECT_EQ(sections->row(id(1000 + kMeetings - 1))->geometry(),
              *sections->rowGeometry(id(1000 + kMeetings - 1)));
    EXPECT_FALSE(sections->row(id(1000)));
    EXPECT_LT(sections->madeRows().size(), 60u);

    // Back at the top: a new meeting above keeps the rows below as they were, one place further down.
    scroll->verticalScrollBar()->setValue(0);
    MeetingRow* second = sections->row(id(1000));
    ASSERT_TRUE(second);
    const int top = second->y();
    root.change([](State& s) { s.meetings.insert(0, meeting(999, 2, 20, kNow.seconds - 30)); });
    EXPECT_EQ(sections->row(id(1000)), second);
    EXPECT_EQ(second->y(), top + 44 + 2);
    ASSERT_TRUE(sections->row(id(999)));
    EXPECT_EQ(sections->row(id(999))->y(), top);
    root.change([](State& s) { s.hoveredMeetingID = id(1000); });
    EXPECT_EQ(sections->row(id(1000)), second);
    EXPECT_TRUE(second->inputs().isHovered);
    QPointer<MeetingRow> gone = sections->row(id(999));
    root.change([](State& s) { s.meetings.remove(id(999)); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(second->y(), top);
}

TEST(HomeViews, HeaderCardsChipsAndNewNote) {
    Root root;
    root.state = signedIn();
    ReminderListModel plans{id(50), "Plans", ListColor::verde, 1, 0};
    root.state.lists = feature::IdentifiedArray<ReminderListModel>({plans});
    root.state.listSuggestions = feature::IdentifiedArray<ListSuggestion>({{id(51), "Hiring", ListColor::ouro, 2}});
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(860, 700);
    view.show();

    EXPECT_EQ(view.header()->titleLabel()->text(), QStringLiteral("Good evening, Ana"));
    EXPECT_EQ(view.header()->eyebrowLabel()->text(), QStringLiteral("Monday, November 30"));

    auto* today = byID<QAbstractButton>(&view, QStringLiteral("homeReminderCard.today"));
    ASSERT_TRUE(today);
    QTest::mouseClick(today, Qt::LeftButton, {}, QPoint(40, 40));
    auto* suggestions = byID<QAbstractButton>(&view, QStringLiteral("homeReminderCard.suggestions"));
    ASSERT_TRUE(suggestions);
    auto* chip = byID<HomeListButton>(&view, QStringLiteral("homeReminderCard.list.") +
                                                 QString::fromStdString(Identifiers::lower(id(50))));
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(10, 10));
    const auto taps = root.all<AppFeature::HomeCardTapped>();
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].list, ReminderList::of(ReminderList::Kind::today));
    EXPECT_EQ(taps[1].list, ReminderList::userList(id(50)));

    root.clear();
    enter(chip);
    leave(chip);
    const auto hovers = root.all<AppFeature::RemindersScreen>();
    ASSERT_EQ(hovers.size(), 2u);
    EXPECT_EQ(std::get<RemindersFeature::HoverChanged>(hovers[0].action),
              (RemindersFeature::HoverChanged{ReminderHover::homeList(id(50)), true}));
    EXPECT_EQ(std::get<RemindersFeature::HoverChanged>(hovers[1].action),
              (RemindersFeature::HoverChanged{ReminderHover::homeList(id(50)), false}));
    root.change([](State& s) { s.remindersUI.hovered = ReminderHover::homeList(id(50)); });
    EXPECT_TRUE(chip->isHovered());

    root.clear();
    auto* newNote = byID<QAbstractButton>(&view, QStringLiteral("homeNewNote"));
    ASSERT_TRUE(newNote);
    QTest::mouseClick(newNote, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(root.all<AppFeature::NewNoteTapped>().size(), 1u);
    root.change([](State& s) { s.signIn = SignInFeature::State(std::nullopt); });
    EXPECT_FALSE(newNote->isEnabled());

    // The menu: the personal team alone, Acme as a submenu of its folder, a divider and "No folder, only you".
    std::unique_ptr<QMenu> menu(static_cast<NewNoteButton*>(newNote)->makeMenu());
    QMenu* acme = nullptr;
    QAction* personal = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->menu()) acme = a->menu();
        if (a->text() == QStringLiteral("Personal")) personal = a;
    }
    ASSERT_TRUE(acme && personal);
    ASSERT_EQ(acme->actions().size(), 3);
    EXPECT_TRUE(acme->actions()[1]->isSeparator());
    root.clear();
    personal->trigger();
    acme->actions()[0]->trigger();
    acme->actions()[2]->trigger();
    const auto started = root.all<AppFeature::NewNoteStarted>();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].place, (NotePlace{id(1), std::nullopt}));
    EXPECT_EQ(started[1].place, (NotePlace{id(2), id(20)}));
    EXPECT_EQ(started[2].place, (NotePlace{id(2), std::nullopt}));
}

// With meetings and open reminders: 28 points under the pending block, and the meeting list ends the page,
// with nothing under it once scrolled to the end.
TEST(HomeViews, ThePendingBlockHas28PointsBelowItAndTheListEndsThePage) {
    Root root;
    root.state = signedIn();
    Meeting more[12];
    for (unsigned i = 0; i < 12; ++i) {
        more[i] = meeting(60 + i, 1, std::nullopt, 1'795'900'000 - 3600.0 * i);
        root.state.meetings.append(more[i]);
    }
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(860, 500);
    view.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QWidget* pending = byID(&view, QStringLiteral("pendingReminders"));
    MeetingSections* sections = view.sections();
    ASSERT_TRUE(pending && sections);
    ASSERT_TRUE(pending->isVisible());
    int pendingEnd = 0;
    for (QWidget* part : pending->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (part->isVisible())
            pendingEnd =
                std::max(pendingEnd, part->mapTo(pending->parentWidget(), QPoint(0, part->height())).y());
    EXPECT_EQ(sections->geometry().top() - pendingEnd, 28);

    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QWidget* content = scroll->widget();
    ASSERT_GT(content->height(), scroll->viewport()->height()) << "the page scrolls";
    const int listBottom = sections->mapTo(content, QPoint(0, sections->height())).y();
    EXPECT_EQ(content->height(), listBottom);
}

TEST(HomeViews, EmptyHomeAndBanners) {
    Root root;
    root.state.account = account(person(9, "  "), {});
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.show();
    EXPECT_TRUE(byID(&view, QStringLiteral("emptyHome"))->isVisibleTo(&view));
    EXPECT_FALSE(byID(&view, QStringLiteral("pendingReminders"))->isVisibleTo(&view));
    EXPECT_EQ(view.header()->titleLabel()->text(), QStringLiteral("Good evening"));

    root.change([](State& s) {
        s.accountStatus = AppFeature::AccountStatus::sessionEnded;
        s.updates.readyVersion = QStringLiteral("2.1");
    });
    auto* signIn = byID<QAbstractButton>(&view, QStringLiteral("sessionBannerSignIn"));
    auto* restart = byID<QAbstractButton>(&view, QStringLiteral("updateRestart"));
    ASSERT_TRUE(signIn && restart);
    signIn->click();
    restart->click();
    EXPECT_EQ(root.all<AppFeature::BannerSignInTapped>().size(), 1u);
    ASSERT_EQ(root.all<AppFeature::Updates>().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<UpdatesFeature::RestartTapped>(root.all<AppFeature::Updates>()[0].action));
}

TEST(HomeViews, FolderPageListsItsNotesAndActions) {
    Root root;
    root.state = signedIn();
    root.state.folders = feature::IdentifiedArray<Folder>({folder(20, 2, "Design"), folder(21, 2, "Empty")});
    FolderView page(RootHomePages::folderPage(root.store(), id(20)), environment());
    page.show();
    auto* row = byID<MeetingRow>(&page, rowID(30));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->place()->isVisibleTo(row));  // no place labels on a folder page
    EXPECT_FALSE(row->chip()->isVisibleTo(row));
    QMenu* actions = page.actionsMenu();
    ASSERT_EQ(actions->actions().size(), 2);
    actions->actions()[1]->trigger();
    ASSERT_EQ(root.all<AppFeature::FolderDeleteTapped>().size(), 1u);
    EXPECT_EQ(root.all<AppFeature::FolderDeleteTapped>()[0].folder, id(20));

    root.change([](State& s) { s.teams.modify(id(2), [](Team& t) { t.myRole = Role::member; }); });
    EXPECT_EQ(page.actionsMenu()->actions().size(), 1);

    FolderView empty(RootHomePages::folderPage(root.store(), id(21)), environment());
    empty.show();
    EXPECT_FALSE(empty.sections()->isVisibleTo(&empty));
    EXPECT_TRUE(byID<QWidget>(&empty, QStringLiteral("folderPeople")));
}

// A row is a button, whose labels would take the button's text colour: the start time is drawn in the
// secondary text colour of each appearance, like the section heading above it.
TEST(HomeViews, FolderRowTimesAreInTheSecondaryTextColour) {
    const std::shared_ptr<void> lift(nullptr, [](void*) { Appearance::setOverride(std::nullopt); });
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        Appearance::setOverride(scheme);
        Root root;
        root.state = signedIn();
        FolderView page(RootHomePages::folderPage(root.store(), id(20)), environment());
        page.resize(860, 560);
        page.show();
        auto* row = byID<MeetingRow>(&page, rowID(30));
        ASSERT_TRUE(row);
        ThemeLabel* time = nullptr;
        for (auto* label : row->findChildren<ThemeLabel*>())
            if (label->text().contains(QLatin1Char(':'))) time = label;
        ASSERT_TRUE(time);
        time->grab();  // the label takes its colour as it paints
        EXPECT_EQ(time->palette().color(time->foregroundRole()), Theme::inkSecondary.resolve(scheme))
            << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

TEST(HomeViews, SearchFieldSendsEveryEditAndKeepsItsCursor) {
    Root root;
    root.state = signedIn();
    SearchView page(RootHomePages::searchPage(root.store()), environment());
    page.show();
    auto* field = byID<QLineEdit>(&page, QStringLiteral("searchField"));
    ASSERT_EQ(field, page.field());
    QTest::keyClicks(field, QStringLiteral("Me"));
    const auto edits = root.all<AppFeature::SearchQueryChanged>();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].query, "M");
    EXPECT_EQ(edits[1].query, "Me");

    field->setCursorPosition(1);
    root.change([](State& s) { s.searchQuery = "Me"; });
    EXPECT_EQ(field->cursorPosition(), 1);
    ASSERT_TRUE(page.sections()->isVisibleTo(&page));
    auto* row = byID<MeetingRow>(&page, rowID(30));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->place()->label().text, "Design");  // the folder alone, not its team
    EXPECT_FALSE(row->chip()->isVisibleTo(row));

    root.change([](State& s) { s.searchQuery = "nowhere"; });
    EXPECT_FALSE(page.sections()->isVisibleTo(&page));
    EXPECT_EQ(field->text(), QStringLiteral("nowhere"));
    root.change([](State& s) { s.searchQuery = "   "; });
    EXPECT_EQ(field->text(), QStringLiteral("   "));
    EXPECT_FALSE(page.sections()->isVisibleTo(&page));
}

}  // namespace
