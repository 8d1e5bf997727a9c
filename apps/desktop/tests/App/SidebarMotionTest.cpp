// The sidebar's list rows on a real root store: a list added comes in fading as its place opens, a list
// removed leaves where it stood and then goes, a drop target's highlight eases in and out, collapsing the
// section hides the rows at once, and reduced motion makes each a 0.15 s ease.
#include "RootDerivedFixtures.hpp"
#include "Design/Motion.hpp"
#include "ReducingRootStore.hpp"
#include "Shared/Identifiers.hpp"
#include "App/RootSidebar.hpp"

#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using namespace rootfix;
using State = AppFeature::State;

ReminderListModel list(unsigned n, std::string name, std::int64_t position) {
    return {id(n), std::move(name), ListColor::verde, static_cast<double>(position), 0};
}

State workspace() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>({team(1, "Personal", Role::owner, true)});
    s.lists = feature::IdentifiedArray<ReminderListModel>(
        {list(50, "Home", 0), list(51, "Work", 1), list(52, "Later", 2)});
    return s;
}

Reminder onList(unsigned n, std::string title, unsigned listN) {
    Reminder r;
    r.id = id(n);
    r.teamID = id(1);
    r.title = std::move(title);
    r.listID = id(listN);
    return r;
}

QString listKey(unsigned n) {
    return QStringLiteral("sidebarReminders.list.") + QString::fromStdString(Identifiers::lower(id(n)));
}

int duration(const QWidget* row) {
    for (const auto* animation : row->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly))
        if (animation->state() == QAbstractAnimation::Running) return animation->duration();
    return 0;
}

TEST(SidebarMotion, ListRowsComeAndGoInTheirPlaces) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        viewfix::ReducingRootStore root(workspace());
        SidebarView view(RootSidebar::sidebar(root.store()));
        view.setReducesMotion([reduced] { return reduced; });
        view.resize(SidebarView::kWidth, 900);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QWidget* work = view.control(listKey(51));
        ASSERT_NE(work, nullptr);
        EXPECT_FALSE(Motion::isMoving(work));  // the first render stands still

        root.change([](State& s) { s.lists.append(list(53, "Errands", 3)); });
        QWidget* errands = view.control(listKey(53));
        ASSERT_NE(errands, nullptr);
        EXPECT_TRUE(Motion::isMoving(errands));
        EXPECT_EQ(duration(errands), reduced ? 150 : 300);
        EXPECT_FALSE(Motion::isMoving(work));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Motion::isMoving(errands); }, 3000));
        EXPECT_EQ(errands->graphicsEffect(), nullptr);
        EXPECT_GT(errands->height(), 20);

        // "Work" goes: it leaves between "Home" and "Later", then its row is gone and "Later" moves up.
        root.change([](State& s) { s.lists.remove(id(51)); });
        QPointer<QWidget> leaving = view.control(listKey(51));
        ASSERT_FALSE(leaving.isNull());
        EXPECT_TRUE(Motion::isMoving(leaving));
        QWidget* home = view.control(listKey(50));
        QWidget* later = view.control(listKey(52));
        QCoreApplication::processEvents();
        EXPECT_GT(leaving->y(), home->y());
        EXPECT_LT(leaving->y(), later->y());
        ASSERT_TRUE(QTest::qWaitFor([&] { return leaving.isNull(); }, 3000));
        EXPECT_EQ(view.control(listKey(51)), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return later->y() - home->y() < 50; }, 1000));

        // "Later" gets an open reminder: its count comes in without a roll (there was none); a second one
        // rolls the digits up.
        auto* laterRow = static_cast<SidebarRow*>(later);
        root.change([](State& s) { s.reminders.append(onList(70, "Call Ana", 52)); });
        EXPECT_EQ(laterRow->content().trailing, QStringLiteral("1"));
        EXPECT_NE(laterRow->countRoll()->state(), QAbstractAnimation::Running);
        root.change([](State& s) { s.reminders.append(onList(71, "Buy stamps", 52)); });
        EXPECT_EQ(laterRow->content().trailing, QStringLiteral("2"));
        EXPECT_EQ(laterRow->countRoll()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(laterRow->countRoll()->duration(), reduced ? 150 : 260);

        // A drag over "Home" eases its highlight in, and out when it leaves.
        auto* highlight = home->findChild<QVariantAnimation*>(QStringLiteral("dropHighlight"));
        ASSERT_NE(highlight, nullptr);
        root.store().send(AppFeature::RemindersScreen{RemindersFeature::DropTargeted{id(50)}});
        EXPECT_EQ(highlight->state(), QAbstractAnimation::Running);
        EXPECT_EQ(highlight->duration(), reduced ? 150 : 260);
        ASSERT_TRUE(QTest::qWaitFor([&] { return highlight->state() == QAbstractAnimation::Stopped; }, 2000));
        EXPECT_DOUBLE_EQ(highlight->currentValue().toDouble(), 1.0);
        root.store().send(AppFeature::RemindersScreen{RemindersFeature::DropTargeted{std::nullopt}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return highlight->state() == QAbstractAnimation::Stopped; }, 2000));
        EXPECT_DOUBLE_EQ(highlight->currentValue().toDouble(), 0.0);

        // Collapsing and opening the section shows and hides the rows at once.
        root.store().send(AppFeature::SidebarSectionToggled{SidebarSection::reminders});
        EXPECT_EQ(view.control(listKey(50)), nullptr);
        root.store().send(AppFeature::SidebarSectionToggled{SidebarSection::reminders});
        ASSERT_NE(view.control(listKey(50)), nullptr);
        EXPECT_FALSE(Motion::isMoving(view.control(listKey(50))));
    }
}

}  // namespace
