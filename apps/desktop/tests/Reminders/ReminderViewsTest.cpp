#include "Design/AccessibilityID.hpp"
#include "Design/ReminderMarks.hpp"
#include "Keyboard.hpp"
#include "ReminderFixtures.hpp"
#include "Reminders/DuePickerAdapters.hpp"
#include "Reminders/ReminderComposer.hpp"
#include "Reminders/ReminderPickers.hpp"
#include "Reminders/ReminderRows.hpp"
#include "Reminders/ReminderToastView.hpp"
#include "Reminders/SuggestionCardsView.hpp"
#include "Reminders/SuggestionEditorView.hpp"
#include "Reminders/SuggestionRowsView.hpp"
#include "Shared/Identifiers.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>
#include <vector>

using fixtures::at;
using fixtures::calendarIn;
using Pick = DuePicker::Pick;

namespace {

struct Picker {
    feature::Calendar calendar = calendarIn("Europe/Berlin", "en_GB");
    feature::Date now = at(calendar, 2026, 3, 11, 10, 0);  // Wednesday
    std::vector<Pick> picks;
    DuePickerView view;

    explicit Picker(DuePickerView::Inputs inputs)
        : view(std::move(inputs), [this](Pick p) { picks.push_back(std::move(p)); },
               {calendar, feature::Locale{"en_GB"}, [this] { return now; }}) {}

    QAbstractButton* button(const QString& id) { return view.findChild<QAbstractButton*>(id); }
    void click(const QString& id) {
        auto* found = button(id);
        ASSERT_TRUE(found) << id.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }
};

DateComponents month(int year, int m) {
    return {year, m, std::nullopt, std::nullopt, std::nullopt};
}

TEST(ReminderViews, duePickerSendsDaysPresetsMonthStepsAndRemoval) {
    Picker picker({DateComponents::ymd(2026, 3, 12), DateComponents::hm(9, 0), month(2026, 3), "9:00"});
    picker.view.show();
    picker.click(QStringLiteral("duePickerDay.20"));
    picker.click(QStringLiteral("duePickerShortcut.nextWeek"));
    picker.click(QStringLiteral("duePickerPreset.15"));
    picker.click(QStringLiteral("duePickerNextMonth"));
    picker.click(QStringLiteral("duePickerPreviousMonth"));
    picker.click(QStringLiteral("duePickerRemoveDate"));
    const std::vector<Pick> expected{
        {Pick::Day{DateComponents::ymd(2026, 3, 20)}},
        {Pick::Day{DateComponents::ymd(2026, 3, 16)}},
        {Pick::TimePreset{DateComponents::hm(15, 0)}},
        {Pick::MonthStepped{1}},
        {Pick::MonthStepped{-1}},
        {Pick::Day{std::nullopt}},
    };
    EXPECT_EQ(picker.picks, expected);

    auto* field = picker.view.findChild<QLineEdit*>(QStringLiteral("reminderTime"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("9:00"));
    picker.picks.clear();
    field->setFocus();  // focus not under test: the time field's own keys
    QTest::keyClick(field, Qt::Key_0);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(picker.picks, (std::vector<Pick>{{Pick::TimeTyped{"9:000"}}, {Pick::TimeSubmitted{}}}));
}

// A redraw while the person has selected the time to type over it: an unchanged picker is left alone, a
// changed one (another month shown) keeps the field, its keyboard and its selection, so the next digit
// replaces the text.
TEST(ReminderViews, duePickerRedrawsKeepTheTimeFieldsSelection) {
    const DuePickerView::Inputs inputs{DateComponents::ymd(2026, 3, 12), DateComponents::hm(10, 45),
                                       month(2026, 3), "1045"};
    Picker picker(inputs);
    picker.view.show();
    picker.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker.view));
    auto* field = picker.view.findChild<QLineEdit*>(QStringLiteral("reminderTime"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(clickInto(field));
    field->selectAll();
    QWidget* day = picker.button(QStringLiteral("duePickerDay.20"));

    picker.view.render(inputs);
    EXPECT_EQ(picker.button(QStringLiteral("duePickerDay.20")), day) << "an unchanged picker was rebuilt";
    EXPECT_EQ(field->selectedText(), QStringLiteral("1045"));

    DuePickerView::Inputs nextMonth = inputs;
    nextMonth.shownMonth = month(2026, 4);
    picker.view.render(nextMonth);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QStringLiteral("1045"));
    // A selection made backwards stays backwards: Shift+Left goes on shrinking it from the start.
    field->setSelection(4, -3);
    picker.view.render(inputs);
    EXPECT_EQ(field->selectedText(), QStringLiteral("045"));
    EXPECT_EQ(field->cursorPosition(), 1);

    field->selectAll();
    picker.picks.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    EXPECT_EQ(picker.picks, (std::vector<Pick>{{Pick::TimeTyped{"9"}}}));
}

TEST(ReminderViews, duePickerPastDaysAreClosedExceptTheDueDay) {
    Picker picker({DateComponents::ymd(2026, 3, 2), std::nullopt, month(2026, 3), ""});
    EXPECT_FALSE(picker.button(QStringLiteral("duePickerDay.5"))->isEnabled());
    EXPECT_TRUE(picker.button(QStringLiteral("duePickerDay.2"))->isEnabled());
    EXPECT_TRUE(picker.button(QStringLiteral("duePickerDay.11"))->isEnabled());  // today
    picker.click(QStringLiteral("duePickerDay.5"));
    EXPECT_TRUE(picker.picks.empty());
}

TEST(ReminderViews, duePickerWithoutADayOffersNoRemovalAndShowsTheCurrentMonth) {
    Picker picker({std::nullopt, std::nullopt, std::nullopt, ""});
    EXPECT_FALSE(picker.button(QStringLiteral("duePickerRemoveDate")));
    // The current month, March 2026, not a fixed January: yesterday's cell is closed.
    EXPECT_TRUE(picker.button(QStringLiteral("duePickerDay.31")));
    EXPECT_FALSE(picker.button(QStringLiteral("duePickerDay.10"))->isEnabled());
    EXPECT_FALSE(picker.button(QStringLiteral("duePickerPreset.9"))->isEnabled());

    // A store-bound picker turns picks into the reminders feature's actions.
    EXPECT_EQ(duePickerAction({Pick::Day{std::nullopt}}),
              RemindersFeature::Action(RemindersFeature::DueDateChanged{std::nullopt}));
    EXPECT_EQ(duePickerAction({Pick::MonthStepped{1}}),
              RemindersFeature::Action(RemindersFeature::PickerMonthStepped{1}));
    EXPECT_EQ(duePickerAction({Pick::TimeSubmitted{}}),
              RemindersFeature::Action(RemindersFeature::TimeSubmitted{}));
}

}  // namespace

