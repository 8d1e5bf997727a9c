// The reminders page and a person at the keyboard: a click on the composer's own chips leaves the words being
// typed in the composer, a list chosen in the sidebar takes the keyboard so the arrows move through it, and
// Escape closes a reminder opened by a click or while its description is being typed. Keys go to whatever
// has the focus; clicks where the controls stand.
#include "App/RootReminderPages.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/FocusRing.hpp"
#include "Keyboard.hpp"
#include "PageFixtures.hpp"
#include "ReminderFixtures.hpp"
#include "Reminders/RemindersPage.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using fixtures::at;
using fixtures::calendarIn;
using fixtures::reminder;
using fixtures::uuid;
using Kind = ReminderList::Kind;

namespace {

const feature::Calendar kCalendar = calendarIn("America/New_York", "en_US");
const feature::Locale kLocale{"en_US"};
const feature::Date kNow = at(kCalendar, 2026, 3, 11, 10, 0);

struct Page {
    pagefix::RootStore root;
    std::unique_ptr<RemindersPage> page;

    explicit Page(ReminderList list, std::vector<Reminder> reminders = {}) {
        root.now = [] { return kNow; };
        root.calendar = kCalendar;
        root.locale = kLocale;
        root.state.sidebarSelection = SidebarItem::remindersOf(list);
        root.state.teams.append(Team::personal(uuid(900)));
        for (auto& r : reminders) root.state.reminders.append(r);
        root.state.lists.append(ReminderListModel{uuid(70), "Errands", ListColor::verde, 0, 0});
        root.state.remindersUI.list = list;
        page = std::make_unique<RemindersPage>(
            RootReminderPages::remindersPage(root.store()),
            RemindersPage::Environment{[] { return kNow; }, kCalendar, kLocale, [] { return true; }});
        page->resize(860, 900);
        page->show();
        QApplication::setActiveWindow(page.get());
        QCoreApplication::processEvents();
    }
    QAbstractButton* button(const QString& id) const { return pagefix::button(*page, id); }
    // A click on the first-use button, or on the row that starts a new reminder: the composer opens.
    void openComposer() {
        QAbstractButton* first = button(Accessibility::text(AccessibilityID::remindersFirst));
        QTest::mouseClick(first ? first : button(Accessibility::text(AccessibilityID::remindersNew)),
                          Qt::LeftButton);
        root.settle();
        QApplication::setActiveWindow(page.get());
    }
    // The shown one: a redraw's replaced control waits hidden for its deletion.
    QAbstractButton* shownButton(const QString& id) const {
        for (auto* b : page->findChildren<QAbstractButton*>(id))
            if (b->isVisible()) return b;
        return nullptr;
    }
};

std::string focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string("nothing");
}

}  // namespace

// Tab in the composer's words moves on to its chips and Shift+Tab comes back; neither types into the title.
TEST(RemindersKeyboard, TabLeavesTheComposerForItsChipsAndTypesNothing) {
    Page page(ReminderList::userList(uuid(70)));
    page.openComposer();
    auto* field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field) << focusName();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Call"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    page.root.settle();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Call")) << "Tab typed into the title";
    QWidget* chip = QApplication::focusWidget();
    ASSERT_NE(chip, field) << "Tab left the keyboard in the composer's words";
    EXPECT_TRUE(chip && FocusRing::rings(chip)) << focusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    page.root.settle();
    EXPECT_EQ(QApplication::focusWidget(), field) << focusName();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Call"));
}

// Words, a click on the date's "×", more words and Return: one reminder with all the words.
TEST(RemindersKeyboard, TheComposerKeepsTheKeyboardWhenItsOwnChipsAreClicked) {
    Page page(ReminderList::userList(uuid(70)));
    page.openComposer();
    auto* field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field) << focusName();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Test tomorrow"));
    page.root.settle();
    QAbstractButton* remove = page.shownButton(QStringLiteral("reminderComposerRemoveDate"));
    ASSERT_TRUE(remove) << "the composer shows no date";
    QTest::mouseClick(remove, Qt::LeftButton);
    page.root.settle();
    QApplication::setActiveWindow(page.page.get());
    ASSERT_EQ(QApplication::focusWidget(), field) << "the click gave the keyboard to " << focusName();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" again"));
    EXPECT_EQ(QApplication::focusWidget(), field) << focusName();
    EXPECT_TRUE(field->toPlainText().endsWith(QStringLiteral(" again")))
        << field->toPlainText().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    page.root.settle();
    const Reminder* made = nullptr;
    for (const Reminder& r : page.root.state.reminders) made = &r;
    ASSERT_TRUE(made) << "Return saved nothing";
    EXPECT_NE(made->title.find("again"), std::string::npos) << made->title;
    EXPECT_FALSE(made->dueDate) << "the removed date came back";
}

