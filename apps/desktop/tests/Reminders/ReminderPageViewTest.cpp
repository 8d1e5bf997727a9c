// The reminder page and the suggested list pill offscreen: each control, found by its identifier, calls what
// it is given, and the page shows only the blocks its inputs ask for.
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/ReminderMarks.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Keyboard.hpp"
#include "ReminderFixtures.hpp"
#include "Reminders/ReminderPage.hpp"
#include "Reminders/ReminderPickers.hpp"
#include "Reminders/SuggestionRowsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using fixtures::uuid;

namespace {

const QUuid kReminder = QUuid::fromString(QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0fabcdef12"));
const QString kUpper = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0FABCDEF12");

struct PageHost {
    QString title = QStringLiteral("Pay rent");
    QString note;
    std::vector<std::string> events;
    std::unique_ptr<ReminderPage> page;

    static ReminderPage::Inputs inputs() {
        ReminderPage::Inputs in;
        in.reminder.id = kReminder;
        in.reminder.title = "Pay rent";
        in.edit = ReminderEdit(in.reminder);
        in.eyebrow = "Today";
        in.due = "No date";
        in.team = Team::personal(uuid(900));
        in.teams = {*in.team};
        in.lists = {ReminderListModel{uuid(70), "Errands", ListColor::verde, 0, 0}};
        return in;
    }

    ReminderPage& make(ReminderPage::Inputs in) {
        ReminderPage::Actions a;
        a.title = {[this] { return title; }, [this](QString t) {
                       title = t;
                       events.push_back("title " + t.toStdString());
                   }};
        a.note = {[this] { return note; }, [this](QString t) { note = t; }};
        a.setDatePickerOpen = [this](bool open) { events.push_back(open ? "picker open" : "picker closed"); };
        a.back = [this] { events.push_back("back"); };
        a.complete = [this] { events.push_back("complete"); };
        a.pickTeam = [this](QUuid) { events.push_back("team"); };
        a.pickList = [this](std::optional<QUuid> id) { events.push_back(id ? "list" : "no list"); };
        a.pickUrgency = [this](std::optional<Urgency> u) { events.push_back(u ? "urgency" : "no urgency"); };
        a.openSource = [this] { events.push_back("source"); };
        page = std::make_unique<ReminderPage>(std::move(in), new QLabel(QStringLiteral("picker")), std::move(a));
        page->resize(700, 600);
        page->show();
        return *page;
    }
    QAbstractButton* button(const QString& id) const { return page->findChild<QAbstractButton*>(id); }
    void click(const QString& id) {
        auto* found = button(id);
        ASSERT_TRUE(found) << id.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }
};

TEST(ReminderViews, reminderPageControlsCallWhatTheyAreGiven) {
    PageHost host;
    ReminderPage::Inputs in = PageHost::inputs();
    in.source = "Weekly sync \u00B7 yesterday, 10:30\u202FAM";
    ReminderPage& page = host.make(in);

    host.click(QStringLiteral("reminderPageBack"));
    host.click(QStringLiteral("reminderCircle.") + kUpper);
    host.click(QStringLiteral("reminderSource.") + kUpper);
    auto* list = page.findChild<ChipMenu*>(QStringLiteral("reminderList"));
    ASSERT_TRUE(list && list->menu());
    list->menu()->actions().front()->trigger();
    auto* urgency = page.findChild<ChipMenu*>(QStringLiteral("reminderUrgency"));
    ASSERT_TRUE(urgency && urgency->menu());
    urgency->menu()->actions().front()->trigger();
    auto* team = page.findChild<QToolButton*>(QStringLiteral("teamPicker"));
    ASSERT_TRUE(team && team->menu());
    team->menu()->actions().front()->trigger();

    auto* title = page.findChild<QPlainTextEdit*>(QStringLiteral("reminderTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->toPlainText(), QStringLiteral("Pay rent"));
    ASSERT_TRUE(clickInto(title));
    title->moveCursor(QTextCursor::End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // no submit, no new line
    EXPECT_EQ(title->toPlainText(), QStringLiteral("Pay rents"));
    EXPECT_EQ(host.events, (std::vector<std::string>{"back", "complete", "source", "list", "urgency", "team",
                                                     "title Pay rents"}));

    // Emptied, the field shows the stored title; the editor names its document in lower case.
    host.title.clear();
    page.render(in, nullptr);
    EXPECT_EQ(title->toPlainText(), QString());
    EXPECT_EQ(title->placeholderText(), QStringLiteral("Pay rent"));
    EXPECT_EQ(page.noteEditor()->textView()->objectName(), QStringLiteral("reminderNote"));
}

TEST(ReminderViews, reminderPageDueChipOpensThePopoverOnceAndItsCloseReportsBack) {
    PageHost host;
    ReminderPage& page = host.make(PageHost::inputs());
    host.click(QStringLiteral("reminderDue"));
    EXPECT_TRUE(page.popup()->isVisible());
    // The presenter's render with the flag set: a second click changes nothing.
    ReminderPage::Inputs open = PageHost::inputs();
    open.isDatePickerOpen = true;
    page.render(open, new QLabel(QStringLiteral("picker")));
    ASSERT_TRUE(host.button(QStringLiteral("reminderDue")));
    host.button(QStringLiteral("reminderDue"))->click();
    EXPECT_EQ(host.events, (std::vector<std::string>{"picker open"}));
    page.popup()->hide();  // closed by the platform
    EXPECT_EQ(host.events, (std::vector<std::string>{"picker open", "picker closed"}));
    // A render that closes it reports nothing.
    page.render(open, nullptr);
    page.render(PageHost::inputs(), nullptr);
    EXPECT_FALSE(page.popup()->isVisible());
    EXPECT_EQ(host.events.size(), 2u);
}

TEST(ReminderViews, reminderPageShowsNoticeReasonAndSourceOnlyWhenGiven) {
    struct Case {
        const char* name;
        std::optional<std::string> notice;
        std::optional<Urgency> urgency;
        std::string reason;
        std::optional<std::string> source;
        bool listKnown;
        bool showsNotice, showsReason, showsSource;
    };
    const Case cases[] = {
        {"bare", {}, {}, "", {}, true, false, false, false},
        {"notice", "Alert on time", {}, "", {}, true, true, false, false},
        {"urgency without reason", {}, Urgency::high, "", {}, true, false, false, false},
        {"reason without urgency", {}, {}, "The client asked", {}, true, false, false, false},
        {"urgency and reason", {}, Urgency::high, "The client asked", {}, true, false, true, false},
        {"source, list unknown", {}, {}, "", "Weekly sync", false, false, false, true},
    };
    for (const Case& c : cases) {
        PageHost host;
        ReminderPage::Inputs in = PageHost::inputs();
        in.notice = c.notice;
        in.edit.urgency = c.urgency;
        in.edit.urgencyReason = c.reason;
        in.edit.listID = c.listKnown ? uuid(70) : uuid(71);
        in.source = c.source;
        ReminderPage& page = host.make(in);
        bool notice = false;
        for (auto* label : page.findChildren<QLabel*>()) notice |= label->text() == QStringLiteral("Alert on time");
        EXPECT_EQ(notice, c.showsNotice) << c.name;
        auto* reason = page.findChild<QWidget*>(QStringLiteral("reminderUrgencyReason"));
        EXPECT_EQ(reason != nullptr, c.showsReason) << c.name;
        if (reason) {
            bool worded = false;
            for (auto* label : reason->findChildren<QLabel*>())
                worded |= label->text() == QStringLiteral("High urgency because the client asked");
            EXPECT_TRUE(worded) << c.name;
        }
        EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("reminderSourceBlock")) != nullptr, c.showsSource)
            << c.name;
        auto* list = page.findChild<ChipMenu*>(QStringLiteral("reminderList"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->accessibleName(), c.listKnown ? QStringLiteral("Errands") : QStringLiteral("No list"))
            << c.name;
    }
}

TEST(ReminderViews, reminderPageCircleShowsDoneForACompletedReminder) {
    PageHost host;
    ReminderPage::Inputs in = PageHost::inputs();
    in.reminder.completedAt = feature::Date{1'000'000};
    ReminderPage& page = host.make(in);
    auto* circle = page.findChild<ReminderCircle*>(QStringLiteral("reminderCircle.") + kUpper);
    ASSERT_TRUE(circle);
    EXPECT_TRUE(circle->isDone());
    QTest::mouseClick(circle, Qt::LeftButton);
    EXPECT_EQ(host.events, std::vector<std::string>{"complete"});
}

TEST(ReminderViews, urgencyExplanationLowersTheReasonsFirstLetter) {
    EXPECT_EQ(urgencyExplanation(Urgency::high, "The client asked"), "High urgency because the client asked");
    EXPECT_EQ(urgencyExplanation(Urgency::medium, "ÉTÉ plans"), "Medium urgency because éTÉ plans");
    EXPECT_EQ(urgencyExplanation(Urgency::low, ""), "Low urgency because ");
}

TEST(ReminderViews, suggestedListPillNamesTheChoiceAndOffersListsThenNoList) {
    const ReminderListModel errands{uuid(70), "Errands", ListColor::ouro, 0, 0};
    const ReminderListModel unnamed{uuid(71), "", ListColor::verde, 1, 0};
    struct Case {
        std::optional<ReminderListModel> list;
        std::optional<std::string> proposed;
        QString label;
    };
    const Case cases[] = {
        {errands, "Home", QStringLiteral("Errands")},
        {std::nullopt, "Home", QStringLiteral("New list: Home")},
        {std::nullopt, std::nullopt, QStringLiteral("No list")},
        {unnamed, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SuggestedListPill pill(c.list, c.proposed, {}, {});
        EXPECT_EQ(pill.label(), c.label);
        // No lists: only the divider and "No list".
        ASSERT_EQ(pill.menu()->actions().size(), 2);
        EXPECT_TRUE(pill.menu()->actions()[0]->isSeparator());
    }
    std::vector<std::optional<QUuid>> picks;
    SuggestedListPill pill(errands, std::nullopt, {errands, unnamed},
                           [&](std::optional<QUuid> id) { picks.push_back(id); });
    const auto actions = pill.menu()->actions();
    ASSERT_EQ(actions.size(), 4);
    actions[0]->trigger();  // the list already shown still picks it
    actions[3]->trigger();
    EXPECT_EQ(picks, (std::vector<std::optional<QUuid>>{uuid(70), std::nullopt}));
}

}  // namespace