namespace {

TEST(ReminderViews, toastReportsTheButtonAndTheHover) {
    int acted = 0;
    std::vector<bool> hovers;
    ReminderToastView toast(
        {"Reminder deleted", "Undo"}, [&] { ++acted; }, [&](bool h) { hovers.push_back(h); });
    EXPECT_EQ(toast.objectName(), QStringLiteral("reminderToast"));
    auto* action = toast.findChild<QAbstractButton*>(QStringLiteral("reminderToastAction"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->accessibleName(), QStringLiteral("Undo"));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(acted, 1);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&toast, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&toast, &leave);
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
}

}  // namespace

namespace {

struct Row {
    std::vector<std::string> events;
    ReminderRow::Inputs inputs;
    std::unique_ptr<ReminderRow> view;

    Row() {
        inputs.reminder.id = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0fabcdef12"));
        inputs.reminder.title = "Pay rent";
        inputs.due = "Tomorrow";
    }
    void make() {
        view = std::make_unique<ReminderRow>(
            inputs,
            [this](bool circle, bool inside) {
                events.push_back(std::string(circle ? "circle" : "row") + (inside ? " in" : " out"));
            },
            [this] { events.push_back("complete"); }, [this] { events.push_back("open"); });
        view->resize(400, 80);
        view->show();
    }
    QString uuid() const { return Accessibility::uuidText(inputs.reminder.id); }
};

TEST(ReminderViews, rowOpensCompletesAndReportsHover) {
    Row row;
    row.make();
    EXPECT_EQ(row.uuid(), QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0FABCDEF12"));
    auto* body = row.view->findChild<QAbstractButton*>(QStringLiteral("reminderRow.") + row.uuid());
    auto* circle = row.view->findChild<QAbstractButton*>(QStringLiteral("reminderCircle.") + row.uuid());
    ASSERT_TRUE(body && circle);
    EXPECT_EQ(circle->accessibleName(), QStringLiteral("Complete"));
    QTest::mouseClick(body, Qt::LeftButton);
    QTest::mouseClick(circle, Qt::LeftButton, {}, QPoint(9, 9));

    // The pointer enters the row, then the circle inside it, and leaves both.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row.view.get(), &enter);
    QCoreApplication::sendEvent(circle, &enter);
    QCoreApplication::sendEvent(circle, &leave);
    QCoreApplication::sendEvent(row.view.get(), &leave);
    EXPECT_EQ(row.events,
              (std::vector<std::string>{"open", "complete", "row in", "circle in", "circle out", "row out"}));
}

TEST(ReminderViews, movedRowQuietsItsCircleAndDropsTheChips) {
    Row row;
    row.inputs.isCircleHovered = true;
    row.inputs.moved =
        MovedLabel{"Moved to Errands", "See in Errands ›", [&] { row.events.push_back("go"); }};
    row.make();
    auto* circle = row.view->findChild<ReminderCircle*>();
    ASSERT_TRUE(circle);
    EXPECT_FALSE(circle->isHovered());
    auto* link = row.view->findChild<QAbstractButton*>(QStringLiteral("reminderMovedLink"));
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(row.events, (std::vector<std::string>{"go"}));
    for (auto* label : row.view->findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("Tomorrow"));
}

TEST(ReminderViews, doneRowReopensAndNewRowStarts) {
    Reminder reminder;
    reminder.id = fixtures::uuid(5);
    reminder.title = "Call the bank";
    std::vector<std::string> events;
    DoneReminderRow done(reminder, "Completed yesterday, 18:05", [&] { events.push_back("reopen"); });
    done.resize(400, 60);
    done.show();
    EXPECT_EQ(done.objectName(), QStringLiteral("reminderRow.") + Accessibility::uuidText(reminder.id));
    auto* circle = done.findChild<QAbstractButton*>(QStringLiteral("reminderCircle.") +
                                                    Accessibility::uuidText(reminder.id));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->accessibleName(), QStringLiteral("Reopen"));
    QTest::mouseClick(circle, Qt::LeftButton, {}, QPoint(9, 9));

    NewReminderRow fresh([&] { events.push_back("new"); });
    fresh.resize(400, 38);
    QTest::mouseClick(&fresh, Qt::LeftButton, {}, QPoint(380, 19));  // anywhere across the width
    EXPECT_EQ(events, (std::vector<std::string>{"reopen", "new"}));
}

}  // namespace