// Words with a date, a click on the date chip: the picker's time field takes the digits typed next, its
// Return closes the picker, and the composer's Return then saves the reminder at that time.
TEST(RemindersKeyboard, TheDatePickerOpenedFromTheComposerTakesTheTimeTypedNext) {
    Page page(ReminderList::userList(uuid(70)));
    QAbstractButton* start = page.button(Accessibility::text(AccessibilityID::remindersFirst));
    if (!start) start = page.button(Accessibility::text(AccessibilityID::remindersNew));
    ASSERT_TRUE(start);
    QTest::mouseClick(start, Qt::LeftButton);
    page.root.settle();
    QApplication::setActiveWindow(page.page.get());
    auto* field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field) << focusName();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Buy milk tomorrow"));
    page.root.settle();
    QAbstractButton* due = page.shownButton(QStringLiteral("reminderComposerDue"));
    ASSERT_TRUE(due) << "the composer shows no date";
    QTest::mouseClick(due, Qt::LeftButton);
    page.root.settle();
    auto* time = page.page->findChild<QLineEdit*>(QStringLiteral("reminderTime"));
    ASSERT_TRUE(time && time->isVisible()) << "no picker";
    ASSERT_TRUE(QTest::qWaitFor([&] { return time->window()->focusWidget() == time; }, 1000))
        << "the picker's time field does not have its keyboard";
    // The offscreen platform does not activate popups as a desktop does.
    QApplication::setActiveWindow(time->window());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("930"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    page.root.settle();
    EXPECT_FALSE(page.root.state.remindersUI.isDatePickerOpen);
    QApplication::setActiveWindow(page.page.get());
    ASSERT_EQ(QApplication::focusWidget(), field) << focusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    page.root.settle();
    const Reminder* made = nullptr;
    for (const Reminder& r : page.root.state.reminders) made = &r;
    ASSERT_TRUE(made) << "Return saved nothing";
    EXPECT_EQ(made->dueTime, DateComponents::hm(9, 30));
}

// The list chosen in the sidebar takes the keyboard from wherever it was; Down then chooses its first row.
TEST(RemindersKeyboard, AListChosenInTheSidebarTakesTheKeyboard) {
    std::vector<Reminder> errands{reminder(1, "Pay rent"), reminder(2, "Buy milk")};
    for (Reminder& r : errands) r.listID = uuid(70);
    Page page(ReminderList::of(Kind::today), errands);
    page.page->clearFocus();
    ASSERT_NE(QApplication::focusWidget(), page.page.get());
    page.root.change([](AppFeature::State& s) {
        s.sidebarSelection = SidebarItem::remindersOf(ReminderList::userList(uuid(70)));
        s.remindersUI.list = ReminderList::userList(uuid(70));
    });
    page.root.settle();
    ASSERT_EQ(QApplication::focusWidget(), page.page.get()) << focusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    page.root.settle();
    EXPECT_TRUE(page.root.state.remindersUI.selected.has_value()) << "Down chose no row";
}

