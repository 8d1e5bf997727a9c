// The suggestions page: its count line, the meetings' day texts and places, and offscreen what its controls
// send, which cell each suggestion shows, and the scroll to the focused meeting.
#include "App/RootReminderPages.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/FocusRing.hpp"
#include "Design/Theme.hpp"
#include "Keyboard.hpp"
#include "PageFixtures.hpp"
#include "ReminderFixtures.hpp"
#include "Reminders/SuggestionEditorView.hpp"
#include "Reminders/SuggestionsPage.hpp"
#include "Shared/DueTexts.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using fixtures::at;
using fixtures::calendarIn;
using fixtures::uuid;
using Feature = RemindersFeature;

namespace {

const feature::Calendar kCalendar = calendarIn("Europe/Berlin", "en_GB");
const feature::Locale kLocale{"en_GB"};
const feature::Date kNow = at(kCalendar, 2026, 3, 11, 10, 0);  // a Wednesday

Meeting meeting(int id, std::string title, feature::Date startedAt, QUuid team = uuid(900),
                std::optional<QUuid> folder = std::nullopt) {
    Meeting m;
    m.id = uuid(id);
    m.title = std::move(title);
    m.startedAt = startedAt;
    m.teamID = team;
    m.folderID = folder;
    return m;
}

Suggestion suggestion(int id, std::string title, std::optional<QUuid> meetingID = std::nullopt) {
    Suggestion s;
    s.id = uuid(id);
    s.teamID = uuid(900);
    s.title = std::move(title);
    s.sourceMeetingID = meetingID;
    return s;
}

std::string upper(int n) {
    return Accessibility::uuidText(uuid(n)).toStdString();
}

TEST(Suggestions, countLineCountsEverySuggestionAndOnlyGroupsWithAMeeting) {
    const Meeting a = meeting(1, "Weekly sync", kNow);
    const Meeting b = meeting(2, "Planning", kNow);
    struct Case {
        std::vector<Suggestion> suggestions;
        std::string line;
    };
    const Case cases[] = {
        {{}, "0 suggestions"},
        {{suggestion(10, "x"), suggestion(11, "y")}, "2 suggestions"},
        {{suggestion(10, "x", uuid(1)), suggestion(11, "y", uuid(2)), suggestion(12, "z"),
          suggestion(13, "w", uuid(1))},
         "4 suggestions \u00B7 2 meetings"},
        {{suggestion(10, "x", uuid(99))}, "1 suggestions"},  // an unknown meeting counts as none
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuggestionsPage::countLine(c.suggestions.size(), suggestionGroups(c.suggestions, {a, b})),
                  c.line);
}

TEST(Suggestions, momentSaysNearDaysByNameAndOthersByWeekdayAndDate) {
    const feature::Date yesterday = at(kCalendar, 2026, 3, 10, 16, 0);
    const std::string time = DueTexts::format(yesterday, "jmm", kCalendar, kLocale);
    EXPECT_EQ(SuggestionsPage::moment(meeting(1, "x", yesterday), kNow, kCalendar, kLocale),
              "Yesterday, " + time);
    EXPECT_EQ(
        SuggestionsPage::moment(meeting(1, "x", at(kCalendar, 2026, 3, 11, 16, 0)), kNow, kCalendar, kLocale),
        "Today, " + time);
    const feature::Date later = kCalendar.addingDays(2, kNow);
    std::string weekday =
        DueTexts::format(yesterday, "EEE", kCalendar, kLocale, DueTexts::Context::standalone);
    if (!weekday.empty() && weekday.back() == '.') weekday.pop_back();
    EXPECT_EQ(SuggestionsPage::moment(meeting(1, "x", yesterday), later, kCalendar, kLocale),
              weekday + ", " + DueTexts::format(yesterday, "dMMM", kCalendar, kLocale) + ", " + time);

    // A weekday that ends in a full stop loses that one.
    const feature::Calendar german = calendarIn("Europe/Berlin", "de_DE");
    const feature::Locale de{"de_DE"};
    const std::string raw = DueTexts::format(yesterday, "EEE", german, de, DueTexts::Context::standalone);
    const std::string said = SuggestionsPage::moment(meeting(1, "x", yesterday), later, german, de);
    const std::string shown = raw.back() == '.' ? raw.substr(0, raw.size() - 1) : raw;
    EXPECT_EQ(said.substr(0, shown.size() + 2), shown + ", ");
}

TEST(Suggestions, placeIsTheTeamOrTheTeamWithItsFolder) {
    feature::IdentifiedArray<Team> teams;
    Team team;
    team.id = uuid(900);
    team.name = "Design";
    team.color = 0x2F3E9E;
    teams.append(team);
    feature::IdentifiedArray<Folder> folders;
    folders.append(Folder{uuid(800), uuid(900), "Clients", 0xC2553A});

    const auto plain = SuggestionsPage::place(meeting(1, "x", kNow), teams, folders);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "Design");
    EXPECT_FALSE(plain->color);
    EXPECT_EQ(plain->team, team);