namespace {

Team team(int n, const char* name) {
    Team t;
    t.id = fixtures::uuid(n);
    t.name = name;
    return t;
}

struct Composer {
    std::vector<std::string> events;
    std::unique_ptr<ReminderComposer> view;

    explicit Composer(std::optional<std::string> due, bool open = false) {
        ReminderComposer::Inputs inputs{std::move(due),
                                        team(1, "Personal"),
                                        {team(2, "Zeta"), team(1, "Personal"), team(3, "Alpha")},
                                        open};
        view = std::make_unique<ReminderComposer>(
            inputs, new QLineEdit, new QLabel(QStringLiteral("picker")),
            ReminderComposer::Actions{[this](bool o) { events.push_back(o ? "open" : "close"); },
                                      [this] { events.push_back("remove"); },
                                      [this](QUuid id) {
                                          events.push_back(
                                              "team " + Accessibility::uuidText(id).right(2).toStdString());
                                      }});
        view->resize(480, 90);
        view->show();
    }
    QAbstractButton* button(const char* id) {
        return view->findChild<QAbstractButton*>(QString::fromLatin1(id));
    }
};

TEST(ReminderViews, composerRemovesTheDateWithoutOpeningThePopover) {
    Composer composer("Tomorrow");
    ASSERT_TRUE(composer.button("reminderComposerRemoveDate"));
    QTest::mouseClick(composer.button("reminderComposerRemoveDate"), Qt::LeftButton);
    EXPECT_EQ(composer.events, (std::vector<std::string>{"remove"}));
    EXPECT_FALSE(composer.view->popup()->isVisible());

    QTest::mouseClick(composer.button("reminderComposerDue"), Qt::LeftButton);
    EXPECT_EQ(composer.events.back(), "open");
    EXPECT_FALSE(composer.view->popup()->isVisible());  // until the parent's flag says open
    composer.view->setDatePickerOpen(true);
    EXPECT_TRUE(composer.view->popup()->isVisible());
    composer.view->popup()->close();  // closed by the user
    EXPECT_EQ(composer.events.back(), "close");
    composer.events.clear();
    composer.view->setDatePickerOpen(false);  // the parent closing it sends nothing back
    EXPECT_TRUE(composer.events.empty());
}

TEST(ReminderViews, composerWithoutADueDayHasNoChipAndItsTeamMenuKeepsTheOrder) {
    Composer composer(std::nullopt);
    for (const char* chip : {"reminderComposerDue", "reminderComposerRemoveDate"}) {
        QAbstractButton* shown = composer.button(chip);
        EXPECT_TRUE(!shown || !shown->isVisibleTo(composer.view.get())) << chip;
    }
    auto* picker = composer.view->findChild<TeamPicker*>(QStringLiteral("teamPicker"));
    ASSERT_TRUE(picker && picker->menu());
    const auto actions = picker->menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Zeta"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Alpha"));
    actions[1]->trigger();  // the team already shown still reports
    EXPECT_EQ(composer.events, (std::vector<std::string>{"team 01"}));
}

}  // namespace

