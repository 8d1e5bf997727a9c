// The quit takes every key the pages have taken in, wherever it was typed, whichever way the application
// ends: keys typed and at once the quit, with no turn of the event loop between them, are in the store the
// quit leaves. The root store runs its reducer in the main window over a store file of the test's own.
#include "LiveMeetingClients.hpp"
#include "ReducingRootStore.hpp"
#include "RootFixture.hpp"

#include "Design/AccessibilityID.hpp"
#include "MeetingStore.hpp"
#include "Shared/Identifiers.hpp"
#include "Window/MainWindow.hpp"
#include "Window/RootView.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace rootfixture;

namespace {

const QUuid kMeeting = *Identifiers::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4b01");

// The ways the application ends, as the root view hears them: the application's quit (a signal, Ctrl+Q,
// the tray's Quit, the session's end), and the display's end or a teardown without a quit, which tell the
// store themselves.
struct Quit {
    const char* name;
    std::function<void(const RootViewStore&)> end;
};

// Where the keys go: the title of a page, or its notes after Return ends the title; the field of the stored
// meeting they reach.
struct Surface {
    const char* name;
    std::function<void(viewfix::ReducingRootStore&)> open;
    AccessibilityID title;
    bool notes;
    std::string client_core::MeetingRecord::*stored;
};

void openMeetingPage(viewfix::ReducingRootStore& root) {
    root.store().send(AppFeature::MeetingTapped{kMeeting});
}

// A recording of the meeting, presented: its page, with a title and notes of its own.
void presentRecording(viewfix::ReducingRootStore& root) {
    root.change([](State& s) {
        s.recording = RecordingFeature::State(kMeeting, feature::Date{1'800'000'000}, kPersonal);
        s.showsRecording = true;
    });
}

}  // namespace

TEST(QuitHandOver, KeysTypedRightBeforeTheQuitAreStored) {
    const std::vector<Quit> quits = {
        {"the application's quit",
         [](const RootViewStore&) { QMetaObject::invokeMethod(qApp, "aboutToQuit"); }},
        {"the display's end", [](const RootViewStore& store) { sendWillTerminate(store); }},
    };
    using Record = client_core::MeetingRecord;
    const std::vector<Surface> surfaces = {
        {"meeting page's title", openMeetingPage, AccessibilityID::noteTitle, false, &Record::title},
        {"meeting page's notes", openMeetingPage, AccessibilityID::noteTitle, true, &Record::notes},
        {"recording's notes", presentRecording, AccessibilityID::recordTitle, true, &Record::notes},
    };
    for (const Quit& quit : quits)
        for (const Surface& surface : surfaces) {
            SCOPED_TRACE(std::string(quit.name) + ", typed in the " + surface.name);
            LiveMeetingClients clients;
            {
                const std::string team = kPersonal.toString(QUuid::WithoutBraces).toStdString();
                clients.provider()->adopt(cachedAccount());
                clients.provider()->replaceTeams({{team, "Personal", 0x336699, true, true}});
                client_core::MeetingRecord record;
                record.id = kMeeting.toString(QUuid::WithoutBraces).toStdString();
                record.title = "Weekly sync";
                record.notes = "Agenda";
                record.team_id = team;
                record.started_at = {1'800'000'000, 0};
                record.ended_at = client_core::utils::Timestamp{1'800'000'060, 0};
                record.duration = client_core::utils::Duration{60, 0};
                clients.provider()->save(record);
            }
            State initial = readySignedIn();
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
                    clients.install(d);
                    recordingClients(d, std::make_shared<std::vector<std::string>>());
                });
                pelmoset::MainWindow window;
                auto* view = new RootView(root.store());
                window.setRootView(view);
                window.show();
                QApplication::setActiveWindow(&window);
                root.settle(300);
                surface.open(root);
                root.settle(500);

                // The caret at the title's end, by a click on it and End.
                QWidget* title = nullptr;
                for (QWidget* field : window.findChildren<QWidget*>(Accessibility::text(surface.title)))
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

                const std::vector<client_core::MeetingRecord> stored = clients.provider()->list();
                ASSERT_EQ(stored.size(), 1u);
                const std::string& field = stored.front().*surface.stored;
                EXPECT_TRUE(field.ends_with("typed last")) << field;
            }
        }
}