    const auto filed = SuggestionsPage::place(meeting(1, "x", kNow, uuid(900), uuid(800)), teams, folders);
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->name, "Design \u00B7 Clients");
    EXPECT_EQ(filed->color, 0xC2553Au);
    EXPECT_FALSE(filed->team);

    const auto lostFolder =
        SuggestionsPage::place(meeting(1, "x", kNow, uuid(900), uuid(801)), teams, folders);
    ASSERT_TRUE(lostFolder);
    EXPECT_EQ(lostFolder->name, "Design");
    EXPECT_FALSE(SuggestionsPage::place(meeting(1, "x", kNow, uuid(901), uuid(800)), teams, folders));
}

struct Page {
    pagefix::RootStore root;
    std::unique_ptr<SuggestionsPage> page;

    Page() {
        root.now = [] { return kNow; };
        root.calendar = kCalendar;
        root.locale = kLocale;
        Team personal = Team::personal(uuid(900));
        root.state.teams = {};
        root.state.teams.append(personal);
    }
    SuggestionsPage& show(int height = 700) {
        page = std::make_unique<SuggestionsPage>(
            RootReminderPages::suggestionsPage(root.store()),
            SuggestionsPage::Environment{[] { return kNow; }, kCalendar, kLocale});
        page->resize(860, height);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }
    void click(const QString& id) {
        auto* found = pagefix::button(*page, id);
        ASSERT_TRUE(found) << id.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }
    QAbstractButton* named(QWidget* in, const QString& name) {
        for (auto* b : in->findChildren<QAbstractButton*>())
            if (b->accessibleName() == name || b->text() == name) return b;
        return nullptr;
    }
    bool shows(const QString& text) {
        for (auto* label : page->findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(page.get())) return true;
        return false;
    }
};

TEST(ReminderViews, suggestionsPageWithNothingSaysSoAndStillOffersNewReminder) {
    Page page;
    page.show();
    EXPECT_TRUE(page.shows(QStringLiteral("Nothing left to review.")));
    EXPECT_TRUE(page.shows(QStringLiteral("0 suggestions")));
    EXPECT_TRUE(page.shows(
        QStringLiteral("pelmoset reads each meeting when it ends and suggests what it heard as your task.")));
    page.click(QStringLiteral("remindersNew"));
    ASSERT_EQ(page.root.sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<AppFeature::NewReminderTapped>(page.root.sent[0]));

    // An offer alone: no empty line.
    page.root.change([](AppFeature::State& s) {
        s.listSuggestions.append(ListSuggestion{uuid(60), "Travel", ListColor::ouro, 3});
    });
    EXPECT_FALSE(page.shows(QStringLiteral("Nothing left to review.")));
}

