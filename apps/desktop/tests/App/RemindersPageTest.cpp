// The reminders page offscreen, on a fixed clock and locale: what each list's header and sections say, the
// rows' order, the keys it sends and ignores, what clicks on its controls send, and that its transitions end
// where a page drawn afresh stands, with nothing left half transparent: the column's parts, the moves banner
// and the undo toast floating over the bottom edge.
#include "App/RootReminderPages.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/PageHeader.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Keyboard.hpp"
#include "PageFixtures.hpp"
#include "ReminderFixtures.hpp"
#include "Reminders/ReminderRows.hpp"
#include "Reminders/ReminderToastView.hpp"
#include "Reminders/RemindersPage.hpp"
#include "Reminders/RemindersPageMotion.hpp"
#include "Shared/DueTexts.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <memory>

using fixtures::at;
using fixtures::calendarIn;
using fixtures::reminder;
using fixtures::uuid;
using Feature = RemindersFeature;
using Kind = ReminderList::Kind;

namespace {

const feature::Calendar kCalendar = calendarIn("America/New_York", "en_US");
const feature::Locale kLocale{"en_US"};
const feature::Date kNow = at(kCalendar, 2026, 3, 11, 10, 0);  // a Wednesday

DateComponents day(int offset) {
    const feature::DateComponents c = kCalendar.components(kCalendar.addingDays(offset, kNow));
    return DateComponents::ymd(c.year, c.month, c.day);
}

Reminder done(Reminder r) {
    r.completedAt = kNow;
    return r;
}

QString uuidText(int n) {
    return Accessibility::uuidText(uuid(n));
}

struct Page {
    pagefix::RootStore root;
    std::unique_ptr<RemindersPage> page;
    bool reduced = false;
    QSize size{860, 900};

    explicit Page(ReminderList list, std::vector<Reminder> reminders) {
        root.now = [] { return kNow; };
        root.calendar = kCalendar;
        root.locale = kLocale;
        root.state.sidebarSelection = SidebarItem::remindersOf(list);
        root.state.teams = {};
        root.state.teams.append(Team::personal(uuid(900)));
        for (auto& r : reminders) root.state.reminders.append(r);
        root.state.lists.append(ReminderListModel{uuid(70), "Errands", ListColor::verde, 0, 0});
        root.state.remindersUI.list = list;
    }
    RemindersPage& show() {
        page = std::make_unique<RemindersPage>(
            RootReminderPages::remindersPage(root.store()),
            RemindersPage::Environment{[] { return kNow; }, kCalendar, kLocale,
                                       [reduced = reduced] { return reduced; }});
        page->resize(size);
        page->show();
        // The page takes the keyboard as it is shown (its arrows move the selection), or a field of it keeps
        // it; not a control of it, where the window's activation puts the keyboard.
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                QWidget* focus = QApplication::focusWidget();
                return focus &&
                       (focus == page.get() || (page->isAncestorOf(focus) && TypingFocus::typesText(focus)));
            },
            2000));
        return *page;
    }
    std::vector<QString> labels() const {
        std::vector<QString> out;
        for (auto* label : page->findChildren<QLabel*>())
            if (label->isVisibleTo(page.get())) out.push_back(label->text());
        return out;
    }
    bool hasLabel(const QString& text) const {
        const auto all = labels();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    bool hasLabelStarting(const QString& prefix) const {
        for (const auto& l : labels())
            if (l.startsWith(prefix)) return true;
        return false;
    }
    QString eyebrow() const {
        auto* header = page->findChild<PageHeader*>(QStringLiteral("remindersHeader"));
        return header ? header->eyebrowLabel()->text() : QString();
    }
    void click(const QString& id) {
        auto* found = pagefix::button(*page, id);
        ASSERT_TRUE(found) << id.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }
};

TEST(RemindersPage, eyebrowsCountWhatEachListShows) {
    const std::vector<Reminder> five{reminder(1, "Pay rent", day(0)), reminder(2, "Call Ana", day(-2)),
                                     reminder(3, "Book flights", day(3)), done(reminder(4, "Water plants")),
                                     done(reminder(5, "Send invoice", day(0)))};
    struct Case {
        ReminderList list;
        QString eyebrow;
    };
    const std::string today = DueTexts::format(kNow, "EEEEMMMMd", kCalendar, kLocale);
    const Case cases[] = {
        {ReminderList::of(Kind::all), QStringLiteral("3 open \u00B7 2 done")},
        {ReminderList::of(Kind::today), QString::fromStdString(today) + QStringLiteral(" \u00B7 2 reminders")},
        {ReminderList::of(Kind::scheduled), QStringLiteral("3 reminders \u00B7 Upcoming")},
    };
    for (const Case& c : cases) {
        Page page(c.list, five);
        page.show();
        EXPECT_EQ(page.eyebrow(), c.eyebrow) << static_cast<int>(c.list.kind);
    }
}

TEST(RemindersPage, sectionsSayOverdueAndTomorrowAndKeepTheRowOrder) {
    Page today(ReminderList::of(Kind::today),
               {reminder(1, "Pay rent", day(0)), reminder(2, "Call Ana", day(-2)), reminder(3, "Later", day(1))});
    today.show();
    EXPECT_TRUE(today.hasLabel(QStringLiteral("Overdue")));
    EXPECT_TRUE(today.hasLabel(QStringLiteral("Today")));

    Page scheduled(ReminderList::of(Kind::scheduled),
                   {reminder(1, "Pay rent", day(4)), reminder(2, "Call Ana", day(1)), reminder(3, "Now", day(0)),
                    reminder(4, "Missed", day(-1))});
    scheduled.show();
    EXPECT_TRUE(scheduled.hasLabelStarting(QStringLiteral("Overdue \u00B7 ")));
    EXPECT_TRUE(scheduled.hasLabelStarting(QStringLiteral("Today \u00B7 ")));
    EXPECT_TRUE(scheduled.hasLabelStarting(QStringLiteral("Tomorrow \u00B7 ")));

    // Rows stand on the page in the order the keys walk.
    std::vector<std::pair<int, QUuid>> placed;
    for (auto* widget : scheduled.page->findChildren<QWidget*>())
        if (auto* row = dynamic_cast<ReminderRow*>(widget); row && row->isVisibleTo(scheduled.page.get()))
            placed.emplace_back(row->mapTo(scheduled.page.get(), QPoint(0, 0)).y(), row->inputs().reminder.id);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QUuid> shown;
    for (const auto& [y, id] : placed) shown.push_back(id);
    EXPECT_EQ(shown, (std::vector<QUuid>{uuid(4), uuid(3), uuid(2), uuid(1)}));
    EXPECT_EQ(shown, scheduled.page->model().rowOrder());
}

