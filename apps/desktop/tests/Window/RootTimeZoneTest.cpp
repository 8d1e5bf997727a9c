// The system's time zone changing while the application runs: the root launched over the launch's
// clients, the live time zone client on a zone file in a temporary folder, the current calendar (which
// reads TZ first, so the test sets the zone there) and the reminders and home pages over the store. A
// reminder's day, a note's start time and the day it is listed under are read in the new zone without a
// relaunch.
#include "RootFixture.hpp"

#include "App/RootDerived.hpp"
#include "App/RootMenuBar.hpp"
#include "App/RootReminderPages.hpp"
#include "Base/TimeZoneClient.hpp"
#include "Base/ZoneNotice.hpp"
#include "App/RootHomePages.hpp"
#include "Meetings/MeetingSections.hpp"
#include "Meetings/TranscriptList.hpp"
#include "MenuBar/NoticeStackView.hpp"
#include "MenuBar/PanelViews.hpp"
#include "ReducingRootStore.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Reminders/RemindersPage.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "ZoneEnvironment.hpp"

#include <feature/clock.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace rootfixture;

namespace {

bool labelStarting(const QWidget& page, const QString& prefix) {
    for (auto* label : page.findChildren<QLabel*>())
        if (label->isVisibleTo(&page) && label->text().startsWith(prefix)) return true;
    return false;
}

// A shown label that reads `text`, in any case, or begins with it and a comma (a greeting and a name).
bool labelReading(const QWidget& view, const QString& text) {
    for (auto* label : view.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&view)) continue;
        const QString shown = label->text();
        if (shown.compare(text, Qt::CaseInsensitive) == 0 ||
            shown.startsWith(text + QLatin1Char(','), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool turnUntil(const std::function<bool()>& test, int milliseconds = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!test() && waited.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
    return test();
}

// 20:00 UTC on 11 March 2026 is the morning of the 12th in Auckland and the afternoon of the 11th in Los
// Angeles: a reminder due on the 12th is due today in the one and tomorrow in the other.
feature::Date elevenMarchAt20UTC() {
    feature::Calendar::Options utc;
    utc.timeZone = "UTC";
    return feature::Calendar(utc).date(feature::DateComponents{2026, 3, 11, 20, 0, 0, 0});
}

Reminder dueOnTheTwelfth() {
    Reminder due;
    due.id = QUuid::fromString(QStringLiteral("3f0c1a2b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    due.teamID = kPersonal;
    due.title = "Renew the passport";
    due.dueDate = DateComponents::ymd(2026, 3, 12);
    due.position = 1;
    return due;
}

// A launch in Auckland with one note begun at 10:00 UTC on 11 March, the clock standing at 20:00 that day and
// the system's zone a link of the test's own, moved as timedated moves /etc/localtime.
struct ZonedLaunch {
    ZoneEnvironment zone;
    QTemporaryDir dir;
    QString zoneFile;
    feature::Date start = elevenMarchAt20UTC();
    std::function<feature::Date()> now = [at = start] { return at; };
    Meeting evening;
    World world;
    std::unique_ptr<viewfix::ReducingRootStore> root;

    ZonedLaunch() {
        zone.set("Pacific/Auckland");
        feature::Calendar::refreshCurrentZone();
        zoneFile = dir.filePath(QStringLiteral("etc/localtime"));
        evening.id = QUuid::fromString(QStringLiteral("5a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
        evening.title = "Quarterly planning";
        evening.teamID = kPersonal;
        evening.startedAt = feature::Date{start.seconds - 10 * 3600};
        evening.duration = 1800;
        world.storedSession = kSession;
        world.cached = cachedAccount();
        world.teams = {personalTeam()};
        world.loginOffered = true;
        world.meFails = AccountError::unreachable();
        world.now = start;
        world.meetings = {evening};
    }

    // Whether the launch loaded the note and the account.
    bool launch() {
        if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("etc"))) ||
            !QFile::link(QStringLiteral("/usr/share/zoneinfo/Pacific/Auckland"), zoneFile))
            return false;
        const QString bus = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus"));
        root = std::make_unique<viewfix::ReducingRootStore>(State{}, [&](feature::DependencyValues& d) {
            world.apply(d);
            d.now = now;
            d.clock = std::make_shared<feature::TestClock>();
            d.calendar = feature::Calendar::current();
            d.locale = feature::Locale{"en_US"};
            d.set<TimeZoneClient>(TimeZoneClient::live(bus, zoneFile));
        });
        root->store().send(AppFeature::Task{});
        return turnUntil(
            [&] { return root->state().meetings.contains(evening.id) && root->state().account; });
    }

    // The system's zone becomes `name`: a new link renamed over the old one.
    bool moveTo(const char* name) {
        zone.set(name);
        const QString fresh = dir.filePath(QStringLiteral("etc/.localtime.new"));
        return QFile::link(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(name), fresh) &&
               std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(zoneFile).constData()) ==
                   0;
    }
};

}  // namespace

TEST(RootTimeZone, AReminderDueTodayReadsAsTomorrowAfterTheZoneChangesAndBack) {
    ZoneEnvironment zone;
    zone.set("Pacific/Auckland");
    feature::Calendar::refreshCurrentZone();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("etc"))));
    const QString zoneFile = dir.filePath(QStringLiteral("etc/localtime"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Pacific/Auckland"), zoneFile));
    // As timedated does it: a new link renamed over the old one.
    const auto relink = [&](const char* target) {
        const QString fresh = dir.filePath(QStringLiteral("etc/.localtime.new"));
        ASSERT_TRUE(QFile::link(QString::fromUtf8(target), fresh));
        ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(zoneFile).constData()),
                  0);
    };

    const feature::Date start = elevenMarchAt20UTC();
    // The clock runs from there, as it does in the application.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    const auto now = [start, elapsed] { return feature::Date{start.seconds + elapsed->elapsed() / 1000.0}; };

    const Reminder due = dueOnTheTwelfth();
    World world;
    world.storedSession = kSession;
    world.cached = cachedAccount();
    world.teams = {personalTeam()};
    world.loginOffered = true;
    world.meFails = AccountError::unreachable();
    world.now = start;
    const QString bus = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus"));
    viewfix::ReducingRootStore root(State{}, [&](feature::DependencyValues& d) {
        world.apply(d);
        d.now = now;
        // The reminder clock's wake-ups wait: only the zone wakes it here.
        d.clock = std::make_shared<feature::TestClock>();
        d.calendar = feature::Calendar::current();
        d.locale = feature::Locale{"en_US"};
        auto reminders = d.get<ReminderStoreClient>();
        reminders.reminders = [due]() -> feature::Task<std::vector<Reminder>> { co_return std::vector{due}; };
        d.set<ReminderStoreClient>(reminders);
        auto preferences = d.get<ReminderPreferencesClient>();
        preferences.clockCheckedAt = [] { return std::optional<feature::Date>(); };
        preferences.setClockCheckedAt = [](feature::Date) {};
        preferences.suggestionNotices = [] { return true; };
        d.set<ReminderPreferencesClient>(preferences);
        d.set<TimeZoneClient>(TimeZoneClient::live(bus, zoneFile));
    });
    root.store().send(AppFeature::Task{});
    ASSERT_TRUE(turnUntil([&] {
        return root.state().reminders.contains(due.id) && root.state().reminderClockSince;
    })) << "the launch did not load the reminder";
    root.change([](State& s) {
        s.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::scheduled));
    });

    RemindersPage page(RootReminderPages::remindersPage(root.store()),
                       {now, feature::Calendar::current(), feature::Locale{"en_US"}, [] { return true; }});
    page.resize(860, 900);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(labelStarting(page, QStringLiteral("Today \u00B7 ")));
    EXPECT_EQ(reminderCounts(root.state()).today, 1);

    zone.set("America/Los_Angeles");
    relink("/usr/share/zoneinfo/America/Los_Angeles");
    EXPECT_TRUE(turnUntil([&] { return labelStarting(page, QStringLiteral("Tomorrow \u00B7 ")); }))
        << "the page still reads the reminder in the old zone";
    EXPECT_FALSE(labelStarting(page, QStringLiteral("Today \u00B7 ")));
    EXPECT_EQ(reminderCounts(root.state()).today, 0) << "the Today count follows the zone";

    zone.set("Pacific/Auckland");
    relink("../usr/share/zoneinfo/Pacific/Auckland");
    EXPECT_TRUE(turnUntil([&] { return labelStarting(page, QStringLiteral("Today \u00B7 ")); }));
    EXPECT_EQ(reminderCounts(root.state()).today, 1);
}