TEST(ReminderViews, suggestionsPageShowsEachMeetingsCardWithItsDividers) {
    Page page;
    page.root.state.meetings.append(meeting(1, "Weekly sync", at(kCalendar, 2026, 3, 10, 16, 0)));
    page.root.state.suggestions.append(suggestion(10, "Send the deck", uuid(1)));
    page.root.state.suggestions.append(suggestion(11, "Book the room", uuid(1)));
    page.root.state.suggestions.append(suggestion(12, "Call Ana", uuid(1)));
    page.root.state.suggestions.append(suggestion(13, "Lone task"));
    page.root.state.lists.append(ReminderListModel{uuid(70), "Errands", ListColor::verde, 0, 0});
    Reminder stray;
    stray.id = uuid(20);
    stray.teamID = uuid(900);
    stray.title = "Buy stamps";
    page.root.state.reminders.append(stray);
    page.root.state.moveSuggestions.append(MoveSuggestion{uuid(80), uuid(20), uuid(70)});
    page.root.state.listSuggestions.append(ListSuggestion{uuid(60), "Travel", ListColor::ouro, 3});
    SuggestionsPage& shown = page.show(1400);
    EXPECT_TRUE(page.shows(QStringLiteral("4 suggestions \u00B7 1 meetings")));
    // Three tasks, two dividers; the lone task's group has none.
    auto* group =
        shown.findChild<QWidget*>(QStringLiteral("suggestionGroup.") + QString::fromStdString(upper(1)));
    ASSERT_TRUE(group);
    // The hairlines drawn in the gaps between a group's suggestions, counted down the middle of its column.
    auto dividers = [](QWidget* in) {
        auto* cells = in->findChild<QWidget*>(QStringLiteral("suggestionCells"));
        if (!cells) return -1;
        const QImage picture = cells->grab().toImage();
        const QRgb hairline = Theme::hairline.color().rgb();
        const int x = picture.width() / 2;
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            n += picture.pixel(x, y) == hairline && (y == 0 || picture.pixel(x, y - 1) != hairline);
        return n;
    };
    EXPECT_EQ(dividers(group), 2);
    auto* lone = shown.findChild<QWidget*>(QStringLiteral("suggestionGroup.none"));
    ASSERT_TRUE(lone);
    EXPECT_EQ(dividers(lone), 0);
    EXPECT_FALSE(
        pagefix::button(*lone, QStringLiteral("suggestionsAcceptAll.none")));  // one task: no "Accept all"
}

