// The home page while a large account's first sync runs, on a real root store: it says it is loading while
// the store held nothing and the sync has not reported, shows the rows of the first batch as they come, and
// says there are no notes only when there are none (the sync's pass ended empty, or the server is away).
#include "RootDerivedFixtures.hpp"
#include "Design/Motion.hpp"
#include "App/RootHomePages.hpp"
#include "ReducingRootStore.hpp"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace rootfix;
using State = AppFeature::State;

State signedInWithSession() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>({team(1, "Personal", Role::owner, true)});
    s.accountStatus = AppFeature::AccountStatus::ready;
    s.session = client_core::Session{"session-1", "device-1"};
    return s;
}

PageEnvironment environment() {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    return {[] { return feature::Date{1'796'000'100}; }, feature::Calendar(options), feature::Locale{"en_US"},
            [] { return true; }};
}

// What the page shows in place of the list: "loading", "refused", "empty", "rows" (once its motion has
// ended).
std::string shown(HomeView& view) {
    for (QWidget* part :
         {static_cast<QWidget*>(view.loadingText()), static_cast<QWidget*>(view.refusedText()),
          view.emptyHome(), static_cast<QWidget*>(view.sections())}) {
        EXPECT_TRUE(QTest::qWaitFor([part] { return !Motion::isMoving(part); }, 3000));
    }
    std::string out;
    if (view.loadingText()->isVisibleTo(&view)) out += "loading ";
    if (view.refusedText()->isVisibleTo(&view)) out += "refused ";
    if (view.emptyHome()->isVisibleTo(&view)) out += "empty ";
    if (view.sections()->isVisibleTo(&view)) out += "rows ";
    return out;
}

AppFeature::MeetingsLoaded launchLoad(std::vector<Meeting> meetings) {
    return AppFeature::MeetingsLoaded{std::move(meetings), std::vector<Folder>{}, false, {}};
}

AppFeature::MeetingsLoaded syncReport(std::vector<Meeting> meetings, std::vector<QUuid> changed) {
    return AppFeature::MeetingsLoaded{std::move(meetings), std::nullopt, false, std::move(changed), true};
}

TEST(HomeFirstSync, SaysItIsLoadingUntilTheSyncReportsAndShowsTheFirstBatchAsItComes) {
    viewfix::ReducingRootStore root(signedInWithSession());
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(800, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    root.store().send(launchLoad({}));
    EXPECT_EQ(root.state().firstSync, AppFeature::FirstSync::awaited);
    EXPECT_EQ(shown(view), "loading ");
    EXPECT_EQ(view.loadingText()->text(), QStringLiteral("Loading your notes…"));
    EXPECT_EQ(view.loadingText()->objectName(), QStringLiteral("loading"));

    // The server away: nothing is coming for now, and the page says so; back, it waits again.
    root.store().send(AppFeature::RemoteStatusChanged{client_core::RemoteStatus::Unavailable});
    EXPECT_EQ(shown(view), "empty ");
    root.store().send(AppFeature::RemoteStatusChanged{client_core::RemoteStatus::Available});
    EXPECT_EQ(shown(view), "loading ");

    // The first batch: its rows replace the loading text; the next one adds to them.
    root.store().send(syncReport({meeting(30, 1, std::nullopt, 1'796'000'000)}, {id(30)}));
    EXPECT_EQ(shown(view), "rows ");
    EXPECT_EQ(root.state().firstSync, AppFeature::FirstSync::ended);
    root.store().send(
        syncReport({meeting(30, 1, std::nullopt, 1'796'000'000), meeting(31, 1, std::nullopt, 1'795'000'000)},
                   {id(31)}));
    EXPECT_EQ(root.state().meetings.size(), 2u);
    EXPECT_EQ(shown(view), "rows ");
}

// The launch's first frames, before its read of the store has answered: the page says neither that it
// waits for the sync nor that there are no notes, signed in or out; the read's answer decides.
TEST(HomeFirstSync, SaysNothingOfTheNotesWhileTheLaunchReadsTheStore) {
    struct Case {
        const char* name;
        bool session;
        std::vector<Meeting> stored;
        std::string afterRead;
    };
    const std::vector<Case> cases{
        {"an empty store, signed in", true, {}, "loading "},
        {"a store with notes", true, {meeting(30, 1, std::nullopt, 1'796'000'000)}, "rows "},
        {"an empty store, signed out", false, {}, "empty "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = signedInWithSession();
        if (!c.session) s.session.reset();
        s.storageStatus = AppFeature::StorageStatus::loading();  // as the launch's task leaves it
        viewfix::ReducingRootStore root(s);
        HomeView view(RootHomePages::homePage(root.store()), environment());
        view.resize(800, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(root.state().firstSync, AppFeature::FirstSync::unknown);
        EXPECT_EQ(shown(view), "");
        // A change while the read runs says no more.
        root.store().send(AppFeature::RemoteStatusChanged{client_core::RemoteStatus::Available});
        EXPECT_EQ(shown(view), "");

        root.store().send(launchLoad(c.stored));
        EXPECT_EQ(root.state().storageStatus.kind, AppFeature::StorageStatus::Kind::ready);
        EXPECT_EQ(shown(view), c.afterRead);
    }
}

// The banners the page shows, by accessibility name.
std::vector<std::string> banners(HomeView& view) {
    std::vector<std::string> out;
    for (QWidget* banner : view.banners()) out.push_back(banner->objectName().toStdString());
    return out;
}

// The server answers but its meeting list cannot be read: the page says so, never that it is loading or
// that there are no notes, and with notes stored it keeps them and says so above them. A list read again
// ends it.
TEST(HomeFirstSync, ARefusedListIsToldNotShownAsLoading) {
    viewfix::ReducingRootStore root(signedInWithSession());
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(800, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    root.store().send(launchLoad({}));
    EXPECT_EQ(shown(view), "loading ");
    EXPECT_TRUE(banners(view).empty());

    root.store().send(AppFeature::PullRefused{client_core::PulledList::Meetings, true});
    EXPECT_EQ(shown(view), "refused ");
    EXPECT_EQ(view.refusedText()->text(), QStringLiteral("Your notes could not be loaded."));
    EXPECT_EQ(banners(view), std::vector<std::string>{"listRefusedBanner"});
    bool told = false;
    for (QLabel* label : view.banners().front()->findChildren<QLabel*>())
        told =
            told || label->text() == QStringLiteral(
                                         "Your notes could not be loaded from pelmoset. The app tries again "
                                         "every minute.");
    EXPECT_TRUE(told);

    // Notes that came meanwhile (a recording here) are shown; the banner stays while the list is refused.
    root.store().send(syncReport({meeting(30, 1, std::nullopt, 1'796'000'000)}, {id(30)}));
    EXPECT_EQ(shown(view), "rows ");
    EXPECT_EQ(banners(view), std::vector<std::string>{"listRefusedBanner"});

    root.store().send(AppFeature::PullRefused{client_core::PulledList::Meetings, false});
    EXPECT_EQ(shown(view), "rows ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return banners(view).empty(); }, 3000));
}

// A first sync on a full disk: the page tells the disk is full over what it shows, never that the notes are
// all there; the banner stays while notes come in part, and goes once the sync stores all again.
TEST(HomeFirstSync, AFullDiskInTheFirstSyncIsToldUntilTheSyncStoresAgain) {
    viewfix::ReducingRootStore root(signedInWithSession());
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(800, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    root.store().send(launchLoad({}));
    EXPECT_EQ(shown(view), "loading ");

    root.store().send(AppFeature::PullRefused{client_core::PulledList::Meetings, true, true});
    EXPECT_EQ(shown(view), "loading ") << "a first sync that stored nothing is not told as done";
    EXPECT_EQ(banners(view), std::vector<std::string>{"syncDiskFullBanner"});
    bool told = false;
    for (QLabel* label : view.banners().front()->findChildren<QLabel*>())
        told = told ||
               label->text() == QStringLiteral(
                                    "The disk is full, so some of your notes from pelmoset aren't stored "
                                    "here. Free some space and keep pelmoset open: they are stored once "
                                    "there is room.");
    EXPECT_TRUE(told);
    EXPECT_TRUE(root.state().refusedPulls.empty()) << "the server refused nothing";

    root.store().send(syncReport({meeting(30, 1, std::nullopt, 1'796'000'000)}, {id(30)}));
    EXPECT_EQ(shown(view), "rows ");
    EXPECT_EQ(banners(view), std::vector<std::string>{"syncDiskFullBanner"});

    root.store().send(AppFeature::PullRefused{client_core::PulledList::Meetings, false, true});
    EXPECT_TRUE(QTest::qWaitFor([&] { return banners(view).empty(); }, 3000));
}

// The texts of the banners the page shows.
std::vector<QString> bannerTexts(HomeView& view) {
    std::vector<QString> out;
    for (QWidget* banner : view.banners())
        for (QLabel* label : banner->findChildren<QLabel*>())
            if (!label->text().isEmpty()) out.push_back(label->text());
    return out;
}

// Each refused pull the home page shows is told by its own banner: the folders' beside the notes', the
// reminders' not here (their page tells it). The notes' state follows the notes' pull alone.
TEST(HomeFirstSync, EachRefusedPullOfWhatThePageShowsHasItsBanner) {
    viewfix::ReducingRootStore root(signedInWithSession());
    HomeView view(RootHomePages::homePage(root.store()), environment());
    view.resize(800, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    root.store().send(launchLoad({}));
    root.store().send(syncReport({meeting(30, 1, std::nullopt, 1'796'000'000)}, {id(30)}));
    EXPECT_EQ(shown(view), "rows ");
    const QString notes =
        QStringLiteral("Your notes could not be loaded from pelmoset. The app tries again every minute.");
    const QString folders =
        QStringLiteral("Your folders could not be loaded from pelmoset. The app tries again every minute.");

    root.store().send(AppFeature::PullRefused{client_core::PulledList::Reminders, true});
    root.store().send(AppFeature::PullRefused{client_core::PulledList::Folders, true});
    EXPECT_TRUE(QTest::qWaitFor([&] { return bannerTexts(view) == std::vector<QString>{folders}; }, 3000));
    EXPECT_EQ(shown(view), "rows ");
    root.store().send(AppFeature::PullRefused{client_core::PulledList::Meetings, true});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return bannerTexts(view) == std::vector<QString>{notes, folders};
        },
        3000));
    EXPECT_EQ(shown(view), "rows ");
    root.store().send(AppFeature::PullRefused{client_core::PulledList::Folders, false});
    EXPECT_TRUE(QTest::qWaitFor([&] { return bannerTexts(view) == std::vector<QString>{notes}; }, 3000));

    // The refusals were of the session's pulls: signing out ends them, and the next session starts clear.
    root.store().send(AppFeature::PullRefused{client_core::PulledList::Folders, true});
    root.store().send(AppFeature::SignedOut{});
    EXPECT_TRUE(root.state().refusedPulls.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bannerTexts(view).empty(); }, 3000));
}

TEST(HomeFirstSync, NoNotesOnceThePassEndedEmptyOrWhenTheStoreHeldSome) {
    {
        SCOPED_TRACE("an empty account");
        viewfix::ReducingRootStore root(signedInWithSession());
        HomeView view(RootHomePages::homePage(root.store()), environment());
        view.show();
        root.store().send(launchLoad({}));
        EXPECT_EQ(shown(view), "loading ");
        // The pass ends with nothing: the core reports it all the same.
        root.store().send(syncReport({}, {}));
        EXPECT_EQ(shown(view), "empty ");
        // A later launch load of the same session does not wait again.
        root.store().send(launchLoad({}));
        EXPECT_EQ(shown(view), "empty ");
    }
    {
        SCOPED_TRACE("a store that held notes, all deleted since");
        viewfix::ReducingRootStore root(signedInWithSession());
        HomeView view(RootHomePages::homePage(root.store()), environment());
        view.show();
        root.store().send(launchLoad({meeting(30, 1, std::nullopt, 1'796'000'000)}));
        EXPECT_EQ(shown(view), "rows ");
        root.store().send(syncReport({}, {id(30)}));
        EXPECT_EQ(shown(view), "empty ");
    }
    {
        SCOPED_TRACE("signed out");
        State s = signedInWithSession();
        s.session.reset();
        viewfix::ReducingRootStore root(s);
        HomeView view(RootHomePages::homePage(root.store()), environment());
        view.show();
        root.store().send(launchLoad({}));
        EXPECT_EQ(shown(view), "empty ");
    }
}

}  // namespace
