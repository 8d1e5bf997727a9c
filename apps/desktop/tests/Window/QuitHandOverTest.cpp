// The quit takes every key the meeting page has taken in, wherever it was typed, whichever way the
// application ends: keys typed and at once the quit, with no turn of the event loop between them, are in the
// store the quit leaves. The root store runs its reducer in the main window over a store file of the test's
// own.
#include "ReducingRootStore.hpp"
#include "RootFixture.hpp"

#include "MeetingStore.hpp"
#include "Meetings/NoteTitleField.hpp"
#include "RunTask.hpp"
#include "Shared/Identifiers.hpp"
#include "Window/MainWindow.hpp"
#include "Window/RootView.hpp"
#include "support/core_api_fake.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace rootfixture;
using client_core::testing::CoreApiFake;
using client_core::testing::Reply;

namespace {

const QUuid kMeeting = *Identifiers::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4b01");

// The ways the application ends, as the root view hears them: the application's quit (a signal, Ctrl+Q,
// the tray's Quit, the session's end), and the display's end or a teardown without a quit, which tell the
// store themselves.
struct Quit {
    const char* name;
    std::function<void(const RootViewStore&)> end;
};

// Where the keys go on the page: the title, or the notes after Return ends the title.
struct Surface {
    const char* name;
    bool notes;
};

}  // namespace

TEST(QuitHandOver, KeysTypedRightBeforeTheQuitAreStored) {
    namespace fs = std::filesystem;
    const std::vector<Quit> quits = {
        {"the application's quit",
         [](const RootViewStore&) { QMetaObject::invokeMethod(qApp, "aboutToQuit"); }},
        {"the display's end", [](const RootViewStore& store) { sendWillTerminate(store); }},
    };
    const std::vector<Surface> surfaces = {{"title", false}, {"notes", true}};
    for (const Quit& quit : quits)
        for (const Surface& surface : surfaces) {
            SCOPED_TRACE(std::string(quit.name) + ", typed in the " + surface.name);
            char pattern[] = "/tmp/pelmoset-quit-hand-over-XXXXXX";
            const fs::path folder = ::mkdtemp(pattern);
            std::ofstream(folder / "replay.jsonl").close();  // a live source that hears nothing
            CoreApiFake core;
            core.on("GET", "/health",
                    Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
            const StoreProvider provider = MeetingStoreClient::makeStoreProvider([folder] { return folder; });
            {
                const std::string team = kPersonal.toString(QUuid::WithoutBraces).toStdString();
                provider()->adopt(cachedAccount());
                provider()->replaceTeams({{team, "Personal", 0x336699, true, true}});
                client_core::MeetingRecord record;
                record.id = kMeeting.toString(QUuid::WithoutBraces).toStdString();
                record.title = "Weekly sync";
                record.notes = "Agenda";
                record.team_id = team;
                record.started_at = {1'800'000'000, 0};
                record.ended_at = client_core::utils::Timestamp{1'800'000'060, 0};
                record.duration = client_core::utils::Duration{60, 0};
                provider()->save(record);
            }
            const MeetingStoreClient meetingStore = MeetingStoreClient::live(provider);
            const MeetingSyncClient meetingSync =
                MeetingSyncClient::live(provider, core.base_url(),
                                        client_core::LiveSource::replay((folder / "replay.jsonl").string()));
            runTask(meetingSync.setSession(kSession));

            State initial;
            initial.session = kSession;
            applyAccount(initial, account());
            initial.accountStatus = AppFeature::AccountStatus::ready;
            initial.meetingsStarted = true;
            initial.storageStatus = AppFeature::StorageStatus::ready();
            Meeting meeting;
            meeting.id = kMeeting;
            meeting.title = "Weekly sync";
            meeting.notes = "Agenda";
            meeting.startedAt = feature::Date{1'800'000'000};
            meeting.duration = 60;
            meeting.teamID = kPersonal;
            initial.meetings.append(meeting);
            {
                viewfix::ReducingRootStore root(initial, [&](feature::DependencyValues& d) {
                    d.now = [] { return feature::Date{1'800'000'100}; };
                    // The autosave's pause is a real one: only the quit writes within it.
                    d.clock = feature::ContinuousClock::live();
                    d.set<MeetingStoreClient>(meetingStore);
                    d.set<MeetingSyncClient>(meetingSync);
                    auto accounts = AccountClient::testValue();
                    accounts.me = [](client_core::Session) -> feature::Task<Account> { co_return account(); };
                    accounts.updateDevice = [](client_core::Session,
                                               client_core::DeviceInfo) -> feature::Task<void> { co_return; };
                    d.set<AccountClient>(accounts);
                    auto sessions = d.get<SessionStoreClient>();
                    sessions.deviceID = [] { return std::string("device-1"); };
                    d.set<SessionStoreClient>(sessions);
                    auto device = DeviceInfoClient::testValue();
                    device.current = [] { return client_core::DeviceInfo{}; };
                    d.set<DeviceInfoClient>(device);
                });
                pelmoset::MainWindow window;
                auto* view = new RootView(root.store());
                window.setRootView(view);
                window.show();
                QApplication::setActiveWindow(&window);
                root.settle(300);
                root.store().send(AppFeature::MeetingTapped{kMeeting});
                root.settle(500);

                // The caret at the title's end, by a click on it and End.
                NoteTitleField* title = nullptr;
                for (NoteTitleField* field : window.findChildren<NoteTitleField*>())
                    if (field->isVisible()) title = field;
                ASSERT_NE(title, nullptr);
                QTest::mouseClick(title, Qt::LeftButton);
                QCoreApplication::processEvents();
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
                if (surface.notes) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    QCoreApplication::processEvents();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
                }
                QCoreApplication::processEvents();
                // The keys, then the quit in the same turn.
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" typed last"));
                quit.end(root.store());
                // The quit's own wait: until the store has taken what the quit writes.
                QElapsedTimer waited;
                waited.start();
                do QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                while (!root.state().writingAtQuit.empty() && waited.elapsed() < 2000);
                EXPECT_TRUE(root.state().writingAtQuit.empty());

                const std::vector<client_core::MeetingRecord> stored = provider()->list();
                ASSERT_EQ(stored.size(), 1u);
                EXPECT_EQ(stored.front().title, surface.notes ? "Weekly sync" : "Weekly sync typed last");
                EXPECT_EQ(stored.front().notes, surface.notes ? "Agenda typed last" : "Agenda");
            }
            fs::remove_all(folder);
        }
}