// The counts of one state at one moment are reckoned again when the zone has changed since.
TEST(RootTimeZone, TheCountsOfAnUnchangedStateFollowTheZone) {
    ZoneEnvironment zone;
    zone.set("Pacific/Auckland");
    feature::Calendar::refreshCurrentZone();
    State state;
    state.reminders.append(dueOnTheTwelfth());
    state.countsDate = elevenMarchAt20UTC();
    EXPECT_EQ(reminderCounts(state).today, 1);
    zone.set("America/Los_Angeles");
    feature::Calendar::refreshCurrentZone();
    EXPECT_EQ(reminderCounts(state).today, 0);
    EXPECT_EQ(reminderCounts(state).scheduled, 1);
}

// 10:00 UTC on 11 March is 23:00 on the 11th in Auckland, the evening before the test's now (09:00 on the
// 12th there), and 03:00 on the 11th in Los Angeles, the morning of its now (13:00 on the 11th).
TEST(RootTimeZone, TheHomeListsRowsTimesAndDaysInTheNewZone) {
    ZonedLaunch launched;
    ASSERT_TRUE(launched.launch()) << "the launch did not load the meeting";
    const auto& now = launched.now;
    const Meeting& evening = launched.evening;
    auto& root = *launched.root;

    HomeView page(RootHomePages::homePage(root.store()),
                  {now, feature::Calendar::current(), feature::Locale{"en_US"}, [] { return true; }});
    page.resize(860, 900);
    page.show();
    QCoreApplication::processEvents();
    const auto rowTime = [&] {
        MeetingRow* row = page.sections()->row(evening.id);
        if (!row) return QString();
        for (auto* label : row->findChildren<QLabel*>())
            if (label->isVisibleTo(row) && label->text().contains(QLatin1Char(':'))) return label->text();
        return QString();
    };
    ASSERT_TRUE(turnUntil([&] { return !rowTime().isEmpty(); })) << "no row for the meeting";
    EXPECT_EQ(rowTime(), QStringLiteral("11:00\u202FPM"));
    EXPECT_TRUE(labelStarting(page, QStringLiteral("LATEST NOTES \u00B7 YESTERDAY")) ||
                labelStarting(page, QStringLiteral("Latest notes \u00B7 Yesterday")));

    ASSERT_TRUE(launched.moveTo("America/Los_Angeles"));
    EXPECT_TRUE(turnUntil([&] { return rowTime() == QStringLiteral("3:00\u202FAM"); }))
        << "the row still shows " << rowTime().toStdString();
    EXPECT_TRUE(labelStarting(page, QStringLiteral("LATEST NOTES \u00B7 TODAY")) ||
                labelStarting(page, QStringLiteral("Latest notes \u00B7 Today")))
        << "the row is still listed under the day of the old zone";
    EXPECT_FALSE(labelStarting(page, QStringLiteral("LATEST NOTES \u00B7 YESTERDAY")) ||
                 labelStarting(page, QStringLiteral("Latest notes \u00B7 Yesterday")));
}