// Tab into the list from the control before it (the sidebar's last), with no row selected, selects the
// topmost row, which the page then shows as the keyboard's place; a row already selected stays so; a list
// with no row passes Tab on to a control that shows it.
TEST(RemindersKeyboard, TabIntoTheListShowsWhereTheKeyboardIs) {
    struct Case {
        const char* name;
        std::vector<Reminder> rows;
        std::optional<QUuid> selectedBefore;
        std::optional<QUuid> selectedAfter;  // nullopt: the topmost row shown
    };
    const std::vector<Case> cases = {
        {"nothing selected", {reminder(1, "Pay rent"), reminder(2, "Buy milk")}, std::nullopt, std::nullopt},
        {"a row selected", {reminder(1, "Pay rent"), reminder(2, "Buy milk")}, uuid(2), uuid(2)},
        {"no rows", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(ReminderList::of(Kind::all), c.rows);
        if (c.selectedBefore) {
            const QUuid chosen = *c.selectedBefore;
            page.root.change([chosen](AppFeature::State& s) { s.remindersUI.selected = chosen; });
        }
        // The window as the application lays it out: a control before the page in the focus chain.
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* before = new QPushButton(QStringLiteral("Before"));
        before->setObjectName(QStringLiteral("before"));
        layout->addWidget(before);
        layout->addWidget(page.page.get());
        window.resize(1100, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(clickInto(before)) << focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        page.root.settle();
        QCoreApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        const auto done = [&] {
            page.page->hide();
            page.page->setParent(nullptr);
        };
        if (!now) done();
        ASSERT_TRUE(now) << "nothing has the keyboard";
        if (c.rows.empty()) {
            EXPECT_NE(now, page.page.get()) << "the keyboard rests on a page with nothing to show it";
            EXPECT_NE(now, before) << "Tab went nowhere";
            EXPECT_TRUE(FocusRing::rings(now) || FocusRing::marksItsOwnPlace(now)) << focusName();
            done();
            continue;
        }
        EXPECT_EQ(now, page.page.get()) << focusName();
        const std::optional<QUuid> selected = page.root.state.remindersUI.selected;
        EXPECT_TRUE(selected) << "the list has the keyboard and shows no row";
        if (selected && c.selectedAfter) {
            EXPECT_EQ(*selected, *c.selectedAfter);
        }
        if (selected && !c.selectedAfter) {
            QAbstractButton* topmost = nullptr;
            const auto y = [&](QWidget* w) { return w->mapTo(page.page.get(), QPoint()).y(); };
            for (QAbstractButton* row : page.page->findChildren<QAbstractButton*>())
                if (row->isVisible() && row->objectName().startsWith(QStringLiteral("reminderRow.")) &&
                    (!topmost || y(row) < y(topmost)))
                    topmost = row;
            EXPECT_TRUE(topmost && topmost->objectName() ==
                                       QStringLiteral("reminderRow.") + Accessibility::uuidText(*selected))
                << "the selected row is not the topmost";
        }
        done();
    }
}

// A reminder opened by a click on its row, then Escape; again with the keyboard in its description.
TEST(RemindersKeyboard, EscapeClosesAnOpenReminderOpenedByAClickOrWhileTypingItsDescription) {
    for (const bool inDescription : {false, true}) {
        SCOPED_TRACE(inDescription ? "typing the description" : "opened by a click");
        Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent")});
        QAbstractButton* row =
            page.shownButton(QStringLiteral("reminderRow.") + Accessibility::uuidText(uuid(1)));
        ASSERT_TRUE(row);
        QTest::mouseClick(row, Qt::LeftButton);
        page.root.settle();
        ASSERT_TRUE(page.root.state.remindersUI.expanded) << "the click opened nothing";
        QApplication::setActiveWindow(page.page.get());
        if (inDescription) {
            QWidget* notes =
                page.page->findChild<QWidget*>(Accessibility::text(AccessibilityID::reminderNote));
            ASSERT_TRUE(notes);
            ASSERT_TRUE(clickInto(notes)) << focusName();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("first of the month"));
        }
        ASSERT_TRUE(QApplication::focusWidget()) << "nothing has the keyboard";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        page.root.settle();
        EXPECT_FALSE(page.root.state.remindersUI.expanded) << "Escape at " << focusName() << " left it open";
    }
}

// "New reminder" clicked while an empty composer is open, and the list's own new-reminder row: the words
// typed next go into the composer, whose field has the keyboard.
TEST(RemindersKeyboard, NewReminderClickedWithTheComposerOpenLeavesTheKeyboardInIt) {
    Page page(ReminderList::of(Kind::today), {reminder(1, "Pay rent")});
    page.openComposer();
    ASSERT_TRUE(page.root.state.remindersUI.composer) << "no composer opened";
    QAbstractButton* again = page.shownButton(Accessibility::text(AccessibilityID::remindersNew));
    ASSERT_TRUE(again);
    QTest::mouseClick(again, Qt::LeftButton);
    page.root.settle();
    QApplication::setActiveWindow(page.page.get());
    QTest::qWait(1);
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()))
        << "the click left the keyboard at " << focusName();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Buy milk"));
    page.root.settle();
    ASSERT_TRUE(page.root.state.remindersUI.composer);
    EXPECT_EQ(page.root.state.remindersUI.composer->title, "Buy milk");
}

