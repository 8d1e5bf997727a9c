// A small world for the root feature under the exhaustive test store: fake clients that record their calls
// in order and answer what the scenario set, and the people, teams and sessions the scenarios share.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootDerived.hpp"
#include "RootTemplates.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Updates/UpdaterClient.hpp"

#include <feature/async_stream.hpp>
#include <feature/dependencies.hpp>
#include <feature/task.hpp>
#include <feature/test_store.hpp>

#include <initializer_list>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rootfixture {

using State = AppFeature::State;
using Store = feature::TestStore<AppFeature>;

inline const QUuid kPerson = QUuid::fromString(QStringLiteral("7a1d0c3e-5b2f-4e6a-9d8c-1f2e3d4c5b6a"));
inline const QUuid kPersonal = QUuid::fromString(QStringLiteral("0c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d"));
inline const QUuid kOther = QUuid::fromString(QStringLiteral("5d4c3b2a-1f0e-4d9c-8b7a-6f5e4d3c2b1a"));
inline const client_core::Session kSession{"session-1", "device-1"};

// The people, teams and clients below are compiled once, in RootWorld.cpp.
client_core::LocalAccount cachedAccount();
Team personalTeam();
Account account();
// A launch signed in with `kSession` and `account()`, the account and the store ready, the meetings begun.
State readySignedIn();

template <class T>
std::shared_ptr<feature::AsyncStream<T>> ended() {
    return std::make_shared<feature::AsyncStream<T>>(feature::AsyncStream<T>::finished());
}

// What a presented recording reaches once it captures or stops: the automatic input, a capture whose
// events end at once and feeds that end at once; `capture.start` and `capture.stop` are logged. Laid over
// the clients already set.
void recordingClients(feature::DependencyValues& d, std::shared_ptr<std::vector<std::string>> log);

// Every client the root's launch and session start reach, faked; `calls` lists what was called.
struct World {
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    bool wipePending = false;
    std::optional<StorageFailure> wipeFails;
    std::optional<client_core::Session> storedSession;
    std::optional<client_core::LocalAccount> cached;
    std::optional<StorageFailure> storeFails;  // what opening the store throws
    // Where setting that file aside renames it (none: the rename fails); once set aside, the store opens.
    std::optional<std::string> setAsideAs;
    std::shared_ptr<bool> wasSetAside = std::make_shared<bool>(false);
    std::optional<std::string> keptDamagedFile;  // where opening it set a damaged file aside
    std::optional<std::string> keptByCheck;      // where its check after the first list set one aside
    std::vector<QUuid> endedAtOpen;              // the recordings opening it found cut short
    std::vector<Team> teams;
    bool loginOffered = false;
    bool loginFails = false;
    std::vector<std::vector<CallInput>> callLists;
    std::optional<AccountError> meFails;
    bool storeWiped = false;  // what `adopt` answers
    std::vector<Meeting> meetings;
    client_core::RemoteStatus endStatus = client_core::RemoteStatus::Available;  // what `end` answers
    feature::Date now{1'796'000'000};

    void note(const std::string& call) const { calls->push_back(call); }

    void apply(feature::DependencyValues& d) const;

    std::function<void(feature::DependencyValues&)> deps() const;

    // The calls that start with one of the prefixes, in order.
    std::vector<std::string> only(std::initializer_list<const char*> prefixes) const;

    std::size_t count(const std::string& call) const;
};

// What signing out does to the signed-in parts of the state: the sign-in sheet up with the waiting token.
void signedOutReset(State& s);

}  // namespace rootfixture

// Compiled once, in RootFixture.cpp and RootFixtureNames.cpp.
extern template class feature::TestStore<AppFeature>;