TEST(RemindersPage, keysSendWhatTheTableSaysOrNothing) {
    using Action = Feature::Action;
    const std::vector<QUuid> order;  // filled in with the page's own row order
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool open;                     // a reminder is open
        std::optional<QUuid> selected;
        std::optional<Action> sent;
    };
    const Case cases[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, false, {}, Action(Feature::SelectionMoved{1, order})},
        {"up", Qt::Key_Up, Qt::NoModifier, false, {}, Action(Feature::SelectionMoved{-1, order})},
        {"return opens", Qt::Key_Return, Qt::NoModifier, false, uuid(2), Action(Feature::RowTapped{uuid(2)})},
        {"space completes", Qt::Key_Space, Qt::NoModifier, false, uuid(1), Action(Feature::CircleTapped{uuid(1)})},
        {"return without selection", Qt::Key_Return, Qt::NoModifier, false, {}, std::nullopt},
        {"return on a row not shown", Qt::Key_Return, Qt::NoModifier, false, uuid(9), std::nullopt},
        {"return while open", Qt::Key_Return, Qt::NoModifier, true, uuid(1), std::nullopt},
        {"ctrl+backspace deletes", Qt::Key_Backspace, Qt::ControlModifier, false, uuid(1),
         Action(Feature::SelectedDeleted{})},
        {"ctrl+delete deletes", Qt::Key_Delete, Qt::ControlModifier, false, uuid(2),
         Action(Feature::SelectedDeleted{})},
        {"delete alone", Qt::Key_Delete, Qt::NoModifier, false, uuid(2), std::nullopt},
        {"escape on the list", Qt::Key_Escape, Qt::NoModifier, false, {}, Action(Feature::EditingEnded{})},
        {"escape while open", Qt::Key_Escape, Qt::NoModifier, true, {}, Action(Feature::BackTapped{})},
        {"digit 3 while open", Qt::Key_3, Qt::NoModifier, true, {}, Action(Feature::UrgencyPicked{Urgency::high})},
        {"digit 0 while open", Qt::Key_0, Qt::NoModifier, true, {}, Action(Feature::UrgencyPicked{std::nullopt})},
        {"digit 4 while open", Qt::Key_4, Qt::NoModifier, true, {}, std::nullopt},
        {"digit 1 on the list", Qt::Key_1, Qt::NoModifier, false, {}, std::nullopt},
        {"ctrl+[ while open", Qt::Key_BracketLeft, Qt::ControlModifier, true, {}, Action(Feature::BackTapped{})},
        {"ctrl+return while open", Qt::Key_Return, Qt::ControlModifier, true, {},
         Action(Feature::CompleteToggled{})},
        {"ctrl+[ on the list", Qt::Key_BracketLeft, Qt::ControlModifier, false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // `expanded` names a reminder that is not stored: the list stays, the keys act as with one open.
        Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent", day(0)), reminder(2, "Call Ana", day(1))});
        page.root.state.remindersUI.selected = c.selected;
        if (c.open) page.root.state.remindersUI.expanded = uuid(50);
        RemindersPage& shown = page.show();
        page.root.sent.clear();
        QTest::keyClick(&shown, static_cast<Qt::Key>(c.key), c.modifiers);
        if (c.sent) {
            Action expected = *c.sent;
            if (auto* move = std::get_if<Feature::SelectionMoved>(&expected)) {
                move->order = shown.model().rowOrder();
                EXPECT_EQ(move->order.size(), 2u);
            }
            EXPECT_EQ(page.root.reminders(), std::vector<Action>{expected}) << c.name;
        } else {
            EXPECT_TRUE(page.root.reminders().empty()) << c.name;
        }
    }
}

TEST(RemindersPage, keysGoToTheComposerWhileItHasTheFocus) {
    Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent", day(0))});
    page.root.state.remindersUI.composer = ReminderEdit::composing(uuid(60), uuid(900), std::nullopt);
    page.root.state.remindersUI.selected = uuid(1);
    RemindersPage& shown = page.show();
    auto* field = shown.findChild<QPlainTextEdit*>(QStringLiteral("reminderComposer"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(clickInto(field));
    page.root.sent.clear();
    for (int key : {Qt::Key_Down, Qt::Key_Space})
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    for (const auto& a : page.root.reminders())
        EXPECT_TRUE(std::holds_alternative<Feature::ComposerTitleChanged>(a)) << a.index();
    page.root.sent.clear();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(page.root.reminders(), std::vector<Feature::Action>{Feature::ComposerSubmitted{}});
}

// A reminder typed as a person types it, on each list's page: "New reminder" gives the composer the
// keyboard at once; every keystroke is reduced and drawn back while the field keeps the keyboard and its
// caret; Return stores the reminder with the date phrase's day and time; Escape ends composing.
TEST(RemindersPage, theComposerTakesTheKeyboardAndKeepsItWhileTyping) {
    const ReminderList lists[] = {ReminderList::of(Kind::all), ReminderList::of(Kind::today),
                                  ReminderList::userList(uuid(70))};
    for (const ReminderList& list : lists) {
        SCOPED_TRACE(static_cast<int>(list.kind));
        Page page(list, {reminder(1, "Pay rent", day(0))});
        page.show();
        page.click(Accessibility::text(AccessibilityID::remindersNew));
        QCoreApplication::processEvents();
        // The offscreen platform drops the window's activation when a popup window is made (the composer's
        // date popup); a desktop keeps it. The field must be the window's keyboard.
        QApplication::setActiveWindow(page.page.get());
        auto* field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field) << (QApplication::focusWidget()
                                   ? QApplication::focusWidget()->objectName().toStdString()
                                   : std::string("nothing"))
                           << " has the keyboard; composing "
                           << page.root.state.remindersUI.composer.has_value();
        EXPECT_EQ(field->objectName(), QStringLiteral("reminderComposer"));

        const QString typed = QStringLiteral("Call Ana tomorrow at 9:30");
        QTest::keyClicks(QApplication::focusWidget(), typed);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->toPlainText(), typed);
        EXPECT_EQ(field->textCursor().position(), typed.size());
        ASSERT_TRUE(page.root.state.remindersUI.composer);
        EXPECT_EQ(page.root.state.remindersUI.composer->title, typed.toStdString());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        page.root.settle();
        const Reminder* made = nullptr;
        for (const Reminder& r : page.root.state.reminders)
            if (r.id != uuid(1)) made = &r;
        ASSERT_TRUE(made);
        EXPECT_EQ(made->title.rfind("Call Ana", 0), 0u) << made->title;
        EXPECT_EQ(made->dueDate, day(1));
        EXPECT_EQ(made->dueTime, DateComponents::hm(9, 30));
        EXPECT_FALSE(page.root.writes->empty());
        // The composer stays for the next one, empty and with the keyboard.
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_TRUE(field->toPlainText().isEmpty());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        page.root.settle();
        EXPECT_FALSE(page.root.state.remindersUI.composer);
        auto* gone = page.page->findChild<QPlainTextEdit*>(QStringLiteral("reminderComposer"));
        EXPECT_TRUE(!gone || !gone->isVisibleTo(page.page.get()));
    }
}