// The texts a shown page and an open panel work out from the zone, with the clock standing still: nothing but
// the zone changes, and nothing waits for a minute's tick. 20:00 UTC on 11 March is 09:00 on Thursday the
// 12th in Auckland and 13:00 on Wednesday the 11th in Los Angeles; the note begun at 10:00 UTC, 23:00 the
// evening before in Auckland, began at 3:00 that morning in Los Angeles.
TEST(RootTimeZone, TheHomeHeaderAndAnOpenPanelReadTheNewZoneAtOnce) {
    ZonedLaunch launched;
    ASSERT_TRUE(launched.launch()) << "the launch did not load the meeting";
    const auto& now = launched.now;
    const Meeting& evening = launched.evening;
    auto& root = *launched.root;

    HomeView home(RootHomePages::homePage(root.store()),
                  {now, feature::Calendar::current(), feature::Locale{"en_US"}, [] { return true; }});
    home.resize(860, 900);
    home.show();
    MenuBarPanelView panel(
        RootMenuBar::panel(root.store()), [] {},
        PanelEnvironment{now, feature::Calendar::current(), feature::Locale{"en_US"}, [] { return true; }});
    panel.resize(panel.sizeHint());
    panel.show();
    QCoreApplication::processEvents();

    struct Shown {
        const char* what;
        const QWidget* view;
        QString inAuckland;
        QString inLosAngeles;
    };
    const Shown texts[] = {
        {"the home's date line", &home, QStringLiteral("Thursday, March 12"),
         QStringLiteral("Wednesday, March 11")},
        {"the home's greeting", &home, QStringLiteral("Good morning"), QStringLiteral("Good afternoon")},
        {"the panel's date", &panel, QStringLiteral("Thu, Mar 12"), QStringLiteral("Wed, Mar 11")},
        {"the panel's meeting", &panel, QStringLiteral("Yesterday"), QStringLiteral("3:00\u202FAM")},
    };
    for (const Shown& shown : texts) {
        EXPECT_TRUE(turnUntil([&] { return labelReading(*shown.view, shown.inAuckland); }))
            << shown.what << " does not read " << shown.inAuckland.toStdString();
    }

    ASSERT_TRUE(launched.moveTo("America/Los_Angeles"));
    // The home's rows follow the zone on their own: once they read it, the zone's notice has come.
    ASSERT_TRUE(turnUntil([&] {
        MeetingRow* row = home.sections()->row(evening.id);
        return row && labelReading(*row, QStringLiteral("3:00\u202FAM"));
    })) << "the home's rows did not follow the zone";
    for (const Shown& shown : texts) {
        EXPECT_TRUE(turnUntil([&] { return labelReading(*shown.view, shown.inLosAngeles); }, 3000))
            << shown.what << " still reads the old zone";
        EXPECT_FALSE(labelReading(*shown.view, shown.inAuckland)) << shown.what;
    }
}

