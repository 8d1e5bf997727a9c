// The child features as the root embeds them: the values their states start with.
#include "Account/AccountFeature.hpp"
#include "Account/SignInFeature.hpp"
#include "Meetings/MeetingFeature.hpp"
#include "MenuBar/MenuBarFeature.hpp"
#include "MenuBar/NoticesFeature.hpp"
#include "Permissions/NameFeature.hpp"
#include "Permissions/PermissionsFeature.hpp"
#include "Recording/RecordingFeature.hpp"
#include "Workspace/InvitationFeature.hpp"
#include "Shared/NameColorFeature.hpp"
#include "Workspace/TeamSettingsFeature.hpp"

#include <feature/dependencies.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

const QUuid kMeeting = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4c55-9a3e-1d2f3a4b5c6d"));
const QUuid kTeam = QUuid::fromString(QStringLiteral("2b8e4d10-7a3c-4f21-8e6b-9c0d1e2f3a4b"));
const feature::Date kStart{1'796'000'000};
const client_core::Session kSession{"session-1", "device-1"};

Meeting meeting() {
    Meeting m;
    m.id = kMeeting;
    m.title = "Weekly";
    m.startedAt = kStart;
    m.teamID = kTeam;
    return m;
}

Team sharedTeam() {
    Team team;
    team.id = kTeam;
    team.name = "Design";
    team.color = 0x5F6372;
    team.myRole = Role::owner;
    return team;
}

// The state under the test dependencies, so a constructor that reads the registry reads test values.
template <class Make>
auto underTest(Make make) {
    return feature::withDependencies(
        [](feature::DependencyValues& d) { d = feature::DependencyValues::test(); }, std::move(make));
}

struct InitialValue {
    std::string what;
    bool holds;
};

TEST(ChildSkeletons, StatesStartWithTheirInitialValues) {
    const RecordingFeature::State recording(kMeeting, kStart, kTeam);
    const SignInFeature::State signIn(std::string("invite-token"));
    const MeetingFeature::State screen(meeting());
    const MenuBarFeature::State menuBar;
    const NoticesFeature::State notices;
    const NameFeature::State name(kSession, "Ana", 0x2F3E9E);
    const PermissionsFeature::State permissions(PermissionsFeature::Context::settings);
    const Person person{kTeam, "Ana Souza", "ana@example.com", 0xC2553A};
    const auto account =
        underTest([&] { return AccountFeature::State(person, kSession, {sharedTeam()}, false); });
    const TeamSettingsFeature::State teamSettings(sharedTeam(), kSession, 4);
    const InvitationFeature::State invitation(Invitation{}, kSession);
    const NameColorFeature::State nameColor(NameColorFeature::Kind::team(), "");

    const std::vector<InitialValue> rows = {
        {"recording: empty title and notes, version 0",
         recording.title.empty() && recording.notes.empty() && recording.notesVersion == 0},
        {"recording: the personal team's name", recording.teamName == "Personal"},
        {"recording: stop minutes 1, automatic input, not resumed",
         recording.stopMinutes == 1 && recording.inputChoice.isAutomatic() && !recording.resumed},
        {"recording: the automatic stop counts from the start",
         recording.autoStop == AutoStop(AutoStop::Date(std::chrono::seconds(1'796'000'000)))},
        {"recording: nothing else set",
         !recording.hasPendingEdit && !recording.conflict && recording.transcript.empty() &&
             !recording.showsTranscript && recording.missingChannels.empty() && !recording.hasBegun &&
             !recording.activeInput && !recording.isConfirmingStop && !recording.markerY &&
             !recording.isMarkerExpanded && recording.micLevel == 0},
        {"sign-in: idle, no error, the root's invitation token",
         std::holds_alternative<SignInFeature::State::Phase::Idle>(signIn.phase.value) && !signIn.error &&
             signIn.invite == "invite-token"},
        {"meeting: my notes pane, manageable, personal team",
         screen.tab == MeetingFeature::Tab::myNotes && screen.canManage && screen.teamName == "Personal" &&
             !screen.isTabSettled},
        {"meeting: no optional value, no flag, no list",
         !screen.folderID && !screen.focusedLine && !screen.pendingFocus && !screen.enhanced &&
             !screen.retryProblem && !screen.editedBy && !screen.conflict && !screen.deleteProblem &&
             !screen.transcriptFetch && !screen.hasPendingEdit && !screen.hasPendingEnhancedEdit &&
             !screen.retrying && !screen.isConfirmingDelete && !screen.isConfirmingUnfile &&
             !screen.isDeleting && !screen.isRecording && !screen.isResuming && !screen.resumeProblem &&
             screen.transcript.empty() && screen.resumptions.empty() && screen.folders.empty() &&
             screen.otherTeams.empty()},
        {"meeting: empty AI note at version 0, no suggestions",
         screen.enhancedBody.empty() && screen.enhancedVersion == 0 && screen.pendingSuggestions == 0},
        {"menu bar: closed on today, nothing composed or hovered",
         !menuBar.isOpen && menuBar.list == ReminderList::of(ReminderList::Kind::today) &&
             !menuBar.isPickingList && !menuBar.composer && !menuBar.composerPhrase &&
             !menuBar.composerDateRemoved && !menuBar.isDatePickerOpen && !menuBar.pickerMonth &&
             menuBar.timeText.empty() && !menuBar.hovered},
        {"notices: nothing shown or held", notices.stack.empty() && notices.held.empty() &&
                                               !notices.isHovering && !notices.isHolding &&
                                               !notices.snoozeMenuFor},
        {"name: not saving, no error", !name.isSaving && !name.error},
        {"permissions: nothing known, asked or failed",
         permissions.context == PermissionsFeature::Context::settings && permissions.statuses.empty() &&
             permissions.requesting.empty() && permissions.errors.empty()},
        {"account: the person's name in the field", account.name == "Ana Souza"},
        {"account: no computers, dialog, work, error or sent name",
         account.computers.empty() && !account.confirmation && !account.isWorking && !account.error &&
             !account.sentName},
        {"account: the language client's choice", !account.language},
        {"account: preference defaults", account.showsMarker && account.alertsOnCall &&
                                             account.suggestionNotices && !account.opensAtLogin &&
                                             account.noticeTime == DateComponents::hm(9, 0)},
        {"team settings: the team's name, colour and folder count",
         teamSettings.name == "Design" && teamSettings.color == 0x5F6372 && teamSettings.folderCount == 4},
        {"team settings: nothing pending or failed",
         !teamSettings.pendingColor && teamSettings.inviteEmails.empty() && !teamSettings.link &&
             !teamSettings.peopleError && !teamSettings.error && teamSettings.peopleCalls.empty() &&
             !teamSettings.isConfirmingDelete && !teamSettings.leaveBlocked && !teamSettings.isWorking},
        {"invitation: not working, no error", !invitation.isWorking && !invitation.error},
        {"name and colour: Hyacinth, not submitting, no error",
         nameColor.color == 0x2F3E9E && !nameColor.isSubmitting && !nameColor.error},
    };
    for (const auto& row : rows) EXPECT_TRUE(row.holds) << row.what;
}

}  // namespace