namespace {

QStringList titles(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

TEST(ReminderViews, listMenuOffersTheListsThenNoListOnlyWhenInOne) {
    ReminderListModel errands{fixtures::uuid(1), "Errands", ListColor::barro, 0, 0};
    ReminderListModel work{fixtures::uuid(2), "Work", ListColor::verde, 1, 0};
    std::vector<std::optional<QUuid>> picks;
    std::unique_ptr<ChipMenu> none(
        makeListPicker(std::nullopt, {work, errands}, [&](auto id) { picks.push_back(id); }));
    EXPECT_EQ(none->objectName(), QStringLiteral("reminderList"));
    EXPECT_EQ(none->accessibleName(), QStringLiteral("No list"));
    EXPECT_EQ(titles(none->menu()), (QStringList{"Work", "Errands"}));

    std::unique_ptr<ChipMenu> in(
        makeListPicker(errands, {work, errands}, [&](auto id) { picks.push_back(id); }));
    EXPECT_EQ(in->accessibleName(), QStringLiteral("Errands"));
    EXPECT_EQ(titles(in->menu()), (QStringList{"Work", "Errands", "—", "No list"}));
    in->menu()->actions()[1]->trigger();  // the current list still reports
    in->menu()->actions()[3]->trigger();
    EXPECT_EQ(picks, (std::vector<std::optional<QUuid>>{errands.id, std::nullopt}));
}

TEST(ReminderViews, urgencyMenuListsHighToLowThenNoUrgencyOnlyWhenSet) {
    std::vector<std::optional<Urgency>> picks;
    std::unique_ptr<ChipMenu> none(makeUrgencyPicker(std::nullopt, [&](auto u) { picks.push_back(u); }));
    EXPECT_EQ(none->objectName(), QStringLiteral("reminderUrgency"));
    EXPECT_EQ(titles(none->menu()), (QStringList{"High urgency", "Medium urgency", "Low urgency"}));
    std::unique_ptr<ChipMenu> medium(makeUrgencyPicker(Urgency::medium, [&](auto u) { picks.push_back(u); }));
    EXPECT_EQ(medium->accessibleName(), QStringLiteral("Medium urgency"));
    EXPECT_EQ(titles(medium->menu()),
              (QStringList{"High urgency", "Medium urgency", "Low urgency", "—", "No urgency"}));
    medium->menu()->actions()[0]->trigger();
    medium->menu()->actions()[4]->trigger();
    EXPECT_EQ(picks, (std::vector<std::optional<Urgency>>{Urgency::high, std::nullopt}));
}

}  // namespace

namespace {

TEST(ReminderViews, cardsKeepWithTheMoveIdAndAcceptOrDismiss) {
    ReminderListModel errands{QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")),
                              "Errands", ListColor::barro, 0, 0};
    MoveItem first{{fixtures::uuid(11), fixtures::uuid(21), errands.id}, {}};
    first.reminder.id = fixtures::uuid(21);
    first.reminder.title = "Buy stamps";
    first.reminder.note = "## Post office\nbefore noon";
    MoveItem second{{fixtures::uuid(12), fixtures::uuid(22), errands.id}, {}};
    second.reminder.title = "Pick up the parcel";
    std::vector<std::string> events;
    MovesCard card(
        errands, {first, second},
        [&](QUuid id) { events.push_back("keep " + Identifiers::lower(id).substr(30)); },
        [&] { events.push_back("accept all"); }, [&] { events.push_back("dismiss"); });
    EXPECT_TRUE(card.objectName().startsWith(QStringLiteral("moveSuggestionCard.e621e1f8-")));
    auto* keep = card.findChild<QAbstractButton*>(QStringLiteral("moveSuggestionKeep.") +
                                                  Accessibility::uuidText(second.move.id));
    auto* all = card.findChild<QAbstractButton*>(QStringLiteral("moveSuggestionAcceptAll"));
    ASSERT_TRUE(keep && all);
    EXPECT_EQ(all->accessibleName(), QStringLiteral("Move the 2"));
    card.show();
    QTest::mouseClick(keep, Qt::LeftButton);
    QTest::mouseClick(all, Qt::LeftButton);
    bool notePresent = false;
    for (auto* label : card.findChildren<QLabel*>())
        notePresent |= label->text() == QStringLiteral("Post office");
    EXPECT_TRUE(notePresent);

    ListSuggestion offer{fixtures::uuid(31), "Travel", ListColor::verde, 7};
    NewListCard newList(
        offer, [&] { events.push_back("create"); }, [&] { events.push_back("not now"); });
    EXPECT_EQ(newList.objectName(),
              QStringLiteral("listSuggestionCard.") + QString::fromStdString(Identifiers::lower(offer.id)));
    for (auto* button : newList.findChildren<QAbstractButton*>()) QTest::mouseClick(button, Qt::LeftButton);
    bool countShown = false;
    for (auto* label : newList.findChildren<QLabel*>())
        countShown |= label->text().startsWith(QStringLiteral("These 7 items share a subject"));
    EXPECT_TRUE(countShown);
    EXPECT_EQ(events, (std::vector<std::string>{"keep 000012", "accept all", "not now", "create"}));
}

}  // namespace

namespace {

TEST(ReminderViews, groupOriginOffersAcceptAllOnlyFromTwo) {
    const QUuid meeting = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0fabcdef12"));
    std::vector<std::string> events;
    const auto origin = [&](std::int64_t count, std::optional<QUuid> id) {
        return std::make_unique<GroupOrigin>(
            GroupOrigin::Inputs{"Weekly planning", "Today, 09:00", std::nullopt, count, id},
            [&] { events.push_back("note"); }, [&] { events.push_back("all"); });
    };
    const auto one = origin(1, meeting);
    EXPECT_FALSE(one->findChild<QAbstractButton*>(QStringLiteral("suggestionsAcceptAll.") +
                                                  Accessibility::uuidText(meeting)));
    const auto two = origin(2, meeting);
    auto* all = two->findChild<QAbstractButton*>(QStringLiteral("suggestionsAcceptAll.") +
                                                 Accessibility::uuidText(meeting));
    auto* note = two->findChild<QAbstractButton*>(QStringLiteral("suggestionsOpenNote.") +
                                                  Accessibility::uuidText(meeting));
    ASSERT_TRUE(all && note);
    EXPECT_EQ(all->accessibleName(), QStringLiteral("Accept all 2"));
    two->show();
    QTest::mouseClick(note, Qt::LeftButton);
    QTest::mouseClick(all, Qt::LeftButton);
    const auto none = origin(3, std::nullopt);  // the group without a meeting: no note to open
    EXPECT_FALSE(none->findChild<QAbstractButton*>(QStringLiteral("suggestionsOpenNote.") +
                                                   Accessibility::uuidText(meeting)));
    EXPECT_TRUE(none->findChild<QAbstractButton*>(QStringLiteral("suggestionsAcceptAll.none")));
    EXPECT_EQ(events, (std::vector<std::string>{"note", "all"}));
}

TEST(ReminderViews, suggestionRowOpensDismissesAcceptsAndReportsItsQuote) {
    SuggestionRow::Inputs inputs;
    inputs.suggestion.id = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0fabcdef12"));
    inputs.suggestion.title = "Send the deck";
    inputs.due = "Tomorrow";
    ReminderListModel errands{fixtures::uuid(1), "Errands", ListColor::barro, 0, 0};
    inputs.lists = {errands};
    TranscriptEntry line;
    line.text = "I'll send the deck tomorrow";
    line.offset = 59.9;
    inputs.quotes = {line};
    std::vector<std::string> events;
    SuggestionRow row(inputs, {[&](std::optional<QUuid> id) { events.push_back(id ? "list" : "no list"); },
                               [&](bool in) { events.push_back(in ? "quote in" : "quote out"); },
                               [&] { events.push_back("quote"); }, [&] { events.push_back("open"); },
                               [&] { events.push_back("dismiss"); }, [&] { events.push_back("accept"); }});
    row.resize(560, 160);
    row.show();
    const QString uuid = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0FABCDEF12");
    for (const char* prefix : {"suggestionRow.", "suggestionDismiss.", "suggestionAccept."}) {
        auto* button = row.findChild<QAbstractButton*>(QString::fromLatin1(prefix) + uuid);
        ASSERT_TRUE(button) << prefix;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    auto* quote = row.findChild<QuoteBlock*>(QStringLiteral("suggestionQuote.") + uuid);
    ASSERT_TRUE(quote);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(quote, &enter);
    QTest::mouseClick(quote, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(quote, &leave);
    bool timeShown = false;
    for (auto* label : quote->findChildren<QLabel*>()) timeShown |= label->text() == QStringLiteral("0:59");
    EXPECT_TRUE(timeShown);
    auto* pill = row.findChild<QToolButton*>(QStringLiteral("suggestionList.") + uuid);
    ASSERT_TRUE(pill && pill->menu());
    pill->menu()->actions()[0]->trigger();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "dismiss", "accept", "quote in", "quote", "quote out",
                                                "list"}));
}

}  // namespace

