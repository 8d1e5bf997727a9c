// The panel's views offscreen: controls found by their identifiers, clicked and typed into, and the panel
// actions they send; the hover rule; rows kept across renders.
#include "PanelFixture.hpp"
#include "ReducingRootStore.hpp"

#include "Design/AccessibilityID.hpp"
#include "MenuBar/PanelViews.hpp"
#include "Shared/Identifiers.hpp"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace panelfix;
using MB = MenuBarFeature;

namespace {

QString rowID(const QUuid& id) {
    return "menuBarRow." + Accessibility::uuidText(id);
}
QString circleID(const QUuid& id) {
    return "menuBarCircle." + Accessibility::uuidText(id);
}

struct Panel {
    RootBox box;
    int listPicks = 0;
    std::unique_ptr<MenuBarPanelView> view;

    explicit Panel(State state) {
        box.state = std::move(state);
        view = std::make_unique<MenuBarPanelView>(RootMenuBar::panel(box.store()), [this] { ++listPicks; }, environment());
        view->resize(view->sizeHint());
        view->show();
    }
    template <class T = QAbstractButton>
    T* find(const QString& id) const {
        return view->findChild<T*>(id);
    }
    void click(const QString& id) {
        auto* button = find(id);
        ASSERT_TRUE(button) << id.toStdString();
        button->click();
    }
    // The button that reads `text` (its own or its label's), for the controls that carry no identifier.
    QAbstractButton* reading(const QString& text) const {
        for (auto* button : view->findChildren<QAbstractButton*>()) {
            if (button->text() == text) return button;
            for (auto* label : button->findChildren<QLabel*>())
                if (label->text() == text) return button;
        }
        return nullptr;
    }
};

TEST(PanelViews, SignedOutShowsOnlyTheDateAndTheSignInPrompt) {
    State s;
    s.reminders = feature::IdentifiedArray<Reminder>({due(1, "hidden", DateComponents::ymd(2026, 12, 17))});
    Panel p(s);
    EXPECT_FALSE(p.find("menuBarAdd"));
    EXPECT_FALSE(p.find("menuBarOpenApp"));
    EXPECT_FALSE(p.find(rowID(rootfix::id(1))));
    EXPECT_FALSE(p.reading("1 suggestions to review"));
    QAbstractButton* signIn = p.reading("Sign in");
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(signIn->objectName().isEmpty()) << "the sign-in button carries no identifier";
    signIn->click();
    ASSERT_EQ(p.box.panelActions().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<MB::SignInTapped>(p.box.panelActions()[0]));
    EXPECT_EQ(p.view->objectName(), "menuBarPanel");
}

TEST(PanelViews, TheSuggestionsLineCountsAndOpensAndCarriesNoIdentifier) {
    State s = signedIn();
    Suggestion suggestion;
    suggestion.id = rootfix::id(70);
    s.suggestions = feature::IdentifiedArray<Suggestion>({suggestion});
    Panel p(s);
    QAbstractButton* line = p.reading("1 suggestions to review");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->objectName().isEmpty());
    line->click();
    ASSERT_EQ(p.box.panelActions().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<MB::SuggestionsTapped>(p.box.panelActions()[0]));
}

TEST(PanelViews, EveryControlSendsItsAction) {
    State s = signedIn();
    const Reminder r = due(1, "Send the invoice", DateComponents::ymd(2026, 12, 17), DateComponents::hm(11, 0));
    s.reminders = feature::IdentifiedArray<Reminder>({r});
    s.meetings = feature::IdentifiedArray<Meeting>({rootfix::meeting(40, 1, std::nullopt, now().seconds - 600)});
    Panel p(s);
    p.click("menuBarAdd");
    p.click("menuBarOpenApp");
    p.click(rowID(r.id));
    p.click(circleID(r.id));
    const auto sent = p.box.panelActions();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<MB::AddTapped>(sent[0]));
    EXPECT_TRUE(std::holds_alternative<MB::OpenAppTapped>(sent[1]));
    EXPECT_EQ(std::get<MB::RowTapped>(sent[2]).reminder, r.id);
    EXPECT_EQ(std::get<MB::CircleTapped>(sent[3]).reminder, r.id);
    // The list button calls the controller's menu and sends nothing itself.
    p.click("menuBarList.today");
    EXPECT_EQ(p.listPicks, 1);
    EXPECT_EQ(p.box.panelActions().size(), 4u);
    EXPECT_EQ(p.find("menuBarAdd")->accessibleName(), "New reminder");
    EXPECT_EQ(p.find("menuBarOpenApp")->toolTip(), "Open pelmoset");
}