// Each control on a fresh page, since the page follows what it sent: the action it sends first.
TEST(ReminderViews, suggestionsPageControlsSendTheReviewActions) {
    const QString create =
        QStringLiteral("listSuggestionCard.") + uuid(60).toString(QUuid::WithoutBraces).toLower();
    struct Case {
        QString control;  // an object name, or the card whose "Create the list" is clicked; empty: Escape
        Feature::Action sent;
    };
    const Case cases[] = {
        {Accessibility::suggestionsAcceptAllIdentifier(uuid(1)),
         Feature::AcceptAllTapped{{uuid(10), uuid(11), uuid(12)}}},
        {Accessibility::suggestionsOpenNoteIdentifier(uuid(1)), Feature::OpenNoteTapped{uuid(1)}},
        {QStringLiteral("suggestionRow.") + QString::fromStdString(upper(11)),
         Feature::SuggestionTapped{uuid(11)}},
        {QStringLiteral("suggestionDismiss.") + QString::fromStdString(upper(12)),
         Feature::SuggestionDismissTapped{uuid(12)}},
        {QStringLiteral("suggestionAccept.") + QString::fromStdString(upper(13)),
         Feature::SuggestionAcceptTapped{uuid(13)}},
        {QStringLiteral("moveSuggestionKeep.") + Accessibility::uuidText(uuid(80)),
         Feature::KeepReminder{uuid(80)}},
        {create, Feature::AcceptListSuggestion{uuid(60)}},
        {QString(), Feature::SuggestionCancelTapped{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.toStdString());
        Page page;
        page.root.state.meetings.append(meeting(1, "Weekly sync", at(kCalendar, 2026, 3, 10, 16, 0)));
        page.root.state.suggestions.append(suggestion(10, "Send the deck", uuid(1)));
        page.root.state.suggestions.append(suggestion(11, "Book the room", uuid(1)));
        page.root.state.suggestions.append(suggestion(12, "Call Ana", uuid(1)));
        page.root.state.suggestions.append(suggestion(13, "Lone task"));
        page.root.state.lists.append(ReminderListModel{uuid(70), "Errands", ListColor::verde, 0, 0});
        Reminder stray;
        stray.id = uuid(20);
        stray.teamID = uuid(900);
        stray.title = "Buy stamps";
        page.root.state.reminders.append(stray);
        page.root.state.moveSuggestions.append(MoveSuggestion{uuid(80), uuid(20), uuid(70)});
        page.root.state.listSuggestions.append(ListSuggestion{uuid(60), "Travel", ListColor::ouro, 3});
        SuggestionsPage& shown = page.show(1400);
        page.root.sent.clear();
        if (c.control.isEmpty()) {
            QTest::keyClick(&shown, Qt::Key_Escape);
        } else if (c.control == create) {
            auto* offer = shown.findChild<QWidget*>(create);
            ASSERT_TRUE(offer);
            auto* button = page.named(offer, QStringLiteral("Create the list"));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            page.click(c.control);
        }
        ASSERT_FALSE(page.root.reminders().empty());
        EXPECT_EQ(page.root.reminders().front(), c.sent);
    }
}

// Tab from the control before the page (the sidebar's last) goes to the page's first control, which shows
// it: the page shows no selection of its own, so it is no stop for Tab.
TEST(ReminderViews, suggestionsPageIsNoTabStopOfItsOwn) {
    Page page;
    page.root.state.meetings.append(meeting(1, "Weekly sync", at(kCalendar, 2026, 3, 10, 16, 0)));
    page.root.state.suggestions.append(suggestion(10, "Send the deck", uuid(1)));
    SuggestionsPage& shown = page.show();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    layout->addWidget(&shown);
    window.resize(1100, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(clickInto(before));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    EXPECT_NE(now, &shown) << "the keyboard rests on the page, which shows nothing";
    EXPECT_NE(now, before) << "Tab went nowhere";
    EXPECT_TRUE(now && shown.isAncestorOf(now)) << "Tab left the page";
    EXPECT_TRUE(now && (FocusRing::rings(now) || FocusRing::marksItsOwnPlace(now)));
    shown.hide();
    shown.setParent(nullptr);
}

TEST(ReminderViews, suggestionsPageEditsInPlaceOnlyWithADraft) {
    Page page;
    page.root.state.suggestions.append(suggestion(10, "Send the deck"));
    page.root.state.remindersUI.editingSuggestion = uuid(10);
    SuggestionsPage& shown = page.show();
    const QString cell = QStringLiteral("suggestionRow.") + QString::fromStdString(upper(10));
    // The row's own button carries the cell's name too; a replaced row goes at the next turn.
    auto editor = [&]() -> SuggestionEditor* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : shown.findChildren<QWidget*>(cell))
            if (auto* e = dynamic_cast<SuggestionEditor*>(w)) return e;
        return nullptr;
    };
    EXPECT_FALSE(editor());  // no draft yet: still the row

    page.root.change([](AppFeature::State& s) {
        s.remindersUI.suggestionDraft = ReminderEdit::draft(*s.suggestions.find(uuid(10)));
    });
    ASSERT_TRUE(editor());
    auto* field =
        shown.findChild<QLineEdit*>(QStringLiteral("suggestionTitle.") + QString::fromStdString(upper(10)));
    ASSERT_TRUE(field);
    page.root.sent.clear();
    // The editor a draft opens has the keyboard in its title, the caret after the text.
    ASSERT_TRUE(waitForKeyboard(field));
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(page.root.reminders(),
              (std::vector<Feature::Action>{Feature::SuggestionTitleChanged{"Send the decks"},
                                            Feature::SuggestionAcceptTapped{uuid(10)}}));
}

