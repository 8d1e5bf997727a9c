// A meeting page follows its meeting's events while it is shown and stops when it goes, however it goes: the
// back control, a second page over it and the path cleared by the sidebar. The root store runs its reducer in the
// main window; the sync client is the live one, with a session, over the core and a local stand-in of the
// Core API, so what is checked is the client's word to the core.
#include "LiveMeetingClients.hpp"
#include "ReducingRootStore.hpp"
#include "RootFixture.hpp"

#include "Base/Log.hpp"
#include "Shared/Identifiers.hpp"
#include "Window/MainWindow.hpp"
#include "Window/RootView.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace rootfixture;

namespace {

const QUuid kFirst = *Identifiers::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a01");
const QUuid kSecond = *Identifiers::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a02");

Meeting meeting(const QUuid& id, const std::string& title) {
    Meeting m;
    m.id = id;
    m.title = title;
    m.startedAt = feature::Date{1'800'000'000};
    m.teamID = kPersonal;
    return m;
}

// How often the sync client told the core to watch and to stop watching a meeting.
int told(const Log::Capture& log, const std::string& verb, const QUuid& id) {
    const std::vector<std::string> lines = log.messages("sync");
    return static_cast<int>(std::count(lines.begin(), lines.end(), verb + " meeting " + Identifiers::upper(id)));
}

// The top page's back control, as the page sends it.
void back(viewfix::ReducingRootStore& root) {
    const feature::StackElementId top = root.state().path.ids().back();
    root.store().send(AppFeature::PathAction{
        feature::StackElement<AppPath::Action>{top, AppPath::MeetingAction{MeetingFeature::BackTapped{}}}});
}

}  // namespace

TEST(RootMeetingsFollow, EveryMeetingPageThatGoesStopsFollowingItsMeeting) {
    struct Row {
        const char* name;
        std::vector<QUuid> opened;                      // the pages opened, one over the other
        std::function<void(viewfix::ReducingRootStore&)> leave;  // how they all go
    };
    const std::vector<Row> rows = {
        {"back", {kFirst}, [](viewfix::ReducingRootStore& root) { back(root); }},
        {"back twice from a second page", {kFirst, kSecond},
         [](viewfix::ReducingRootStore& root) {
             back(root);
             root.settle(300);
             back(root);
         }},
        {"the sidebar clears the path", {kFirst, kSecond},
         [](viewfix::ReducingRootStore& root) {
             root.store().send(AppFeature::SidebarItemSelected{SidebarItem::home()});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LiveMeetingClients clients;
        Log::Capture log;

        State initial = readySignedIn();
        initial.meetings.append(meeting(kFirst, "Weekly sync"));
        initial.meetings.append(meeting(kSecond, "Budget review"));
        {
            viewfix::ReducingRootStore root(initial, [&](feature::DependencyValues& d) {
                d.now = [] { return feature::Date{1'800'000'100}; };
                clients.install(d);
            });
            pelmoset::MainWindow window;
            auto* view = new RootView(root.store());
            window.setRootView(view);
            window.show();
            root.settle(300);

            for (const QUuid& id : row.opened) {
                root.store().send(AppFeature::MeetingTapped{id});
                root.settle(500);
                EXPECT_EQ(told(log, "watching", id), 1) << Identifiers::upper(id);
            }
            // A page covered by another stops following until it shows again.
            if (row.opened.size() > 1) EXPECT_EQ(told(log, "unwatching", row.opened.front()), 1);
            ASSERT_EQ(root.state().path.size(), row.opened.size());
            row.leave(root);
            root.settle(500);
            EXPECT_TRUE(root.state().path.empty());
            EXPECT_TRUE(root.state().followingPages.empty());
            // Every watch the core was told of was undone.
            for (const QUuid& id : row.opened) {
                EXPECT_GE(told(log, "watching", id), 1) << Identifiers::upper(id);
                EXPECT_EQ(told(log, "unwatching", id), told(log, "watching", id)) << Identifiers::upper(id);
            }

            // A page opened again follows its meeting again: the client tells the core each time.
            const int before = told(log, "watching", kFirst);
            root.store().send(AppFeature::MeetingTapped{kFirst});
            root.settle(500);
            EXPECT_EQ(told(log, "watching", kFirst), before + 1);
        }
    }
}