TEST(PanelViews, TheListButtonFollowsTheChosenListAndItsCount) {
    State s = signedIn();
    const QUuid listID = rootfix::id(0xAB);
    s.lists = feature::IdentifiedArray<ReminderListModel>({ReminderListModel{listID, "Errands", ListColor::ouro, 1, 0}});
    Panel p(s);
    ASSERT_TRUE(p.find("menuBarList.today"));
    const auto count = p.find("menuBarList.today")->findChildren<QLabel*>();
    bool countShown = false;
    for (QLabel* l : count) countShown = countShown || (l->isVisible() && l->text() == "0");
    EXPECT_FALSE(countShown);
    p.box.change([&](State& st) { st.menuBar.list = ReminderList::userList(listID); });
    EXPECT_TRUE(p.find("menuBarList.list." + QString::fromStdString(Identifiers::lower(listID))));
}

TEST(PanelViews, TheComposerSendsEachEditAndReturnAndItsChips) {
    State s = signedIn();
    s.menuBar.composer = ReminderEdit::composing(rootfix::id(5), Team::placeholderID(), std::nullopt);
    Panel p(s);
    auto* field = p.find<QLineEdit>("menuBarComposer");
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "Go");
    QTest::keyClick(field, Qt::Key_Return);
    p.click("menuBarChip.1");  // Tomorrow
    const auto sent = p.box.panelActions();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(std::get<MB::ComposerTitleChanged>(sent[0]).title, "G");
    EXPECT_EQ(std::get<MB::ComposerTitleChanged>(sent[1]).title, "Go");
    EXPECT_TRUE(std::holds_alternative<MB::ComposerSubmitted>(sent[2]));
    EXPECT_EQ(std::get<MB::ComposerDueChanged>(sent[3]).date, DateComponents::ymd(2026, 12, 18));
    // The field shows the title as the store holds it.
    p.box.change([](State& st) { st.menuBar.composer->title = "Pay rent"; });
    EXPECT_EQ(field->text(), "Pay rent");
}

TEST(PanelViews, TheRecordingBlockSendsOpenAndStopToTheRecording) {
    State s = signedIn();
    s.recording = rootfix::recordingOf(rootfix::id(40));
    s.meetings = feature::IdentifiedArray<Meeting>({rootfix::meeting(40, 1)});
    Panel p(s);
    EXPECT_FALSE(p.find<QWidget>("menuBarMeetings"));
    p.click("menuBarOpen");
    p.click("menuBarStop");
    std::vector<RecordingFeature::Action> sent;
    for (const Action& a : p.box.sent)
        if (const auto* r = std::get_if<AppFeature::Recording>(&a))
            if (const auto* inner = std::get_if<RecordingFeature::Action>(&r->action)) sent.push_back(*inner);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RecordingFeature::OpenTapped>(sent[0]));
    EXPECT_TRUE(std::holds_alternative<RecordingFeature::StopTapped>(sent[1]));
    // The bar row stays: list button, new reminder, open.
    EXPECT_TRUE(p.find("menuBarList.today"));
    EXPECT_TRUE(p.find("menuBarAdd"));
}

// Open note and Stop have no pressed look of their own; the sign-in button dims while pressed.
TEST(PanelViews, OnlyTheSignInButtonChangesWhilePressed) {
    auto pressedDiffers = [](QAbstractButton* button) {
        const QImage up = button->grab().toImage();
        button->setDown(true);
        const QImage down = button->grab().toImage();
        button->setDown(false);
        return up != down;
    };
    State recording = signedIn();
    recording.recording = rootfix::recordingOf(rootfix::id(40));
    recording.meetings = feature::IdentifiedArray<Meeting>({rootfix::meeting(40, 1)});
    Panel withRecording(recording);
    for (const char* id : {"menuBarOpen", "menuBarStop"}) {
        auto* button = withRecording.find(id);
        ASSERT_TRUE(button) << id;
        EXPECT_FALSE(pressedDiffers(button)) << id;
    }
    Panel signedOut{State{}};
    QAbstractButton* signIn = signedOut.reading("Sign in");
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(pressedDiffers(signIn));
}