namespace {

TEST(ReminderViews, suggestionEditorReturnAcceptsAndEscapeCancels) {
    SuggestionEditor::Inputs inputs;
    inputs.suggestion.id = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0fabcdef12"));
    inputs.suggestion.title = "Send the deck";
    inputs.title = "Send the deck";
    inputs.due = "Tomorrow";
    inputs.notice = "Alert at 09:00";
    std::vector<std::string> events;
    SuggestionEditor editor(inputs, new QLabel(QStringLiteral("picker")),
                            {[&](std::string t) { events.push_back("title " + t); },
                             {},
                             {},
                             [&](bool open) { events.push_back(open ? "picker open" : "picker closed"); },
                             {},
                             [&] { events.push_back("cancel"); },
                             [&] { events.push_back("accept"); }});
    editor.resize(600, 120);
    editor.show();
    const QString uuid = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0FABCDEF12");
    EXPECT_EQ(editor.objectName(), QStringLiteral("suggestionRow.") + uuid);
    auto* field = editor.findChild<QLineEdit*>(QStringLiteral("suggestionTitle.") + uuid);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Send the deck"));
    // The editor opens with the keyboard in its title.
    ASSERT_TRUE(waitForKeyboard(field));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(editor.findChild<QAbstractButton*>(QStringLiteral("suggestionAccept.") + uuid),
                      Qt::LeftButton);
    QTest::mouseClick(editor.findChild<QAbstractButton*>(QStringLiteral("suggestionDue.") + uuid),
                      Qt::LeftButton);
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_EQ(events, (std::vector<std::string>{"title Send the decks", "accept", "accept", "picker open",
                                                "cancel"}));
}

}  // namespace