// Each click on a fresh page, since the page follows what it sent: the action it sends first.
TEST(RemindersPage, clicksOnRowsCirclesBannerToastAndEmptySpace) {
    struct Case {
        const char* name;
        QString control;  // empty: the column's empty space
        Feature::Action sent;
    };
    const Case cases[] = {
        {"row", QStringLiteral("reminderRow.") + uuidText(1), Feature::RowTapped{uuid(1)}},
        {"circle", QStringLiteral("reminderCircle.") + uuidText(1), Feature::CircleTapped{uuid(1)}},
        {"banner", QStringLiteral("remindersMovesSee"), Feature::MovesBannerTapped{}},
        {"toast", QStringLiteral("reminderToastAction"), Feature::ToastActionTapped{}},
        {"empty space", QString(), Feature::EditingEnded{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reminder stray = reminder(2, "Buy stamps", day(1));
        Reminder filed = reminder(1, "Pay rent", day(0));
        filed.listID = uuid(70);
        Page page(ReminderList::userList(uuid(70)), {filed, stray});
        page.root.state.moveSuggestions.append(MoveSuggestion{uuid(80), uuid(2), uuid(70)});
        page.root.state.remindersUI.toast = ReminderToast{ReminderToast::Deleted{reminder(3, "Gone")}};
        RemindersPage& shown = page.show();
        page.root.sent.clear();
        if (c.control.isEmpty()) {
            auto* scroll = shown.findChild<QScrollArea*>();
            ASSERT_TRUE(scroll);
            QWidget* content = scroll->widget();
            QTest::mouseClick(content, Qt::LeftButton, {},
                              QPoint(content->width() - 4, content->height() - 4));
        } else {
            page.click(c.control);
        }
        ASSERT_FALSE(page.root.reminders().empty());
        EXPECT_EQ(page.root.reminders().front(), c.sent);
    }
}

// The open reminder's eyebrow names the page, then the due day and time, and a day only once.
TEST(RemindersPage, anOpenReminderEyebrowNamesItsDayOnce) {
    const auto time = DateComponents::hm(9, 0);
    const auto dueLabel = [&](int days, std::optional<DateComponents> at) {
        return DueTexts::dueLabel(day(days), at, kNow, kCalendar, kLocale, false);
    };
    struct Case {
        Kind page;
        int days;
        std::optional<DateComponents> at;
        std::string eyebrow;
    };
    const Case cases[] = {
        {Kind::today, 0, time, "Today \u00B7 " + DueTexts::timeOfDay(time, kCalendar, kLocale)},
        {Kind::today, 0, std::nullopt, "Today"},
        {Kind::today, -1, time, "Today \u00B7 " + dueLabel(-1, time)},
        {Kind::scheduled, 0, time, "Scheduled \u00B7 " + dueLabel(0, time)},
        {Kind::scheduled, 1, std::nullopt, "Scheduled \u00B7 " + dueLabel(1, std::nullopt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eyebrow);
        Reminder r = reminder(1, "Pay rent", day(c.days), c.at);
        Page page(ReminderList::of(c.page), {r});
        EXPECT_EQ(page.show().model().openEyebrow(ReminderEdit(r)), c.eyebrow);
    }
}

TEST(RemindersPage, anOpenReminderShowsItsPageAndSendsItsEdits) {
    Reminder r = reminder(1, "Pay rent", day(0), DateComponents::hm(9, 0));
    Page page(ReminderList::of(Kind::today), {r});
    page.root.state.remindersUI.expanded = uuid(1);
    page.root.state.remindersUI.editing = ReminderEdit(r);
    RemindersPage& shown = page.show();
    auto* title = shown.findChild<QPlainTextEdit*>(QStringLiteral("reminderTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->toPlainText(), QStringLiteral("Pay rent"));
    // Today's page: the list's title, then the due time; the day is not said twice.
    EXPECT_EQ(shown.model().openEyebrow(ReminderEdit(r)),
              "Today \u00B7 " + DueTexts::timeOfDay(*r.dueTime, kCalendar, kLocale));
    page.root.sent.clear();
    ASSERT_TRUE(clickInto(title));
    title->moveCursor(QTextCursor::End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
    // The reduced buffer redraws the same page: the field keeps its focus and shows what was typed.
    page.root.settle();
    EXPECT_EQ(page.root.state.remindersUI.editing->title, "Pay rents");
    EXPECT_EQ(shown.findChild<QPlainTextEdit*>(QStringLiteral("reminderTitle")), title);
    EXPECT_EQ(QApplication::focusWidget(), title);
    EXPECT_EQ(title->toPlainText(), QStringLiteral("Pay rents"));
    page.click(QStringLiteral("reminderCircle.") + uuidText(1));
    page.click(QStringLiteral("reminderPageBack"));
    EXPECT_EQ(page.root.reminders(),
              (std::vector<Feature::Action>{Feature::TitleChanged{"Pay rents"}, Feature::CompleteToggled{},
                                            Feature::BackTapped{}}));
    EXPECT_FALSE(page.root.state.remindersUI.expanded);
}

// The open reminder's time typed as a person types it: the due chip opens the picker under it; its time
// field keeps the keyboard through every redraw while "930" is typed, which gives 9:30; the title typed
// after keeps the keyboard too.
TEST(RemindersPage, anOpenReminderKeepsTheKeyboardInItsFields) {
    Reminder r = reminder(1, "Pay rent", day(0), DateComponents::hm(9, 0));
    Page page(ReminderList::of(Kind::today), {r});
    page.root.state.remindersUI.expanded = uuid(1);
    page.root.state.remindersUI.editing = ReminderEdit(r);
    RemindersPage& shown = page.show();
    auto* chip = pagefix::button(shown, QStringLiteral("reminderDue"));
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    page.root.settle();
    ASSERT_TRUE(page.root.state.remindersUI.isDatePickerOpen);
    auto* time = shown.findChild<QLineEdit*>(QStringLiteral("reminderTime"));
    ASSERT_TRUE(time);
    ASSERT_TRUE(QTest::qWaitFor([&] { return time->window()->isVisible(); }, 2000));
    // The chip shown now: a redraw's replaced one waits hidden for its deletion.
    auto shownChip = [&]() -> QAbstractButton* {
        for (auto* b : shown.findChildren<QAbstractButton*>(QStringLiteral("reminderDue")))
            if (b->isVisible()) return b;
        return nullptr;
    };
    chip = shownChip();
    ASSERT_TRUE(chip);
    EXPECT_EQ(time->window()->pos(), chip->mapToGlobal(QPoint(0, chip->height() + 4)));
    // The picker opens with the keyboard in its time field.
    ASSERT_TRUE(waitForKeyboard(time));
    time->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("930"));
    EXPECT_EQ(QApplication::focusWidget(), time);
    EXPECT_EQ(time->text(), QStringLiteral("930"));
    ASSERT_TRUE(page.root.state.remindersUI.editing);
    EXPECT_EQ(page.root.state.remindersUI.editing->dueTime, DateComponents::hm(9, 30));
    // Redrawn with the new time: the popup stays under the new chip.
    QTest::qWait(10);
    chip = shownChip();
    ASSERT_TRUE(chip);
    EXPECT_EQ(time->window()->pos(), chip->mapToGlobal(QPoint(0, chip->height() + 4)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    page.root.settle();
    EXPECT_FALSE(page.root.state.remindersUI.isDatePickerOpen);

    auto* title = shown.findChild<QPlainTextEdit*>(QStringLiteral("reminderTitle"));
    ASSERT_TRUE(title);
    ASSERT_TRUE(clickInto(title));
    title->moveCursor(QTextCursor::End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" now"));
    EXPECT_EQ(QApplication::focusWidget(), title);
    EXPECT_EQ(title->toPlainText(), QStringLiteral("Pay rent now"));
    EXPECT_EQ(page.root.state.remindersUI.editing->title, "Pay rent now");

    // Shift+Tab from the title reaches the page's "…" menu, which keeps the keyboard while the sync brings
    // another reminder.
    for (int i = 0; i < 10 && QApplication::focusWidget() &&
                    QApplication::focusWidget()->objectName() != QStringLiteral("remindersMore");
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* more = QApplication::focusWidget();
    ASSERT_TRUE(more && more->objectName() == QStringLiteral("remindersMore"));
    page.root.change([](AppFeature::State& s) { s.reminders.append(reminder(2, "Call the bank", day(0))); });
    page.root.settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), more);
}

// ---- Transitions ----

// Waits for the page's transitions to end, however long a loaded machine takes, then for what the last frame
// left (layout requests, deletions).
bool settles(RemindersPage& page) {
    const bool ended = QTest::qWaitFor([&] { return !page.isMoving(); }, 5000);
    QTest::qWait(20);
    // The last frame's layout requests, each of which may post the next, on a loaded machine too.
    for (int pass = 0; pass < 8; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    return ended;
}

// Where each shown row and text of the scrolled content stands: what a page drawn afresh must match.
std::vector<std::pair<QString, QRect>> arrangement(RemindersPage& page) {
    std::vector<std::pair<QString, QRect>> out;
    auto* scroll = page.findChild<QScrollArea*>();
    QWidget* content = scroll->widget();
    for (auto* w : content->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&page)) continue;
        QString name;
        if (w->objectName().startsWith(QStringLiteral("reminderRow."))) {
            name = w->objectName();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            name = QStringLiteral("label:") + label->text();
        } else {
            continue;
        }
        out.emplace_back(name, QRect(w->mapTo(content, QPoint(0, 0)), w->size()));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.first, a.second.y()) < std::make_pair(b.first, b.second.y());
    });
    return out;
}

// Nothing of a transition is left: no picture of a part that left, flew or was replaced, and no part, column
// or mark kept behind an opacity effect.
void expectSettled(RemindersPage& page) {
    for (auto* w : page.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        EXPECT_FALSE(
            name.startsWith(QStringLiteral("leaving.")) || name.startsWith(QStringLiteral("flying.")) ||
            name == QStringLiteral("remindersCrossFade") || name == RemindersPageMotion::toastComingName ||
            name == RemindersPageMotion::toastChangingName || name == RemindersPageMotion::toastGoingName)
            << name.toStdString();
        if (name.startsWith(QStringLiteral("place.")) || name == QStringLiteral("remindersColumn") ||
            name == QStringLiteral("remindersSaved")) {
            EXPECT_EQ(w->graphicsEffect(), nullptr) << name.toStdString();
        }
    }
}

// The same state drawn afresh on a page of the same size.
void expectAsDrawnAfresh(Page& moved) {
    Page fresh(moved.root.state.remindersUI.list, {});
    fresh.root.state = moved.root.state;
    fresh.size = moved.size;
    fresh.show();
    EXPECT_EQ(arrangement(*moved.page), arrangement(*fresh.page));
}

QWidget* named(RemindersPage& page, const QString& name) {
    for (auto* w : page.findChildren<QWidget*>(name))
        if (w->isVisibleTo(&page)) return w;
    return nullptr;
}

int yIn(RemindersPage& page, QWidget* w) {
    return w->mapTo(page.findChild<QScrollArea*>()->widget(), QPoint(0, 0)).y();
}

const bool kMotions[] = {false, true};  // reduced motion off, on

TEST(RemindersPageMotion, theFirstRenderAndAHiddenPageStandStill) {
    Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent"), reminder(2, "Call Ana")});
    RemindersPage& shown = page.show();
    EXPECT_FALSE(shown.isMoving());
    // Each part stands as high as its content: the new-reminder row has only a minimum height.
    QWidget* composer = named(shown, QStringLiteral("place.composer"));
    ASSERT_TRUE(composer);
    EXPECT_GE(composer->height(), 38);
    shown.hide();
    page.root.change([](AppFeature::State& s) { s.reminders.remove(uuid(2)); });
    EXPECT_FALSE(shown.isMoving());
    EXPECT_EQ(shown.findChild<QWidget*>(RemindersPageMotion::leavingName("row." + uuidText(2))), nullptr);
}

TEST(RemindersPageMotion, aRemovedRowLeavesThroughRendersAndTheColumnCloses) {
    struct Case {
        const char* name;
        std::function<void(AppFeature::State&)> midway;
        bool stillLeaving;  // after the midway change
    };
    const Case cases[] = {
        {"a hover renders again",
         [](AppFeature::State& s) { s.remindersUI.hovered = ReminderHover::row(uuid(3)); }, true},
        {"another row goes too", [](AppFeature::State& s) { s.reminders.remove(uuid(3)); }, true},
        {"undo brings it back", [](AppFeature::State& s) { s.reminders.insert(1, reminder(2, "Call Ana")); },
         false},
    };
    for (bool reduced : kMotions)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reduced ? ", reduced motion" : ""));
            Page page(ReminderList::of(Kind::all),
                      {reminder(1, "Pay rent"), reminder(2, "Call Ana"), reminder(3, "Book flights"),
                       reminder(4, "Water plants")});
            page.reduced = reduced;
            RemindersPage& shown = page.show();
            page.root.change([](AppFeature::State& s) { s.reminders.remove(uuid(2)); });
            const QString leavingName = RemindersPageMotion::leavingName("row." + uuidText(2));
            ASSERT_TRUE(named(shown, leavingName));
            EXPECT_EQ(named(shown, QStringLiteral("reminderRow.") + uuidText(2)), nullptr);

            page.root.change(c.midway);
            QCoreApplication::processEvents();
            QWidget* leaving = named(shown, leavingName);
            if (c.stillLeaving) {
                ASSERT_TRUE(leaving);
                // It stays where it stood: after the row above it, before the last row.
                const int y = yIn(shown, leaving);
                EXPECT_GT(y, yIn(shown, named(shown, QStringLiteral("reminderRow.") + uuidText(1))));
                EXPECT_LT(y, yIn(shown, named(shown, QStringLiteral("reminderRow.") + uuidText(4))));
            } else {
                EXPECT_EQ(leaving, nullptr);
                EXPECT_TRUE(named(shown, QStringLiteral("reminderRow.") + uuidText(2)));
            }
            ASSERT_TRUE(settles(shown));
            EXPECT_EQ(named(shown, leavingName), nullptr);
            expectSettled(shown);
            expectAsDrawnAfresh(page);
        }
}

