// The root's meeting scenarios share one small world: a signed-in desk with two teams and two meetings,
// meeting pages on the stack, and fakes of the store, sync and account clients that log their calls in order.
#pragma once

#include "RootFixture.hpp"

#include "App/RootEffects.hpp"
#include "Base/Log.hpp"
#include "Shared/Identifiers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rootmeetings {

using namespace rootfixture;

using Status = client_core::RemoteStatus;
using DeleteProblem = MeetingFeature::DeleteProblem;

inline QUuid id(const char* text) {
    return QUuid::fromString(QString::fromLatin1(text));
}

inline const QUuid kDesign = id("d0000000-0000-4000-8000-000000000001");
inline const QUuid kFolderA = id("f0000000-0000-4000-8000-00000000000a");
inline const QUuid kM1 = id("a1000000-0000-4000-8000-000000000001");
inline const QUuid kM2 = id("a2000000-0000-4000-8000-000000000002");
inline const QUuid kNew = id("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
inline const QUuid kBea = id("b0000000-0000-4000-8000-0000000000be");

inline Team design() {
    Team team;
    team.id = kDesign;
    team.name = "Design";
    team.myRole = Role::owner;
    return team;
}

inline Folder folder(const QUuid& folderID, const QUuid& team, std::string name) {
    return Folder{folderID, team, std::move(name), 0};
}

inline Meeting meeting(const QUuid& meetingID, double startedAt, std::int64_t version = 1) {
    Meeting m;
    m.id = meetingID;
    m.title = "Weekly";
    m.startedAt = feature::Date{startedAt};
    m.endedAt = feature::Date{startedAt + 60};
    m.duration = 60;
    m.notes = "listed";
    m.teamID = kPersonal;
    m.notesVersion = version;
    return m;
}

// Signed in with the personal team and "Design" (owned, one folder); M1 newer than M2 in the list.
inline State desk() {
    State s;
    s.session = kSession;
    Account a = account();
    a.teams.push_back(design());
    applyAccount(s, a);
    s.accountStatus = AppFeature::AccountStatus::ready;
    s.meetingsStarted = true;
    s.storageStatus = AppFeature::StorageStatus::ready();
    s.folders = feature::IdentifiedArray<Folder>{folder(kFolderA, kDesign, "Specs")};
    s.meetings = feature::IdentifiedArray<Meeting>{meeting(kM1, 300), meeting(kM2, 200)};
    return s;
}

inline feature::StackElementId pushPage(State& s, const Meeting& m) {
    return s.path.push(AppPath::MeetingPage{meetingScreen(s, m)});
}

inline MeetingFeature::State& pageOf(State& s, feature::StackElementId page) {
    return std::get<AppPath::MeetingPage>(*s.path.get(page)).state;
}

// Gives a page an edit its autosave has not written yet.
inline void editPage(State& s, feature::StackElementId page, std::string notes) {
    MeetingFeature::State& p = pageOf(s, page);
    p.meeting.notes = std::move(notes);
    p.hasPendingEdit = true;
}

inline AppFeature::Action toPage(feature::StackElementId page, MeetingFeature::Action action) {
    return AppFeature::PathAction{
        feature::StackElement<AppPath::Action>{page, AppPath::MeetingAction{std::move(action)}}};
}

inline AppFeature::Action fromRecording(RecordingFeature::Action action) {
    return AppFeature::Recording{feature::PresentationAction<RecordingFeature::Action>(std::move(action))};
}

inline AutoStop::Date autoStopDate(double seconds) {
    return AutoStop::Date(
        std::chrono::duration_cast<AutoStop::Date::duration>(std::chrono::duration<double>(seconds)));
}

// The store, the sync engine and the account client as the scenarios need them; `calls` lists what was
// called, in order.
struct Clients {
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    // The recording's capture, apart: it starts beside the store and sync calls, in no fixed order.
    std::shared_ptr<std::vector<std::string>> captures = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<feature::Date> now = std::make_shared<feature::Date>(feature::Date{10'000});
    std::shared_ptr<std::vector<double>> editTimes = std::make_shared<std::vector<double>>();
    std::shared_ptr<std::vector<double>> endedDurations = std::make_shared<std::vector<double>>();
    std::map<QUuid, StorageFailure> notesFail;
    // While set, the store refuses every meeting, notes and AI-note write with it (a full disk).
    std::shared_ptr<std::optional<StorageFailure>> refusing =
        std::make_shared<std::optional<StorageFailure>>();
    // The meetings `store.save` was given, in order.
    std::shared_ptr<std::vector<Meeting>> saved = std::make_shared<std::vector<Meeting>>();
    // The continuous clock: the debounced saves and the retries of refused writes wait on it.
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    std::optional<StorageFailure> beginFails;
    std::optional<AccountError> deleteFails;
    std::vector<TranscriptEntry> transcript;
    Status startStatus = Status::Available;
    Status endStatus = Status::Outdated;

    std::function<void(feature::DependencyValues&)> deps() const;
};

using Calls = std::vector<std::string>;

inline bool holds(const AppFeature::Notices& notices, bool holding) {
    const auto* hold = std::get_if<NoticesFeature::Hold>(&notices.action);
    return hold && hold->holding == holding;
}

inline std::string upper(const QUuid& meetingID) {
    return Identifiers::upper(meetingID);
}

}  // namespace rootmeetings
