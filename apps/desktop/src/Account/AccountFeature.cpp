#include "Account/AccountFeature.hpp"

#include "Sync/AccountClient.hpp"
#include "Account/AccountTexts.hpp"
#include "Account/LanguageClient.hpp"
#include "Base/Log.hpp"
#include "Base/LoginItemClient.hpp"
#include "Base/Texts.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/Names.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/attempt.hpp>
#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <set>
#include <utility>

FEATURE_CASES_DEFINE(AccountFeature::Action, Action);

namespace {

using Feature = AccountFeature;
using Action = Feature::Action;
using State = Feature::State;
using Effect = feature::Effect<Action>;
using Send = feature::Send<Action>;
using AccountError = client_core::AccountError;
using feature::Task;

const Log::Logger& accountFeatureLog() {
    static const Log::Logger logger("settings");
    return logger;
}

std::optional<std::string> chosenLanguage() {
    if (auto current = feature::dependency<LanguageClient>().current()) return current->toStdString();
    return std::nullopt;
}

Effect delegate(Feature::Delegate report) {
    return Effect::send(Action(std::move(report)));
}

// An ended session goes to the root; anything else is the page's error line.
Effect reportAccountError(State& state, const AccountError& error) {
    switch (error.kind()) {
        case AccountError::Kind::Unauthorized:
            return delegate({Feature::Delegate::SessionEnded{error.reason()}});
        case AccountError::Kind::Unreachable:
            state.error = Texts::localized("No connection to the server. Try again.");
            return Effect::none();
        default:
            state.error = Texts::localized("That didn't work. Try again.");
            return Effect::none();
    }
}

// Runs one account call and sends what `answer` makes of its outcome: nothing on success when `answer` is
// given none, the call's error otherwise.
template <class Call, class Answer>
Effect accountCall(Call call, Answer answer) {
    return Effect::run([call = std::move(call), answer = std::move(answer)](Send send) -> Task<void> {
        std::optional<AccountError> failure = co_await feature::attempt<AccountError>(call());
        send(answer(failure));
    });
}

Effect loadComputers(const State& state) {
    return Effect::run(
        [client = feature::dependency<AccountClient>(), session = state.session](Send send) -> Task<void> {
            std::optional<AccountError> failure;
            try {
                std::vector<ComputerSession> computers = co_await client.sessions(session);
                accountFeatureLog().debug("{} computers signed in", Log::pub(computers.size()));
                send(Feature::ComputersLoaded{std::move(computers)});
                co_return;
            } catch (const AccountError& error) {
                failure = error;
            }
            send(Feature::ComputersLoaded{*failure});
        });
}

// The deletion check: this computer's unsynced notes first, then the server's preview. Without the count the
// server is not asked.
Effect deletionCheck(const State& state) {
    return Effect::run([client = feature::dependency<AccountClient>(),
                        store = feature::dependency<MeetingStoreClient>(),
                        session = state.session](Send send) -> Task<void> {
        std::map<QUuid, std::int64_t> counts;
        bool counted = false;
        try {
            counts = co_await store.pendingByTeam();
            counted = true;
        } catch (const std::exception&) {
        }
        if (!counted) {
            accountFeatureLog().notice("account deletion stopped: the unsynced notes were not counted");
            send(Feature::PreviewLoaded{AccountError::unreachable(), {}});
            co_return;
        }
        std::int64_t total = 0;
        for (const auto& [team, count] : counts) total += count;
        accountFeatureLog().debug("account deletion preview: {} unsynced notes in {} teams", Log::pub(total),
                                  Log::pub(counts.size()));
        std::optional<AccountError> failure;
        try {
            client_core::DeletionPreview preview = co_await client.deletionPreview(session);
            send(Feature::PreviewLoaded{std::move(preview), std::move(counts)});
            co_return;
        } catch (const AccountError& error) {
            failure = error;
        }
        send(Feature::PreviewLoaded{*failure, std::move(counts)});
    });
}

// The kept team that still has this computer's unsynced notes, first in the page's team order.
const Team* keptTeamWithUnsyncedNotes(const State& state, const client_core::DeletionPreview& preview,
                                      const std::map<QUuid, std::int64_t>& unsynced) {
    std::set<QUuid> kept;
    for (const auto& team : preview.kept_teams) {
        if (auto id = Identifiers::parse(team.team_id)) kept.insert(*id);
    }
    for (const Team& team : state.teams) {
        if (!kept.count(team.id)) continue;
        auto count = unsynced.find(team.id);
        if (count != unsynced.end() && count->second > 0) return &team;
    }
    return nullptr;
}

Effect decideDeletion(State& state, const Feature::PreviewLoaded& loaded) {
    state.isWorking = false;
    if (const auto* error = std::get_if<AccountError>(&loaded.result))
        return reportAccountError(state, *error);
    const auto& preview = feature::getOfTwo<client_core::DeletionPreview>(loaded.result);
    if (!preview.blocking_teams.empty()) {
        state.confirmation = Feature::Confirmation{Feature::Confirmation::Blocked{preview.blocking_teams}};
        return Effect::none();
    }
    if (const Team* team = keptTeamWithUnsyncedNotes(state, preview, loaded.unsynced)) {
        state.error =
            Texts::fill("The notes of the %@ team on this computer haven't synced yet. Wait and try again.",
                        {team->name});
        return Effect::none();
    }
    state.confirmation = Feature::Confirmation{Feature::Confirmation::Delete{AccountTexts::deletionSentences(
        preview.personal_notes, preview.deleted_teams, preview.kept_teams, loaded.unsynced, state.teams)}};
    return Effect::none();
}

std::string trimmed(const std::string& text) {
    return Names::trimmed(text);
}

Effect rename(State& state) {
    if (state.isWorking) return Effect::none();
    std::string name = trimmed(state.name);
    if (name.empty()) {
        state.name = state.person.name;
        return Effect::none();
    }
    if (name == state.person.name) {
        state.name = name;
        return Effect::none();
    }
    state.name = name;
    state.sentName = name;
    state.isWorking = true;
    state.error.reset();
    return accountCall(
        [client = feature::dependency<AccountClient>(), session = state.session, name]() -> Task<void> {
            co_await client.rename(session, name);
            accountFeatureLog().info("person renamed");
        },
        [](std::optional<AccountError> error) { return Action(Feature::RenameFinished{error}); });
}

Effect renameFinished(State& state, const Feature::RenameFinished& finished) {
    state.isWorking = false;
    if (finished.error) {
        state.sentName.reset();
        state.name = state.person.name;
        return reportAccountError(state, *finished.error);
    }
    if (!state.sentName) return Effect::none();
    std::string sent = std::move(*state.sentName);
    state.sentName.reset();
    state.person.name = sent;
    state.name = sent;
    return delegate({Feature::Delegate::Renamed{std::move(sent)}});
}

// A preference write in an effect, then the report that follows it, if any.
template <class Write>
Effect storePreference(Write write, std::optional<Feature::Delegate> then) {
    return Effect::run([write = std::move(write), then = std::move(then)](Send send) -> Task<void> {
        write();
        if (then) send(Action(*then));
        co_return;
    });
}

}  // namespace

