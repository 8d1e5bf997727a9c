// The team page in the main window over the root's store and reducer, while the team changes under it: its
// people load, one more joins and the team is renamed. The page shows the team as the root has it now, counts
// one person in the singular and lays the people's discs over one another.
#include "ReducingRootStore.hpp"

#include "App/RootAlerts.hpp"
#include "App/RootDerived.hpp"
#include "Design/PageHeader.hpp"
#include "Design/ThemeLabel.hpp"
#include "Window/MainWindow.hpp"
#include "Window/RootView.hpp"
#include "Workspace/TeamView.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using State = AppFeature::State;

QUuid id(int n) {
    return QUuid::fromString(QStringLiteral("7e000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

Member member(int n, std::string name) {
    Member m;
    m.id = id(n);
    m.name = std::move(name);
    m.email = "person" + std::to_string(n) + "@example.com";
    m.color = 0x2E7D66;
    return m;
}

State teamPage() {
    Team personal = Team::personal(id(1));
    Team design;
    design.id = id(2);
    design.name = "Design";
    design.color = 0x2F3E9E;
    Account account;
    account.person = Person{id(9), "Ana Souza", "ana@example.com", 0x2E7D66};
    account.teams = {personal, design};
    State s;
    applyAccount(s, account);
    s.sidebarSelection = SidebarItem::team(design.id);
    return s;
}

// The shown team page, whichever the root view made last.
TeamView* shownTeamPage(QWidget& window) {
    for (QWidget* page : window.findChildren<QWidget*>(QStringLiteral("TeamView")))
        if (page->isVisible()) return dynamic_cast<TeamView*>(page);
    return nullptr;
}

}  // namespace

TEST(TeamPage, FollowsTheRootsTeamAsItsPeopleAndNameChange) {
    // The application's English singulars, as main installs them.
    EnglishNumerus plurals;
    QCoreApplication::installTranslator(&plurals);
    viewfix::ReducingRootStore root(teamPage(), [](feature::DependencyValues& d) {
        d.now = [] { return feature::Date{1'800'000'000}; };
    });
    pelmoset::MainWindow window;
    window.setRootView(new RootView(root.store()));
    window.resize(1100, 760);
    window.show();
    QCoreApplication::processEvents();
    TeamView* page = shownTeamPage(window);
    ASSERT_NE(page, nullptr);
    const auto eyebrow = [&] { return shownTeamPage(window)->findChild<PageHeader*>()->eyebrowLabel()->text(); };
    const auto title = [&] { return shownTeamPage(window)->findChild<PageHeader*>()->titleLabel()->text(); };
    // The shown discs, left to right.
    const auto discs = [&] {
        QWidget* people = shownTeamPage(window)->findChild<QWidget*>(QStringLiteral("folderPeople"));
        std::vector<QRect> out;
        if (!people) return out;
        for (QWidget* disc : people->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (disc->isVisibleTo(people)) out.push_back(disc->geometry());
        std::sort(out.begin(), out.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        return out;
    };
    EXPECT_EQ(eyebrow(), QStringLiteral("Team · 0 notes"));

    struct Step {
        const char* name;
        std::function<void(State&)> change;
        QString eyebrow;
        QString title;
        std::size_t discs;
        QString people;  // the row's accessible name
    };
    const std::vector<Step> steps = {
        {"the people load: one",
         [](State& s) {
             s.teams.modify(id(2), [](Team& t) { t.members = {member(9, "Ana Souza")}; });
             s.peopleLoaded.insert(id(2));
         },
         QStringLiteral("Team · 1 person · 0 notes"), QStringLiteral("Design"), 1, QStringLiteral("Ana Souza")},
        {"a second person joins",
         [](State& s) {
             s.teams.modify(id(2), [](Team& t) { t.members.push_back(member(10, "Bia Lima")); });
         },
         QStringLiteral("Team · 2 people · 0 notes"), QStringLiteral("Design"), 2,
         QStringLiteral("Ana Souza, Bia Lima")},
        {"the team is renamed", [](State& s) { s.teams.modify(id(2), [](Team& t) { t.name = "Design Ops"; }); },
         QStringLiteral("Team · 2 people · 0 notes"), QStringLiteral("Design Ops"), 2,
         QStringLiteral("Ana Souza, Bia Lima")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        root.change(step.change);
        root.settle(200);
        ASSERT_NE(shownTeamPage(window), nullptr);
        EXPECT_EQ(eyebrow(), step.eyebrow);
        EXPECT_EQ(title(), step.title);
        const std::vector<QRect> shown = discs();
        ASSERT_EQ(shown.size(), step.discs);
        // Each disc lies six points over the one before it.
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].left(), shown[i - 1].right() + 1 - 6) << i;
        EXPECT_EQ(shownTeamPage(window)->findChild<QWidget*>(QStringLiteral("folderPeople"))->accessibleName(),
                  step.people);
    }
}