// The keyboard on the header's "New reminder", reached by Tab, stays there while a sync brings reminders and
// the page renders again; Space then opens the composer.
TEST(RemindersKeyboard, NewReminderKeepsTheKeyboardWhileASyncRendersThePage) {
    Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent")});
    const QString name = Accessibility::text(AccessibilityID::remindersNew);
    for (int i = 0; i < 20 && !(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name);
         ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.page.get(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), name.toStdString()) << "Tab never reached \"New reminder\"";
    for (int synced = 2; synced <= 3; ++synced) {
        SCOPED_TRACE(synced);
        page.root.change([&](AppFeature::State& s) { s.reminders.append(reminder(synced, "From the sync")); });
        page.root.settle();
        QTest::qWait(1);
        EXPECT_EQ(focusName(), name.toStdString()) << "the sync's render moved the keyboard";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    page.root.settle();
    EXPECT_TRUE(page.root.state.remindersUI.composer) << "Space opened no composer";
}

// A click on "New reminder" whose press and release a sync's render comes between is still a click: the
// composer opens with the keyboard.
TEST(RemindersKeyboard, NewReminderClickedAcrossASyncsRenderOpensTheComposer) {
    Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent")});
    QAbstractButton* add = page.shownButton(Accessibility::text(AccessibilityID::remindersNew));
    ASSERT_TRUE(add);
    const QPoint at = add->mapTo(page.page.get(), add->rect().center());
    QTest::mousePress(page.page->childAt(at), Qt::LeftButton, {}, page.page->childAt(at)->mapFrom(page.page.get(), at));
    page.root.change([&](AppFeature::State& s) { s.reminders.append(reminder(2, "From the sync")); });
    page.root.settle();
    QWidget* under = page.page->childAt(at);
    ASSERT_TRUE(under);
    QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(page.page.get(), at));
    page.root.settle();
    QApplication::setActiveWindow(page.page.get());
    QTest::qWait(1);
    EXPECT_TRUE(page.root.state.remindersUI.composer) << "the click opened no composer";
    EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) << "the keyboard is at " << focusName();
}

namespace {

// The page with reminder 1 open, as a click on its row opens it.
void openFirst(Page& page) {
    QAbstractButton* row =
        page.shownButton(QStringLiteral("reminderRow.") + Accessibility::uuidText(uuid(1)));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    page.root.settle();
    ASSERT_TRUE(page.root.state.remindersUI.expanded) << "the click opened nothing";
    QApplication::setActiveWindow(page.page.get());
    QTest::qWait(1);
}

// What a sync sends once it has read the store: the reminders as they stand, and one more.
void syncReloads(Page& page, int more) {
    AppFeature::RemindersLoaded loaded;
    for (const auto& r : page.root.state.reminders) loaded.reminders.push_back(r);
    loaded.reminders.push_back(reminder(more, "From the sync"));
    for (const auto& l : page.root.state.lists) loaded.lists.push_back(l);
    page.root.store().send(std::move(loaded));
    page.root.settle();
    QTest::qWait(1);
}

bool firstIsDone(const Page& page) {
    for (const auto& r : page.root.state.reminders)
        if (r.id == uuid(1)) return r.completedAt.has_value();
    return false;
}

// The object name of the menu a chip shows, its entries named after the chip.
QString menuShownBy(const std::function<void()>& open) {
    QString entries;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->objectName().isEmpty()) entries = a->objectName().section(QLatin1Char('.'), 0, 0);
            menu->close();
        }
    });
    open();
    QTest::qWait(100);
    return entries;
}

enum class Does { closesThePage, completes, opensThePicker, showsItsMenu };

struct OpenReminderControl {
    const char* name;
    QString id;
    Does does;
};

std::vector<OpenReminderControl> openReminderControls() {
    return {
        {"back", Accessibility::text(AccessibilityID::reminderPageBack), Does::closesThePage},
        {"circle", QStringLiteral("reminderCircle.") + Accessibility::uuidText(uuid(1)), Does::completes},
        {"due", Accessibility::text(AccessibilityID::reminderDue), Does::opensThePicker},
        {"list", Accessibility::text(AccessibilityID::reminderList), Does::showsItsMenu},
        {"urgency", Accessibility::text(AccessibilityID::reminderUrgency), Does::showsItsMenu},
        {"team", QStringLiteral("teamPicker"), Does::showsItsMenu},
    };
}

void expectItDid(const Page& page, const OpenReminderControl& control, const QString& menu) {
    switch (control.does) {
        case Does::closesThePage:
            EXPECT_FALSE(page.root.state.remindersUI.expanded) << "the reminder stayed open";
            break;
        case Does::completes:
            EXPECT_TRUE(firstIsDone(page)) << "the reminder was not completed";
            break;
        case Does::opensThePicker:
            EXPECT_TRUE(page.root.state.remindersUI.isDatePickerOpen) << "no date picker opened";
            break;
        case Does::showsItsMenu:
            EXPECT_EQ(menu, control.id) << "the chip showed no menu of its own";
            break;
    }
}

}  // namespace