AccountFeature::State::State(Person person, client_core::Session session,
                             feature::IdentifiedArray<Team> teams, bool isRecording)
    : person(std::move(person)),
      session(std::move(session)),
      teams(std::move(teams)),
      isRecording(isRecording),
      name(this->person.name),
      language(chosenLanguage()) {}

feature::Effect<AccountFeature::Action> AccountFeature::reduce(State& state, const Action& action) {
    if (const auto* binding = std::get_if<Binding>(&action)) {
        binding->apply(state.name);
        return Effect::none();
    }
    if (const auto* finished = std::get_if<RenameFinished>(&action)) return renameFinished(state, *finished);
    if (const auto* loaded = std::get_if<ComputersLoaded>(&action)) {
        if (const auto* error = std::get_if<AccountError>(&loaded->result)) {
            return reportAccountError(state, *error);
        }
        state.computers = feature::IdentifiedArray<ComputerSession>(
            feature::getOfTwo<std::vector<ComputerSession>>(loaded->result));
        return Effect::none();
    }
    if (const auto* tapped = std::get_if<DisconnectTapped>(&action)) {
        const ComputerSession* computer = state.computers.find(tapped->sessionID);
        if (state.isWorking || !computer || computer->isCurrent) return Effect::none();
        state.confirmation = Confirmation{Confirmation::Disconnect{tapped->sessionID}};
        return Effect::none();
    }
    if (const auto* finished = std::get_if<DisconnectFinished>(&action)) {
        state.isWorking = false;
        const bool gone = finished->error && finished->error->kind() == AccountError::Kind::Rejected &&
                          finished->error->status() == 404;
        if (finished->error && !gone) return reportAccountError(state, *finished->error);
        state.computers.remove(finished->sessionID);
        return Effect::none();
    }
    if (const auto* loaded = std::get_if<PreviewLoaded>(&action)) return decideDeletion(state, *loaded);
    if (const auto* finished = std::get_if<DeleteFinished>(&action)) {
        state.isWorking = false;
        const auto& error = finished->error;
        if (!error || (error->kind() == AccountError::Kind::Unauthorized &&
                       error->reason() != client_core::EndReason::Revoked)) {
            return delegate({Delegate::AccountDeleted{}});
        }
        return reportAccountError(state, *error);
    }
    if (const auto* selected = std::get_if<LanguageSelected>(&action)) {
        state.language = selected->language;
        std::optional<QString> code;
        if (selected->language) code = QString::fromStdString(*selected->language);
        return storePreference([client = feature::dependency<LanguageClient>(), code] { client.set(code); },
                               std::nullopt);
    }
    if (const auto* toggled = std::get_if<ShowsMarkerToggled>(&action)) {
        state.showsMarker = toggled->value;
        return storePreference([client = feature::dependency<RecordingPreferencesClient>(),
                                value = toggled->value] { client.setShowsMarker(value); },
                               Delegate{Delegate::MarkerSettingChanged{toggled->value}});
    }
    if (const auto* toggled = std::get_if<AlertsOnCallToggled>(&action)) {
        state.alertsOnCall = toggled->value;
        return storePreference([client = feature::dependency<RecordingPreferencesClient>(),
                                value = toggled->value] { client.setAlertsOnCall(value); },
                               std::nullopt);
    }
    if (const auto* selected = std::get_if<NoticeTimeSelected>(&action)) {
        state.noticeTime = selected->time;
        return storePreference([client = feature::dependency<ReminderPreferencesClient>(),
                                time = selected->time] { client.setNoticeTime(time); },
                               Delegate{Delegate::NoticeTimeChanged{selected->time}});
    }
    if (const auto* toggled = std::get_if<SuggestionNoticesToggled>(&action)) {
        state.suggestionNotices = toggled->value;
        return storePreference([client = feature::dependency<ReminderPreferencesClient>(),
                                value = toggled->value] { client.setSuggestionNotices(value); },
                               std::nullopt);
    }
    if (const auto* toggled = std::get_if<OpensAtLoginToggled>(&action)) {
        const auto& loginItem = feature::dependency<LoginItemClient>();
        if (loginItem.setEnabled(toggled->value)) accountFeatureLog().error("login item change failed");
        state.opensAtLogin = loginItem.isEnabled();
        return Effect::none();
    }
    if (std::holds_alternative<OnAppear>(action)) {
        const auto& recording = feature::dependency<RecordingPreferencesClient>();
        const auto& reminders = feature::dependency<ReminderPreferencesClient>();
        state.showsMarker = recording.showsMarker();
        state.alertsOnCall = recording.alertsOnCall();
        state.noticeTime = reminders.noticeTime();
        state.suggestionNotices = reminders.suggestionNotices();
        state.opensAtLogin = feature::dependency<LoginItemClient>().isEnabled();
        return loadComputers(state);
    }
    if (std::holds_alternative<NameSubmitted>(action)) return rename(state);
    if (std::holds_alternative<DisconnectConfirmed>(action)) {
        const auto* disconnect =
            state.confirmation ? std::get_if<Confirmation::Disconnect>(&state.confirmation->value) : nullptr;
        if (!disconnect || state.isWorking) return Effect::none();
        std::string id = disconnect->sessionID;
        state.confirmation.reset();
        state.isWorking = true;
        state.error.reset();
        return accountCall(
            [client = feature::dependency<AccountClient>(), session = state.session, id]() -> Task<void> {
                co_await client.revokeSession(session, id);
                accountFeatureLog().info("another computer disconnected");
            },
            [id](std::optional<AccountError> error) {
                return Action(DisconnectFinished{id, error});
            });
    }
    if (std::holds_alternative<SignOutTapped>(action)) {
        if (!state.isRecording) state.confirmation = Confirmation{Confirmation::SignOut{}};
        return Effect::none();
    }
    if (std::holds_alternative<SignOutConfirmed>(action)) {
        if (!state.confirmation ||
            !std::holds_alternative<Confirmation::SignOut>(state.confirmation->value)) {
            return Effect::none();
        }
        state.confirmation.reset();
        return delegate({Delegate::SignOutRequested{}});
    }
    if (std::holds_alternative<DeleteTapped>(action)) {
        if (state.isRecording || state.isWorking) return Effect::none();
        state.isWorking = true;
        state.error.reset();
        return deletionCheck(state);
    }
    if (std::holds_alternative<DeleteConfirmed>(action)) {
        if (!state.confirmation || !std::holds_alternative<Confirmation::Delete>(state.confirmation->value) ||
            state.isWorking) {
            return Effect::none();
        }
        state.confirmation.reset();
        state.isWorking = true;
        state.error.reset();
        return accountCall(
            [client = feature::dependency<AccountClient>(), session = state.session]() -> Task<void> {
                co_await client.deleteAccount(session);
                accountFeatureLog().info("account deleted");
            },
            [](std::optional<AccountError> error) { return Action(DeleteFinished{error}); });
    }
    if (std::holds_alternative<ConfirmationDismissed>(action)) {
        state.confirmation.reset();
        return Effect::none();
    }
    if (std::holds_alternative<BackTapped>(action)) {
        return Effect::run([dismiss = feature::dependencies().dismiss](Send) -> Task<void> {
            dismiss();
            co_return;
        });
    }
    return Effect::none();  // delegate
}