TEST(RemindersPageMotion, partsThatComeGoOrMoveEndWhereAFreshPageStands) {
    Reminder filed = done(reminder(9, "Send invoice"));
    struct Case {
        const char* name;
        ReminderList list;
        std::function<void(AppFeature::State&)> before;
        std::function<void(AppFeature::State&)> change;
        QString moving;  // how the name of the widget that shows the transition at once begins
        bool fades;      // it starts short of opaque
    };
    const Case cases[] = {
        {"a new row grows in", ReminderList::of(Kind::all), nullptr,
         [](AppFeature::State& s) { s.reminders.insert(1, reminder(5, "New one")); },
         QStringLiteral("place.row.") + uuidText(5), true},
        {"the composer fades in", ReminderList::of(Kind::all), nullptr,
         [](AppFeature::State& s) {
             s.remindersUI.composer = ReminderEdit::composing(uuid(60), uuid(900), std::nullopt);
         },
         QStringLiteral("place.composer"), true},
        {"the done rows open", ReminderList::of(Kind::all), nullptr,
         [](AppFeature::State& s) { s.remindersUI.showsDone = true; },
         QStringLiteral("place.done.") + uuidText(9), true},
        {"the done rows close", ReminderList::of(Kind::all),
         [](AppFeature::State& s) { s.remindersUI.showsDone = true; },
         [](AppFeature::State& s) { s.remindersUI.showsDone = false; },
         RemindersPageMotion::leavingName("done." + uuidText(9)), false},
        {"a row changes its group", ReminderList::of(Kind::today), nullptr,
         [](AppFeature::State& s) { s.reminders.modify(uuid(2), [](Reminder& r) { r.dueDate = day(0); }); },
         QStringLiteral("flying."), false},
    };
    for (bool reduced : kMotions)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reduced ? ", reduced motion" : ""));
            Page page(c.list, {reminder(1, "Pay rent", day(0), DateComponents::hm(9, 0)),
                               reminder(2, "Call Ana", day(-2)), reminder(3, "Book flights", day(0)), filed});
            page.reduced = reduced;
            if (c.before) c.before(page.root.state);
            RemindersPage& shown = page.show();
            page.root.change(c.change);
            EXPECT_TRUE(shown.isMoving());
            QWidget* moving = nullptr;
            for (auto* w : shown.findChildren<QWidget*>())
                if (w->objectName().startsWith(c.moving)) moving = w;
            ASSERT_TRUE(moving) << c.moving.toStdString();
            if (c.fades) {
                auto* effect = qobject_cast<QGraphicsOpacityEffect*>(moving->graphicsEffect());
                ASSERT_TRUE(effect);
                EXPECT_LT(effect->opacity(), 1.0);
            }
            ASSERT_TRUE(settles(shown));
            expectSettled(shown);
            expectAsDrawnAfresh(page);
        }
}