// A suggestion edited as a person edits it: the row opens the editor; every keystroke in the title is
// reduced and drawn back while the field keeps the keyboard and its caret; the due chip opens the picker
// under its chip; Accept stores the typed title.
// Another suggestion is dismissed; a third opened and cancelled with Escape keeps its title.
TEST(ReminderViews, suggestionsPageEditorKeepsTheKeyboardWhileTyping) {
    Page page;
    page.root.state.suggestions.append(suggestion(10, "Send the deck"));
    page.root.state.suggestions.append(suggestion(11, "Book the room"));
    page.root.state.suggestions.append(suggestion(12, "Water the plants"));
    SuggestionsPage& shown = page.show(900);
    QApplication::setActiveWindow(&shown);
    page.click(QStringLiteral("suggestionRow.") + QString::fromStdString(upper(10)));
    page.root.settle();
    ASSERT_EQ(page.root.state.remindersUI.editingSuggestion, std::optional<QUuid>(uuid(10)));
    auto* title =
        shown.findChild<QLineEdit*>(QStringLiteral("suggestionTitle.") + QString::fromStdString(upper(10)));
    ASSERT_TRUE(title);
    // The opened editor has the keyboard in its title, the caret after the text. (The offscreen platform
    // drops the window's activation when a popup window is made; a desktop keeps it.)
    QApplication::setActiveWindow(&shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == title; }, 2000));
    EXPECT_EQ(title->cursorPosition(), title->text().size());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" today"));
    EXPECT_EQ(QApplication::focusWidget(), title);
    EXPECT_EQ(title->text(), QStringLiteral("Send the deck today"));
    EXPECT_EQ(title->cursorPosition(), title->text().size());
    ASSERT_TRUE(page.root.state.remindersUI.suggestionDraft);
    EXPECT_EQ(page.root.state.remindersUI.suggestionDraft->title, "Send the deck today");

    page.click(QStringLiteral("suggestionDue.") + QString::fromStdString(upper(10)));
    page.root.settle();
    ASSERT_TRUE(page.root.state.remindersUI.isDatePickerOpen);
    SuggestionEditor* editor = nullptr;
    for (QWidget* w :
         shown.findChildren<QWidget*>(QStringLiteral("suggestionRow.") + QString::fromStdString(upper(10))))
        if (auto* e = dynamic_cast<SuggestionEditor*>(w)) editor = e;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->popup()->isVisible(); }, 2000));
    auto* chip = editor->findChild<QAbstractButton*>(QStringLiteral("suggestionDue.") +
                                                     QString::fromStdString(upper(10)));
    ASSERT_TRUE(chip);
    const QPoint under = chip->mapToGlobal(QPoint(0, chip->height() + 4));
    EXPECT_EQ(editor->popup()->pos(), under);
    auto* time = editor->popup()->findChild<QLineEdit*>(QStringLiteral("reminderTime"));
    ASSERT_TRUE(time);
    // The picker closed again by the platform (a click outside): the flag follows.
    editor->popup()->hide();
    page.root.settle();
    EXPECT_FALSE(page.root.state.remindersUI.isDatePickerOpen);

    page.click(QStringLiteral("suggestionAccept.") + QString::fromStdString(upper(10)));
    page.root.settle();
    EXPECT_EQ(page.root.state.suggestions.find(uuid(10)), nullptr);
    ASSERT_FALSE(page.root.writes->empty());
    EXPECT_EQ(page.root.writes->back(), "accept Send the deck today");

    page.click(QStringLiteral("suggestionDismiss.") + QString::fromStdString(upper(11)));
    page.root.settle();
    EXPECT_EQ(page.root.state.suggestions.find(uuid(11)), nullptr);

    page.click(QStringLiteral("suggestionRow.") + QString::fromStdString(upper(12)));
    page.root.settle();
    auto* third =
        shown.findChild<QLineEdit*>(QStringLiteral("suggestionTitle.") + QString::fromStdString(upper(12)));
    ASSERT_TRUE(third);
    QApplication::setActiveWindow(&shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == third; }, 2000));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    page.root.settle();
    EXPECT_FALSE(page.root.state.remindersUI.editingSuggestion);
    ASSERT_TRUE(page.root.state.suggestions.find(uuid(12)));
    EXPECT_EQ(page.root.state.suggestions.find(uuid(12))->title, "Water the plants");
}