TEST(PanelViews, ALateLeaveNeverClearsTheNextHover) {
    State s = signedIn();
    const Reminder a = due(1, "a", DateComponents::ymd(2026, 12, 17));
    const Reminder b = due(2, "b", DateComponents::ymd(2026, 12, 17));
    s.reminders = feature::IdentifiedArray<Reminder>({a, b});
    Panel p(s);
    p.box.answer = [](State& st, const Action& action) {
        if (const auto* m = std::get_if<AppFeature::MenuBar>(&action))
            if (const auto* h = std::get_if<MB::HoverChanged>(&m->action)) st.menuBar.hovered = h->hover;
    };
    QWidget* rowA = p.find(rowID(a.id))->parentWidget();
    QWidget* rowB = p.find(rowID(b.id))->parentWidget();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rowA, &enter);
    QCoreApplication::sendEvent(rowB, &enter);
    QCoreApplication::sendEvent(rowA, &leave);  // late: B is hovered now
    EXPECT_EQ(p.box.state.menuBar.hovered, MenuBarHover::row(b.id));
    QCoreApplication::sendEvent(rowB, &leave);
    EXPECT_EQ(p.box.state.menuBar.hovered, std::nullopt);
    EXPECT_EQ(p.box.panelCount<MB::HoverChanged>(), 3);
}

// An empty list that gets its rows while the panel shows: the list is as tall as they are.
TEST(PanelViews, AListThatGetsItsRowsWhileShownIsAsTallAsThey) {
    State s = signedIn();
    s.reminders = feature::IdentifiedArray<Reminder>({due(1, "a", DateComponents::ymd(2026, 12, 18))});
    Panel p(s);
    ASSERT_TRUE(p.find<QLabel>("menuBarEmptyTitle"));
    p.box.change([](State& st) { st.menuBar.list = ReminderList::of(ReminderList::Kind::scheduled); });
    auto* list = p.find<QWidget>("menuBarReminders");
    QAbstractButton* row = p.find(rowID(rootfix::id(1)));
    ASSERT_TRUE(list && row);
    EXPECT_TRUE(row->isVisible());
    EXPECT_GE(list->height(), row->parentWidget()->sizeHint().height());
}

TEST(PanelViews, RowsAreKeptAcrossRenders) {
    State s = signedIn();
    const Reminder a = due(1, "a", DateComponents::ymd(2026, 12, 17));
    s.reminders = feature::IdentifiedArray<Reminder>({a});
    Panel p(s);
    QAbstractButton* before = p.find(rowID(a.id));
    ASSERT_TRUE(before);
    p.box.change([](State& st) {
        st.reminders.append(due(2, "b", DateComponents::ymd(2026, 12, 16)));
    });
    EXPECT_EQ(p.find(rowID(a.id)), before);
    EXPECT_TRUE(p.find(rowID(rootfix::id(2))));
    // Completing the last one leaves the empty text.
    p.box.change([&](State& st) { st.reminders = {}; });
    EXPECT_FALSE(p.find(rowID(a.id)));
    ASSERT_TRUE(p.find<QLabel>("menuBarEmptyTitle"));
    EXPECT_EQ(p.find<QLabel>("menuBarEmptyTitle")->text(), "All caught up for today");
}

// The server refuses the reminders' pull: the panel's empty list says they could not be loaded, never that
// all is done, on the root store and its reducer; a pull taken again brings the empty text back. Rows
// stored show as ever.
TEST(PanelViews, ARefusedRemindersPullIsToldInPlaceOfTheEmptyText) {
    State s = signedIn();
    s.session = client_core::Session{"session", "device"};
    viewfix::ReducingRootStore root(s, [](feature::DependencyValues& d) { d.now = [] { return now(); }; });
    MenuBarPanelView view(
        RootMenuBar::panel(root.store()), [] {}, environment());
    view.resize(view.sizeHint());
    view.show();
    auto emptyTitle = [&]() -> QString {
        auto* title = view.findChild<QLabel*>("menuBarEmptyTitle");
        return title && title->isVisibleTo(&view) ? title->text() : QString();
    };
    EXPECT_EQ(emptyTitle(), "All caught up for today");
    root.store().send(AppFeature::PullRefused{client_core::PulledList::Reminders, true});
    EXPECT_TRUE(QTest::qWaitFor([&] { return emptyTitle() == "Your reminders could not be loaded."; }, 3000))
        << emptyTitle().toStdString();
    root.change(
        [](State& st) { st.reminders.append(due(1, "Pay rent", DateComponents::ymd(2026, 12, 17))); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return emptyTitle().isEmpty(); }, 3000));
    root.change([](State& st) { st.reminders = {}; });
    root.store().send(AppFeature::PullRefused{client_core::PulledList::Reminders, false});
    EXPECT_TRUE(QTest::qWaitFor([&] { return emptyTitle() == "All caught up for today"; }, 3000))
        << emptyTitle().toStdString();
}

}  // namespace