TEST(RemindersPageMotion, theSavedMarkFadesInAndOutAndIsGoneAfter) {
    for (bool reduced : kMotions) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Reminder r = reminder(1, "Pay rent", day(0));
        Page page(ReminderList::of(Kind::today), {r});
        page.reduced = reduced;
        page.root.state.remindersUI.expanded = uuid(1);
        page.root.state.remindersUI.editing = ReminderEdit(r);
        RemindersPage& shown = page.show();
        auto* saved = shown.findChild<QLabel*>(QStringLiteral("remindersSaved"));
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->isVisibleTo(&shown));

        page.root.change([](AppFeature::State& s) { s.remindersUI.saved = uuid(1); });
        EXPECT_TRUE(saved->isVisibleTo(&shown));
        EXPECT_EQ(saved->text(), QStringLiteral("Saved"));
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(saved->graphicsEffect());
        ASSERT_TRUE(effect);
        EXPECT_LT(effect->opacity(), 1.0);
        ASSERT_TRUE(settles(shown));
        EXPECT_TRUE(saved->isVisibleTo(&shown));
        EXPECT_EQ(saved->graphicsEffect(), nullptr) << "shown at full strength";

        page.root.change([](AppFeature::State& s) { s.remindersUI.saved.reset(); });
        EXPECT_TRUE(saved->isVisibleTo(&shown)) << "it fades out first";
        ASSERT_TRUE(settles(shown));
        EXPECT_FALSE(saved->isVisibleTo(&shown));
        EXPECT_EQ(saved->graphicsEffect(), nullptr);

        // Closing the reminder takes a showing mark away at once.
        page.root.change([](AppFeature::State& s) { s.remindersUI.saved = uuid(1); });
        page.root.change([](AppFeature::State& s) {
            s.remindersUI.expanded.reset();
            s.remindersUI.editing.reset();
        });
        EXPECT_FALSE(saved->isVisibleTo(&shown));
        ASSERT_TRUE(settles(shown));
        expectSettled(shown);
    }
}

TEST(RemindersPageMotion, selectingARowScrollsItIntoViewAndDeselectingScrollsNothing) {
    std::vector<Reminder> many;
    for (int n = 1; n <= 40; ++n) many.push_back(reminder(n, "Reminder " + std::to_string(n)));
    for (bool reduced : kMotions) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Page page(ReminderList::of(Kind::all), many);
        page.reduced = reduced;
        page.size = {860, 500};
        RemindersPage& shown = page.show();
        auto* scroll = shown.findChild<QScrollArea*>();
        QScrollBar* bar = scroll->verticalScrollBar();
        ASSERT_EQ(bar->value(), 0);
        auto shownAt = [&](int n) {
            QWidget* row = named(shown, QStringLiteral("reminderRow.") + uuidText(n));
            return QRect(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
        };
        auto fullyShown = [&](int n) { return scroll->viewport()->rect().contains(shownAt(n)); };
        ASSERT_FALSE(fullyShown(35));

        page.root.change([](AppFeature::State& s) { s.remindersUI.selected = uuid(35); });
        ASSERT_TRUE(settles(shown));
        EXPECT_TRUE(fullyShown(35));
        const int down = bar->value();
        EXPECT_GT(down, 0);
        // The least movement: the row comes up to the bottom edge, not to the top.
        EXPECT_GT(shownAt(35).top(), scroll->viewport()->height() / 2);

        page.root.change([](AppFeature::State& s) { s.remindersUI.selected.reset(); });
        ASSERT_TRUE(settles(shown));
        EXPECT_EQ(bar->value(), down);

        page.root.change([](AppFeature::State& s) { s.remindersUI.selected = uuid(2); });
        ASSERT_TRUE(settles(shown));
        EXPECT_TRUE(fullyShown(2));
        EXPECT_LT(bar->value(), down);
    }
}