// The keyboard on an open reminder's control, reached by Tab, stays there while a sync reloads the
// reminders and the page renders again; Space then does what the control does.
TEST(RemindersKeyboard, AnOpenRemindersControlKeepsTheKeyboardWhileASyncReloads) {
    for (const OpenReminderControl& control : openReminderControls()) {
        SCOPED_TRACE(control.name);
        Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent")});
        openFirst(page);
        for (int i = 0; i < 30 && focusName() != control.id.toStdString(); ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.page.get(),
                            Qt::Key_Tab);
        ASSERT_EQ(focusName(), control.id.toStdString()) << "Tab never reached it";
        for (int synced = 2; synced <= 3; ++synced) {
            SCOPED_TRACE(synced);
            syncReloads(page, synced);
            ASSERT_TRUE(page.root.state.remindersUI.expanded);
            EXPECT_EQ(focusName(), control.id.toStdString()) << "the sync's render moved the keyboard";
        }
        const QString menu = menuShownBy([&] {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.page.get(),
                            Qt::Key_Space);
        });
        page.root.settle();
        expectItDid(page, control, menu);
    }
}

// A click on an open reminder's control whose press and release a sync's render comes between is still a
// click.
TEST(RemindersKeyboard, AnOpenRemindersControlClickedAcrossASyncsRenderStillActs) {
    for (const OpenReminderControl& control : openReminderControls()) {
        if (control.does == Does::showsItsMenu) continue;  // a menu opens at the press
        SCOPED_TRACE(control.name);
        Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent")});
        openFirst(page);
        QAbstractButton* pressed = page.shownButton(control.id);
        ASSERT_TRUE(pressed);
        const QPoint at = pressed->mapTo(page.page.get(), pressed->rect().center());
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
        syncReloads(page, 2);
        QWidget* under = page.page->childAt(at);
        ASSERT_TRUE(under);
        QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(page.page.get(), at));
        page.root.settle();
        expectItDid(page, control, {});
    }
}

// An open reminder's chip clicked (its due date, whose picker then closes): the digits set the urgency, as
// the page's keys say; a click into its title gives the title the digits.
TEST(RemindersKeyboard, DigitsSetTheUrgencyAfterAClickOnAnOpenRemindersChip) {
    for (const bool intoTitle : {false, true}) {
        SCOPED_TRACE(intoTitle ? "a click into the title" : "a click on the due chip");
        Page page(ReminderList::of(Kind::all), {reminder(1, "Pay rent")});
        QAbstractButton* row =
            page.shownButton(QStringLiteral("reminderRow.") + Accessibility::uuidText(uuid(1)));
        ASSERT_TRUE(row);
        QTest::mouseClick(row, Qt::LeftButton);
        page.root.settle();
        ASSERT_TRUE(page.root.state.remindersUI.expanded) << "the click opened nothing";
        QApplication::setActiveWindow(page.page.get());
        if (intoTitle) {
            auto* title =
                page.page->findChild<QPlainTextEdit*>(Accessibility::text(AccessibilityID::reminderTitle));
            ASSERT_TRUE(title);
            QTest::mouseClick(title->viewport(), Qt::LeftButton, {},
                              title->viewport()->rect().bottomRight() - QPoint(2, 2));
        } else {
            QAbstractButton* due = page.shownButton(Accessibility::text(AccessibilityID::reminderDue));
            ASSERT_TRUE(due);
            QTest::mouseClick(due, Qt::LeftButton);
            page.root.settle();
            // The picker closes as a popup does when the person clicks away from it.
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_TRUE(popup) << "the due chip opened no picker";
            popup->close();
            page.root.settle();
            QApplication::setActiveWindow(page.page.get());
        }
        QTest::qWait(1);
        ASSERT_TRUE(QApplication::focusWidget()) << "nothing has the keyboard";
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        page.root.settle();
        ASSERT_TRUE(page.root.state.remindersUI.editing);
        const ReminderEdit& edit = *page.root.state.remindersUI.editing;
        if (intoTitle) {
            EXPECT_EQ(edit.title, "Pay rent3") << "the keyboard is at " << focusName();
            EXPECT_FALSE(edit.urgency.has_value());
        } else {
            EXPECT_EQ(edit.title, "Pay rent") << "the digit was typed at " << focusName();
            EXPECT_EQ(edit.urgency, std::optional<Urgency>(Urgency::high));
        }
    }
}