// A month step and a picked day leave the popup under its chip and keep the editor's other children.
TEST(ReminderViews, suggestionsPageDuePopupStaysUnderItsChip) {
    Page page;
    page.root.state.suggestions.append(suggestion(10, "Send the deck"));
    SuggestionsPage& shown = page.show(900);
    QApplication::setActiveWindow(&shown);
    const QString key = QString::fromStdString(upper(10));
    page.click(QStringLiteral("suggestionRow.") + key);
    page.root.settle();
    page.click(QStringLiteral("suggestionDue.") + key);
    page.root.settle();
    SuggestionEditor* editor = nullptr;
    for (QWidget* w : shown.findChildren<QWidget*>(QStringLiteral("suggestionRow.") + key))
        if (auto* e = dynamic_cast<SuggestionEditor*>(w)) editor = e;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->popup()->isVisible(); }, 2000));
    auto* chip = editor->findChild<QAbstractButton*>(QStringLiteral("suggestionDue.") + key);
    ASSERT_TRUE(chip);
    auto underTheChip = [&] { return chip->mapToGlobal(QPoint(0, chip->height() + 4)); };
    const QList<QToolButton*> pickers = editor->findChildren<QToolButton*>();
    EXPECT_EQ(editor->popup()->pos(), underTheChip());

    auto* next = editor->popup()->findChild<QAbstractButton*>(QStringLiteral("duePickerNextMonth"));
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton);
    page.root.settle();
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->popup()->isVisible());
    EXPECT_EQ(editor->popup()->pos(), underTheChip());
    EXPECT_EQ(editor->findChildren<QToolButton*>(), pickers) << "the team picker is kept, not rebuilt";

    auto* day = editor->popup()->findChild<QAbstractButton*>(QStringLiteral("duePickerDay.15"));
    ASSERT_TRUE(day);
    QTest::mouseClick(day, Qt::LeftButton);
    page.root.settle();
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.root.state.remindersUI.suggestionDraft);
    EXPECT_TRUE(page.root.state.remindersUI.suggestionDraft->dueDate);
    if (editor->popup()->isVisible()) {
        EXPECT_EQ(editor->popup()->pos(), underTheChip());
    }
}

TEST(ReminderViews, suggestionsPageScrollsToTheFocusedMeeting) {
    Page page;
    for (int i = 1; i <= 6; ++i) {
        page.root.state.meetings.append(
            meeting(i, "Meeting " + std::to_string(i), feature::Date{kNow.seconds - 3600.0 * i}));
        page.root.state.suggestions.append(suggestion(10 + i, "Task", uuid(i)));
        page.root.state.suggestions.append(suggestion(20 + i, "Other task", uuid(i)));
    }
    page.root.state.remindersUI.focusedMeeting = uuid(6);  // the oldest: the last group
    SuggestionsPage& shown = page.show(400);
    QCoreApplication::processEvents();
    QScrollArea* scroll = shown.scrollArea();
    auto* card = scroll->widget()->findChild<QWidget*>(QStringLiteral("suggestionGroup.") +
                                                       QString::fromStdString(upper(6)));
    ASSERT_TRUE(card);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    const int top = card->mapTo(scroll->widget(), QPoint(0, 0)).y();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), std::min(top, scroll->verticalScrollBar()->maximum()));

    // Cleared, or a meeting without a group: nothing moves.
    scroll->verticalScrollBar()->setValue(0);
    page.root.change([](AppFeature::State& s) { s.remindersUI.focusedMeeting = uuid(99); });
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    page.root.change([](AppFeature::State& s) { s.remindersUI.focusedMeeting.reset(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

}  // namespace

// The toast a dismissal leaves stays the same while the page renders again under it (the pointer coming onto
// it, a suggestion coming from the sync): its hover holds and its button is not made again.
TEST(ReminderViews, suggestionsPageKeepsItsToastAcrossRenders) {
    Page page;
    page.root.state.suggestions.append(suggestion(10, "Send the deck"));
    page.root.state.suggestions.append(suggestion(11, "Book the room"));
    SuggestionsPage& shown = page.show(900);
    page.click(QStringLiteral("suggestionDismiss.") + QString::fromStdString(upper(10)));
    page.root.settle();
    ASSERT_TRUE(page.root.state.remindersUI.toast);
    const auto shownToast = [&]() -> QWidget* {
        for (QWidget* w : shown.findChildren<QWidget*>(QStringLiteral("reminderToast")))
            if (w->isVisibleTo(&shown)) return w;
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownToast() != nullptr; }, 2000));
    const QPointer<QWidget> toast = shownToast();

    // The hover the page last told: a toast made again under the still pointer would tell it left.
    const auto lastHover = [&]() -> std::optional<bool> {
        std::optional<bool> hovering;
        for (const Feature::Action& a : page.root.reminders())
            if (const auto* h = std::get_if<Feature::ToastHovered>(&a)) hovering = h->hovering;
        return hovering;
    };
    QTest::mouseMove(toast, toast->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastHover() == std::optional<bool>(true); }, 2000));
    page.root.change([](AppFeature::State& s) { s.suggestions.append(suggestion(12, "Water the plants")); });
    page.root.settle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(toast);
    EXPECT_EQ(shownToast(), toast.data());
    EXPECT_EQ(lastHover(), std::optional<bool>(true));
}