TEST(RemindersPageMotion, replacedContentCrossFadesAndEndsOpaque) {
    Reminder r = reminder(1, "Pay rent", day(0));
    struct Case {
        const char* name;
        std::function<void(AppFeature::State&)> change;
        QString shows;  // a widget of the new content
    };
    const Case cases[] = {
        {"the reminder opens",
         [r](AppFeature::State& s) {
             s.remindersUI.expanded = r.id;
             s.remindersUI.editing = ReminderEdit(r);
         },
         QStringLiteral("reminderTitle")},
        {"another list",
         [](AppFeature::State& s) {
             s.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(Kind::all));
             s.remindersUI.list = ReminderList::of(Kind::all);
         },
         QStringLiteral("reminderRow.") + uuidText(2)},
    };
    for (bool reduced : kMotions)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reduced ? ", reduced motion" : ""));
            Page page(ReminderList::of(Kind::today), {r, reminder(2, "Undated")});
            page.reduced = reduced;
            RemindersPage& shown = page.show();
            page.root.change(c.change);
            EXPECT_TRUE(shown.findChild<QWidget*>(QStringLiteral("remindersCrossFade")));
            EXPECT_TRUE(named(shown, c.shows)) << "the new content is there at once";
            ASSERT_TRUE(settles(shown));
            expectSettled(shown);
            expectAsDrawnAfresh(page);
        }
}

// ---- The toast and the moves banner ----

// The page's toasts, shown or not (the view has no meta-object of its own: found by its identifier).
std::vector<ReminderToastView*> toasts(RemindersPage& page) {
    std::vector<ReminderToastView*> out;
    for (auto* w : page.findChildren<QWidget*>(QStringLiteral("reminderToast")))
        if (auto* toast = dynamic_cast<ReminderToastView*>(w)) out.push_back(toast);
    return out;
}

std::vector<ReminderToastView*> shownToasts(RemindersPage& page) {
    std::vector<ReminderToastView*> out;
    for (auto* toast : toasts(page))
        if (toast->isVisibleTo(&page)) out.push_back(toast);
    return out;
}

std::vector<QWidget*> toastPictures(RemindersPage& page, const QString& name) {
    std::vector<QWidget*> out;
    for (auto* w : page.findChildren<QWidget*>(name))
        if (w->isVisibleTo(&page)) out.push_back(w);
    return out;
}

// The toast at rest: where a fresh page puts it, shown without any opacity and with its shadow.
void expectToastAsDrawnAfresh(Page& moved) {
    Page fresh(moved.root.state.remindersUI.list, {});
    fresh.root.state = moved.root.state;
    fresh.size = moved.size;
    fresh.show();
    const auto toasts = shownToasts(*moved.page);
    const auto expected = shownToasts(*fresh.page);
    ASSERT_EQ(toasts.size(), expected.size());
    if (toasts.empty()) return;
    EXPECT_EQ(toasts[0]->text().message, expected[0]->text().message);
    EXPECT_EQ(toasts[0]->geometry(), expected[0]->geometry());
    EXPECT_TRUE(qobject_cast<QGraphicsDropShadowEffect*>(toasts[0]->graphicsEffect()));
    for (QWidget* w = toasts[0]; w; w = w->parentWidget())
        EXPECT_FALSE(qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()))
            << w->objectName().toStdString();
}

const ReminderToast kCompleted{ReminderToast::Completed{"Pay rent", uuid(1)}};
const ReminderToast kDeleted{ReminderToast::Deleted{reminder(3, "Gone")}};

TEST(RemindersPageMotion, theToastComesChangesAndGoesThenRestsWhereAFreshPageHasIt) {
    using Toast = std::optional<ReminderToast>;
    struct Case {
        const char* name;
        Toast first;                           // at the first render
        std::vector<Toast> then;               // one change after another
        std::vector<const QString*> pictures;  // the pictures moving after the last change
        bool shown;                            // whether the toast itself shows meanwhile
    };
    const QString* coming = &RemindersPageMotion::toastComingName;
    const QString* changing = &RemindersPageMotion::toastChangingName;
    const QString* going = &RemindersPageMotion::toastGoingName;
    const Case cases[] = {
        {"it comes", std::nullopt, {kCompleted}, {coming}, false},
        {"it goes", kCompleted, {std::nullopt}, {going}, false},
        // The same toast with new texts: no coming and going, the old texts fade out over the new.
        {"a newer one replaces it", kCompleted, {kDeleted}, {changing}, true},
        {"a newer one replaces it while it comes", std::nullopt, {kCompleted, kDeleted}, {coming}, false},
        {"it goes while it comes", std::nullopt, {kCompleted, std::nullopt}, {going}, false},
        {"another comes while one goes", kCompleted, {std::nullopt, kDeleted}, {coming, going}, false},
    };
    for (bool reduced : kMotions)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reduced ? ", reduced motion" : ""));
            Page page(ReminderList::of(Kind::today),
                      {reminder(1, "Pay rent", day(0)), reminder(2, "Call Ana", day(0))});
            page.reduced = reduced;
            page.root.state.remindersUI.toast = c.first;
            RemindersPage& shown = page.show();
            for (const Toast& next : c.then)
                page.root.change([&](AppFeature::State& s) { s.remindersUI.toast = next; });
            EXPECT_TRUE(shown.isMoving());
            for (const QString* name : {coming, changing, going}) {
                const bool moves = std::count(c.pictures.begin(), c.pictures.end(), name) > 0;
                const auto found = toastPictures(shown, *name);
                EXPECT_EQ(found.size(), moves ? 1u : 0u) << name->toStdString();
                for (QWidget* picture : found)
                    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
            }
            EXPECT_EQ(shownToasts(shown).size(), c.shown ? 1u : 0u);
            ASSERT_TRUE(settles(shown));
            expectSettled(shown);
            expectToastAsDrawnAfresh(page);
            expectAsDrawnAfresh(page);
        }
}

TEST(RemindersPageMotion, theToastRisesFromBelowTheBottomEdgeUnlessMotionIsReduced) {
    for (bool reduced : kMotions) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Page page(ReminderList::of(Kind::today), {reminder(1, "Pay rent", day(0))});
        page.reduced = reduced;
        RemindersPage& shown = page.show();
        page.root.change([](AppFeature::State& s) { s.remindersUI.toast = kCompleted; });
        const auto coming = toastPictures(shown, RemindersPageMotion::toastComingName);
        ASSERT_EQ(coming.size(), 1u);
        ASSERT_EQ(toasts(shown).size(), 1u);
        ReminderToastView* toast = toasts(shown)[0];
        // The picture holds the toast and its shadow's reach around it.
        const int restTop = toast->y() - ReminderToastView::shadowReach;
        if (reduced) {
            EXPECT_EQ(coming[0]->y(), restTop) << "it only fades";
        } else {
            EXPECT_GT(coming[0]->y(), restTop) << "it starts low, on its way up";
        }
        ASSERT_TRUE(settles(shown));
        EXPECT_TRUE(toast->isVisibleTo(&shown));
    }
}