// The views that keep a time they were given, told of the zone as the zone effect tells them: the
// transcript's divider says when the recording resumed and a reminder's notice when it fell due, 10:00 UTC
// on 11 March, 11:00 PM in Auckland and 3:00 AM in Los Angeles.
TEST(RootTimeZone, TheTranscriptsDividerAndANoticesTimeReadTheNewZoneAtOnce) {
    ZoneEnvironment zone;
    zone.set("Pacific/Auckland");
    feature::Calendar::refreshCurrentZone();
    const feature::Date resumed{elevenMarchAt20UTC().seconds - 10 * 3600};
    const feature::Locale locale{"en_US"};

    TranscriptListView transcript;
    transcript.setItems({TranscriptItem{ResumptionMarker{resumed, 60}}}, std::nullopt, locale,
                        feature::Calendar::current());
    transcript.resize(600, 200);
    transcript.show();
    const auto divider = [&] {
        return transcript.model()->data(transcript.model()->index(0, 0), Qt::DisplayRole).toString();
    };

    NoticeStackView notices([](NoticesFeature::Action) {}, [](const std::string&) {},
                            [](const QUuid&) { return std::optional<NoticeMeeting>(); },
                            feature::Calendar::current(), locale, true);
    NoticesFeature::State stack;
    const Reminder due = dueOnTheTwelfth();
    stack.stack.append(BarNotice{"reminder." + due.id.toString(QUuid::WithoutBraces).toStdString(),
                                 BarNotice::Reminder{due.id, due.title, {}, resumed}});
    notices.render(stack);
    notices.show();
    const auto eyebrow = [&] {
        for (auto* label : notices.findChildren<QLabel*>())
            if (label->isVisibleTo(&notices) && label->text().contains(QStringLiteral(" \u00B7 ")))
                return label->text();
        return QString();
    };

    struct Shown {
        const char* what;
        std::function<QString()> text;
        QString inAuckland;
        QString inLosAngeles;
    };
    const Shown texts[] = {
        {"the transcript's divider", divider, QStringLiteral("Resumed \u00B7 11:00\u202FPM"),
         QStringLiteral("Resumed \u00B7 3:00\u202FAM")},
        {"the notice's eyebrow", eyebrow, QStringLiteral("11:00\u202FPM"), QStringLiteral("3:00\u202FAM")},
    };
    for (const Shown& shown : texts)
        EXPECT_TRUE(shown.text().endsWith(shown.inAuckland, Qt::CaseInsensitive))
            << shown.what << " reads " << shown.text().toStdString();

    zone.set("America/Los_Angeles");
    ASSERT_TRUE(feature::Calendar::refreshCurrentZone());
    ZoneNotice::announce();
    for (const Shown& shown : texts)
        EXPECT_TRUE(
            turnUntil([&] { return shown.text().endsWith(shown.inLosAngeles, Qt::CaseInsensitive); }, 3000))
            << shown.what << " still reads " << shown.text().toStdString();
}
