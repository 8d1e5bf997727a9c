// The tray's inputs on the root store: the panel hears the batches that changed what it shows and no others,
// and the tray reads the root state's icon, window and activity fields.
#include "PanelFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace panelfix;

namespace {

TEST(RootMenuBar, ThePanelHearsOnlyTheBatchesThatChangedWhatItShows) {
    struct Case {
        const char* what;
        std::function<void(State&)> edit;
        bool heard;
    };
    const std::vector<Case> cases = {
        {"a reminder", [](State& s) { s.reminders.append(due(1, "a", DateComponents::ymd(2026, 12, 17))); },
         true},
        {"the hover", [](State& s) { s.menuBar.hovered = MenuBarHover::row(rootfix::id(1)); }, true},
        {"the counts' day", [](State& s) { s.countsDate = s.countsDate + 86400; }, true},
        {"a recording", [](State& s) { s.recording = rootfix::recordingOf(rootfix::id(40)); }, true},
        {"a meeting", [](State& s) { s.meetings.append(rootfix::meeting(40, 1)); }, true},
        {"signing out", [](State& s) { s.account.reset(); }, true},
        {"a team's name", [](State& s) { s.teams.findMutable(rootfix::id(2))->name = "Studio"; }, true},
        {"a window request", [](State& s) { ++s.windowRequests; }, false},
        {"the activity", [](State& s) { s.isAppActive = !s.isAppActive; }, false},
        {"the recording page shown", [](State& s) { s.showsRecording = !s.showsRecording; }, false},
        {"nothing", [](State&) {}, false},
    };
    for (const Case& c : cases) {
        RootBox box;
        box.state = signedIn();
        const PanelInputs inputs = RootMenuBar::panel(box.store());
        int heard = 0;
        const feature::Observation held = inputs.observe([&] { ++heard; });
        box.change(c.edit);
        EXPECT_EQ(heard, c.heard ? 1 : 0) << c.what;
    }
}

TEST(RootMenuBar, TheTrayReadsTheIconTheWindowRequestsAndTheActivity) {
    RootBox box;
    box.state = signedIn();
    box.state.reminders =
        feature::IdentifiedArray<Reminder>({due(1, "late", DateComponents::ymd(2026, 12, 16))});
    box.state.windowRequests = 3;
    box.state.isAppActive = false;
    const StatusItemInputs inputs = RootMenuBar::statusItem(box.store());
    std::optional<TrayState> tray = inputs.tray();
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->iconState, 1);
    EXPECT_EQ(tray->windowRequests, 3);
    EXPECT_FALSE(tray->isRecording);
    EXPECT_FALSE(tray->isAppActive);
    box.state.recording = rootfix::recordingOf(rootfix::id(40));
    box.state.recording->isConfirmingStop = true;
    tray = inputs.tray();
    EXPECT_EQ(tray->iconState, 2);
    EXPECT_TRUE(tray->isRecording);
    EXPECT_TRUE(tray->isConfirmingStop);
    // The activity goes back to the root as its own actions.
    inputs.activityChanged(true);
    inputs.activityChanged(false);
    EXPECT_EQ(box.count<AppFeature::AppBecameActive>(), 1);
    EXPECT_EQ(box.count<AppFeature::AppResignedActive>(), 1);
}

}  // namespace