TEST(RemindersPage, theToastTakesClicksAtRestAndNoneWhileItGoes) {
    for (bool reduced : kMotions) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Page page(ReminderList::of(Kind::today), {reminder(1, "Pay rent", day(0))});
        page.reduced = reduced;
        RemindersPage& shown = page.show();
        page.root.change([](AppFeature::State& s) { s.remindersUI.toast = kCompleted; });
        ASSERT_TRUE(settles(shown));
        page.root.sent.clear();
        page.click(QStringLiteral("reminderToastAction"));
        EXPECT_EQ(page.root.reminders(), std::vector<Feature::Action>{Feature::ToastActionTapped{}});

        const QRect button(
            pagefix::button(shown, QStringLiteral("reminderToastAction"))->mapTo(&shown, QPoint(0, 0)),
            QSize(1, 1));
        page.root.change([](AppFeature::State& s) { s.remindersUI.toast.reset(); });
        ASSERT_EQ(toastPictures(shown, RemindersPageMotion::toastGoingName).size(), 1u);
        page.root.sent.clear();
        const QPoint at = button.center() + QPoint(4, 4);
        QWidget* under = shown.childAt(at);
        ASSERT_TRUE(under);
        EXPECT_NE(under->objectName(), RemindersPageMotion::toastGoingName);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&shown, at));
        for (const auto& a : page.root.reminders())
            EXPECT_FALSE(std::holds_alternative<Feature::ToastActionTapped>(a)) << a.index();
        ASSERT_TRUE(settles(shown));
        EXPECT_TRUE(toastPictures(shown, RemindersPageMotion::toastGoingName).empty());
        EXPECT_TRUE(toasts(shown).empty()) << "the toast is deleted";
    }
}

// Where the platform draws each character of a one-line text in `font`: its left and right edges.
std::vector<std::pair<qreal, qreal>> drawnEdges(const QString& line, const QFont& font) {
    QTextLayout layout(line, font);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(100000);
    layout.endLayout();
    std::vector<std::pair<qreal, qreal>> out;
    for (int i = 0; i < line.size(); ++i) {
        const qreal a = textLine.cursorToX(i, QTextLine::Leading),
                    b = textLine.cursorToX(i, QTextLine::Trailing);
        out.emplace_back(std::min(a, b), std::max(a, b));
    }
    return out;
}

// A title whose override would reverse the rest of its line, completed from the keyboard: the toast's
// sentence keeps its words in place around the title, which reverses only itself; the stored title and the
// toast's accessible name keep the title as written.
TEST(RemindersPage, aTitleWithAnOverrideLeavesTheToastsSentenceInOrder) {
    const std::string title = "\u202Etxt.exe";
    Page page(ReminderList::of(Kind::all), {reminder(1, title)});
    RemindersPage& shown = page.show();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    page.root.settle();
    ASSERT_TRUE(settles(shown));
    const auto toast = shownToasts(shown);
    ASSERT_EQ(toast.size(), 1u);
    const QString message = QString::fromStdString(toast[0]->text().message);
    const QString before = QStringLiteral("\u201C"), after = QStringLiteral("\u201D completed");
    ASSERT_TRUE(message.startsWith(before) && message.endsWith(after)) << message.toStdString();
    const auto edges = drawnEdges(message, Theme::systemFont(13, QFont::Medium));
    // Every character of the sentence's own words left of the title's, and theirs left of what follows.
    auto span = [&](qsizetype from, qsizetype to) {
        std::pair<qreal, qreal> out{1e9, -1e9};
        for (qsizetype i = from; i < to; ++i) {
            const auto& [left, right] = edges[static_cast<std::size_t>(i)];
            if (right - left < 0.01) continue;  // a control draws nothing
            out = {std::min(out.first, left), std::max(out.second, right)};
        }
        return out;
    };
    const auto quote = span(0, before.size()), value = span(before.size(), message.size() - after.size()),
               rest = span(message.size() - after.size(), message.size());
    EXPECT_LE(quote.second, value.first + 0.5);
    EXPECT_LE(value.second, rest.first + 0.5);
    EXPECT_EQ(toast[0]->accessibleName(), QStringLiteral("\u201Ctxt.exe\u201D completed"));
    ASSERT_EQ(page.root.state.reminders.size(), 1u);
    EXPECT_EQ(page.root.state.reminders.begin()->title, title);
    EXPECT_TRUE(page.root.state.reminders.begin()->completedAt);
}

TEST(RemindersPage, theLastRowScrollsClearOfTheToast) {
    std::vector<Reminder> many;
    for (int n = 1; n <= 30; ++n) many.push_back(reminder(n, "Reminder " + std::to_string(n)));
    Page page(ReminderList::of(Kind::all), many);
    page.size = {860, 500};
    page.root.state.remindersUI.toast = kCompleted;
    RemindersPage& shown = page.show();
    auto* scroll = shown.findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QWidget* last = named(shown, QStringLiteral("reminderRow.") + uuidText(30));
    ASSERT_TRUE(last);
    ASSERT_EQ(toasts(shown).size(), 1u);
    ReminderToastView* toast = toasts(shown)[0];
    EXPECT_LE(last->mapTo(&shown, QPoint(0, last->height())).y(), toast->y());
    // The list reaches the bottom edge: the toast floats over it.
    EXPECT_EQ(scroll->geometry().bottom(), shown.rect().bottom());
}

TEST(RemindersPageMotion, theMovesBannerComesAndGoesAtItsTopEdge) {
    for (bool reduced : kMotions) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Reminder mine = reminder(1, "Pay rent", day(0));
        mine.listID = uuid(70);
        Page page(ReminderList::userList(uuid(70)), {mine, reminder(2, "Buy stamps", day(1))});
        page.reduced = reduced;
        RemindersPage& shown = page.show();
        page.root.change([](AppFeature::State& s) {
            s.moveSuggestions.append(MoveSuggestion{uuid(80), uuid(2), uuid(70)});
        });
        QWidget* place = named(shown, QStringLiteral("place.movesBanner"));
        ASSERT_TRUE(place);
        QWidget* banner = named(shown, QStringLiteral("remindersMovesBanner"));
        ASSERT_TRUE(banner);
        // Coming, the banner's bottom edge leads: it slides down out of its top edge.
        const int top = banner->mapTo(place, QPoint(0, 0)).y();
        if (reduced) {
            EXPECT_EQ(top, 0);
        } else {
            EXPECT_LT(top, 0);
        }
        ASSERT_TRUE(settles(shown));
        expectSettled(shown);
        expectAsDrawnAfresh(page);

        page.root.change([](AppFeature::State& s) { s.moveSuggestions.remove(uuid(80)); });
        EXPECT_TRUE(named(shown, RemindersPageMotion::leavingName(QStringLiteral("movesBanner"))));
        EXPECT_EQ(named(shown, QStringLiteral("remindersMovesBanner")), nullptr);
        ASSERT_TRUE(settles(shown));
        EXPECT_EQ(named(shown, RemindersPageMotion::leavingName(QStringLiteral("movesBanner"))), nullptr);
        expectSettled(shown);
        expectAsDrawnAfresh(page);
    }
}

}  // namespace

