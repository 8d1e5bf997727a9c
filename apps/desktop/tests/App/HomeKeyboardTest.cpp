// The home list and a person at the keyboard, on a real root store: the row that has the keyboard and goes
// (its note deleted here or on another computer) hands the keyboard to the row that takes its place, or to
// the one above it at the end of the list, never along the focus chain out of the list. Keys go to whatever
// has the focus.
#include "RootDerivedFixtures.hpp"
#include "Design/AccessibilityID.hpp"
#include "App/RootHomePages.hpp"
#include "Keyboard.hpp"
#include "ReducingRootStore.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace rootfix;
using State = AppFeature::State;

State threeNotes() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>({team(1, "Personal", Role::owner, true)});
    s.accountStatus = AppFeature::AccountStatus::ready;
    s.meetings = feature::IdentifiedArray<Meeting>({meeting(30, 1, std::nullopt, 1'796'000'000),
                                                    meeting(31, 1, std::nullopt, 1'795'999'000),
                                                    meeting(32, 1, std::nullopt, 1'795'998'000)});
    return s;
}

PageEnvironment environment() {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    return {[] { return feature::Date{1'796'000'100}; }, feature::Calendar(options), feature::Locale{"en_US"},
            [] { return true; }};
}

std::string rowName(unsigned n) {
    return "homeMeetingRow." + Accessibility::uuidText(id(n)).toStdString();
}

std::string focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string("nothing");
}

TEST(HomeKeyboard, ARowWithTheKeyboardThatGoesHandsItToTheRowTakingItsPlace) {
    struct Case {
        unsigned gone;
        unsigned heir;
    };
    const Case cases[] = {{31, 32}, {32, 31}, {30, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.gone) + " goes");
        viewfix::ReducingRootStore root(threeNotes());
        // The window as the application lays it out: a control before the page (the sidebar's last).
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* before = new QPushButton(QStringLiteral("Before"));
        layout->addWidget(before);
        auto* home = new HomeView(RootHomePages::homePage(root.store()), environment());
        layout->addWidget(home, 1);
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(clickInto(before));
        for (int i = 0; i < 20 && focusName() != rowName(c.gone); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusName(), rowName(c.gone));

        const unsigned gone = c.gone;
        root.change([gone](State& s) { s.meetings.remove(id(gone)); });
        QCoreApplication::processEvents();
        EXPECT_EQ(focusName(), rowName(c.heir)) << "the keyboard left the list";
    }
}

// A key typed at once after long notes arrive, never folded: the page never says that nothing is found before
// it has looked in every note, and ends with every meeting whose notes hold the word, those the folding
// thread folded after the key too.
TEST(HomeKeyboard, AKeyTypedAsLongNotesArriveEndsWithEveryResult) {
    viewfix::ReducingRootStore root(threeNotes());
    SearchView page(RootHomePages::searchPage(root.store()), environment());
    page.resize(900, 700);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_TRUE(clickInto(page.field()));
    std::vector<Meeting> many;
    std::vector<QUuid> expected;
    for (unsigned i = 0; i < 48; ++i) {
        Meeting m = meeting(100 + i, 1, std::nullopt, 1'796'000'000 - i * 60.0);
        // Decomposed accents: each slice is composed before it is folded, the slow way.
        std::string notes;
        for (int k = 0; k < 16 * 1024; ++k) notes += "e\xCC\x81 ";
        m.notes = notes + (i % 12 == 11 ? " Quarterly review" : " weekly");
        if (i % 12 == 11) expected.push_back(m.id);
        many.push_back(std::move(m));
    }
    bool saidNothing = false;
    const auto nothingSaid = [&] {
        for (QLabel* label : page.findChildren<QLabel*>())
            if (label->isVisibleTo(&page) && label->text() == QStringLiteral("Nothing found.")) saidNothing = true;
        return saidNothing;
    };
    // The notes arrive (the page hands them to the folding thread) and the key follows in the same turn.
    root.change([&](State& s) { s.meetings = feature::IdentifiedArray<Meeting>(many); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q);
    nothingSaid();
    root.settle();
    ASSERT_EQ(root.state().searchQuery, "q");
    const auto shown = [&] {
        nothingSaid();
        for (const QUuid& id : expected)
            if (!page.sections()->rowGeometry(id)) return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(shown, 10000)) << "the results in the notes folded later never showed";
    EXPECT_FALSE(saidNothing) << "the page said nothing was found before it had looked in every note";
    EXPECT_EQ(QApplication::focusWidget(), page.field()) << focusName();
    // A word that no note holds: said once every note was looked in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    root.settle();
    EXPECT_TRUE(QTest::qWaitFor(nothingSaid, 10000));
}

}  // namespace

// Words typed in the search field, then Escape: the field is empty and keeps the keyboard, the query goes;
// a second Escape leaves the field for the next control of the page, not out of it.
TEST(HomeKeyboard, EscapeClearsTheSearchAndASecondOneLeavesTheField) {
    viewfix::ReducingRootStore root(threeNotes());
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    auto* search = new SearchView(RootHomePages::searchPage(root.store()), environment());
    layout->addWidget(search, 1);
    window.resize(1000, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(clickInto(search->field()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Note"));
    root.settle();
    ASSERT_EQ(root.state().searchQuery, "Note");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    root.settle();
    EXPECT_EQ(root.state().searchQuery, "");
    EXPECT_EQ(search->field()->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), search->field()) << focusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    root.settle();
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, search->field()) << "the second Escape left the keyboard in the field";
    EXPECT_TRUE(search->isAncestorOf(now)) << "the keyboard left the page for " << focusName();
}