// A row's hover ends when the row moves out from under a pointer that stays still, as the list scrolls: Qt
// itself tells a row only when the pointer moves. (The list keeps its rows in place under the pointer.)
TEST(RemindersPage, aRowThatMovesFromUnderTheStillPointerIsNoLongerHovered) {
    struct Row {
        const char* name;
        std::function<void(Page&)> move;
    };
    const std::vector<Row> rows = {
        {"the list scrolls",
         [](Page& page) {
             auto* scroll = page.page->findChild<QScrollArea*>();
             ASSERT_NE(scroll, nullptr);
             scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 120);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Reminder> many;
        for (int n = 1; n <= 24; ++n)
            many.push_back(reminder(n, "Reminder " + std::to_string(n), day(0), std::nullopt, std::nullopt, n));
        Page page(ReminderList::of(Kind::today), many);
        page.reduced = true;  // the rows take their places at once
        page.size = QSize(860, 520);
        page.show();
        auto* body = pagefix::button(*page.page, QStringLiteral("reminderRow.") + uuidText(3));
        ASSERT_NE(body, nullptr);
        const QPoint inside = body->mapToGlobal(body->rect().center());
        QCursor::setPos(inside);
        QTest::mouseMove(page.page.get(), page.page->mapFromGlobal(inside));
        page.root.settle();
        ASSERT_EQ(page.root.state.remindersUI.hovered, ReminderHover::row(uuid(3)));

        row.move(page);
        page.root.settle();
        QCoreApplication::processEvents();
        page.root.settle();
        ASSERT_EQ(QCursor::pos(), inside);  // the pointer did not move
        auto* moved = pagefix::button(*page.page, QStringLiteral("reminderRow.") + uuidText(3));
        ASSERT_NE(moved, nullptr);
        EXPECT_FALSE(moved->rect().contains(moved->mapFromGlobal(inside)));
        EXPECT_EQ(page.root.state.remindersUI.hovered, std::nullopt);
    }
}

// The open reminder's chips with a list and a team named longer than the row has room for: each name is cut
// with an ellipsis, and no chip is drawn over another or past the row's end, at any window width.
TEST(RemindersPage, anOpenReminderWithLongNamesKeepsItsChipsApart) {
    const std::string listName = "Wochenendeinkäufe und Erledigungen";
    const std::string teamName = "Design Research and Operations Guild";
    for (const int width : {860, 640}) {
        SCOPED_TRACE(width);
        Reminder open = reminder(3, "Send the deck to Ana", day(1), DateComponents::hm(15, 0), Urgency::medium);
        open.listID = uuid(70);
        open.teamID = uuid(901);
        Page page(ReminderList::of(Kind::all), {open});
        Team guild;
        guild.id = uuid(901);
        guild.name = teamName;
        page.root.state.teams.append(guild);
        page.root.state.lists.modify(uuid(70), [&](ReminderListModel& l) { l.name = listName; });
        page.root.state.remindersUI.expanded = open.id;
        page.root.state.remindersUI.editing = ReminderEdit(open);
        page.size = QSize(width, 700);
        page.show();
        page.root.settle();
        std::vector<QWidget*> chips;
        for (const char* id : {"reminderList", "reminderDue", "teamPicker"}) {
            QWidget* chip = nullptr;
            for (QWidget* w : page.page->findChildren<QWidget*>(QString::fromLatin1(id)))
                if (w->isVisible()) chip = w;
            ASSERT_NE(chip, nullptr) << id;
            chips.push_back(chip);
        }
        QWidget* row = chips[0]->parentWidget();
        for (std::size_t i = 0; i < chips.size(); ++i) {
            const QRect a(chips[i]->mapTo(row, QPoint(0, 0)), chips[i]->size());
            EXPECT_LE(a.right(), row->width() - 1) << chips[i]->objectName().toStdString() << " leaves the row";
            for (std::size_t j = i + 1; j < chips.size(); ++j) {
                const QRect b(chips[j]->mapTo(row, QPoint(0, 0)), chips[j]->size());
                EXPECT_FALSE(a.intersects(b)) << chips[i]->objectName().toStdString() << " over "
                                              << chips[j]->objectName().toStdString();
            }
        }
        // The chips are painted: a grab draws them, and the cut names are known by their whole text.
        page.page->grab();
        EXPECT_EQ(chips[0]->property("elidedFrom").toString(), QString::fromStdString(listName));
        EXPECT_EQ(chips[2]->property("elidedFrom").toString(), QString::fromStdString(teamName));
        EXPECT_EQ(chips[0]->accessibleName(), QString::fromStdString(listName));
    }
}

namespace {

// The server refuses the reminders' pull: the page says so above what is stored, and in place of the
// first-use invitation or "Nothing for today." when nothing is, never as if there were no reminders; a
// pull taken again ends it. What is stored stays shown throughout.
TEST(RemindersPage, aRefusedPullIsToldNeverShownAsEmpty) {
    const QString banner =
        QStringLiteral("Your reminders could not be loaded from pelmoset. The app tries again every minute.");
    const QString refused = QStringLiteral("Your reminders could not be loaded.");
    struct Case {
        std::string name;
        ReminderList list;
        std::vector<Reminder> stored;
        QString before;     // a text shown before the refusal and after it ends
        bool beforeHidden;  // whether the refusal hides it
    };
    const std::vector<Case> cases = {
        {"NothingStored",
         ReminderList::of(Kind::today),
         {},
         QStringLiteral("Your reminders live here"),
         true},
        {"NothingForToday",
         ReminderList::of(Kind::today),
         {reminder(2, "Book flights", day(3))},
         QStringLiteral("Nothing for today."),
         true},
        {"RowsStored",
         ReminderList::of(Kind::today),
         {reminder(1, "Pay rent", day(0))},
         QStringLiteral("Pay rent"),
         false},
        {"AllWithRows",
         ReminderList::of(Kind::all),
         {reminder(1, "Pay rent", day(0))},
         QStringLiteral("Pay rent"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(c.list, c.stored);
        page.root.state.session = client_core::Session{"session", "device"};
        page.show();
        auto banners = [&] {
            int n = 0;
            for (QWidget* w : page.page->findChildren<QWidget*>(QStringLiteral("listRefusedBanner")))
                n += w->isVisibleTo(page.page.get()) ? 1 : 0;
            return n;
        };
        EXPECT_TRUE(page.hasLabel(c.before));
        EXPECT_EQ(banners(), 0);
        EXPECT_FALSE(page.hasLabel(refused));

        page.root.store().send(AppFeature::PullRefused{client_core::PulledList::Reminders, true});
        page.root.settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return banners() == 1; }, 3000));
        EXPECT_TRUE(page.hasLabel(banner));
        EXPECT_EQ(page.hasLabel(c.before), !c.beforeHidden);
        EXPECT_EQ(page.hasLabel(refused), c.beforeHidden);
        for (const Reminder& r : c.stored) {
            if (c.list.kind == Kind::all || r.dueDate == day(0)) {
                EXPECT_TRUE(page.hasLabel(QString::fromStdString(r.title)));
            }
        }

        // Another list's refusal is not this page's.
        page.root.store().send(AppFeature::PullRefused{client_core::PulledList::Reminders, false});
        page.root.store().send(AppFeature::PullRefused{client_core::PulledList::Folders, true});
        page.root.settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return banners() == 0; }, 3000));
        EXPECT_TRUE(page.hasLabel(c.before));
        EXPECT_FALSE(page.hasLabel(refused));
    }
}

}  // namespace
