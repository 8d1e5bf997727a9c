#include "Permissions/PermissionsFeature.hpp"

#include "Base/Texts.hpp"
#include "Permissions/PermissionsSteps.hpp"

#include <feature/attempt.hpp>
#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>

namespace {

using Feature = PermissionsFeature;
using Effect = feature::Effect<Feature::Action>;
using client_core::AudioChannel;

using feature::Overloaded;

constexpr AudioChannel kChannels[] = {AudioChannel::Mic, AudioChannel::System};

// Both channels, one after the other; a failed read sends nothing for its channel.
Effect readEffect() {
    return Effect::run([client = feature::dependency<PermissionsClient>()](
                           feature::Send<Feature::Action> send) -> feature::Task<void> {
        for (AudioChannel channel : kChannels) {
            std::optional<PermissionStatus> status;
            co_await feature::attempt<PermissionRequestError>(status, client.status(channel));
            if (status) send(Feature::StatusRead{channel, *status});
        }
    });
}

Effect requestEffect(AudioChannel channel) {
    return Effect::run([client = feature::dependency<PermissionsClient>(),
                        channel](feature::Send<Feature::Action> send) -> feature::Task<void> {
        std::optional<PermissionStatus> status;
        co_await feature::attempt<PermissionRequestError>(status, client.request(channel));
        if (status)
            send(Feature::StatusChanged{channel, *status});
        else
            send(Feature::RequestFailed{channel});
    });
}

Effect openSettingsEffect(AudioChannel channel) {
    return Effect::run([client = feature::dependency<PermissionsClient>(),
                        channel](feature::Send<Feature::Action>) -> feature::Task<void> {
        co_await client.openSettings(channel);
    });
}

}  // namespace

namespace PermissionsSteps {

bool allGranted(const PermissionsFeature::State& state) {
    auto granted = [&](AudioChannel channel) {
        auto it = state.statuses.find(channel);
        return it != state.statuses.end() && it->second == PermissionStatus::granted;
    };
    return granted(AudioChannel::Mic) && granted(AudioChannel::System);
}

const std::string& requestFailedText() {
    static const std::string text = Texts::localized("Couldn't ask for the permission. Try again.");
    return text;
}

const std::string& startReasonText() {
    static const std::string text = Texts::localized("Allow the microphone and the app audio to start.");
    return text;
}

const std::string& deniedText() {
    static const std::string text = Texts::localized("Access was denied. Turn it on in Settings.");
    return text;
}

}  // namespace PermissionsSteps

Effect PermissionsFeature::reduce(State& state, const Action& action) {
    return std::visit(
        Overloaded{
            [&](const AllowTapped& a) {
                if (state.requesting.contains(a.channel)) return Effect::none();
                state.requesting.insert(a.channel);
                return requestEffect(a.channel);
            },
            [&](const StatusRead& a) {
                if (state.requesting.contains(a.channel)) return Effect::none();
                if (auto it = state.statuses.find(a.channel); it == state.statuses.end() || it->second != a.status)
                    state.statuses[a.channel] = a.status;
                return Effect::none();
            },
            [&](const StatusChanged& a) {
                state.requesting.erase(a.channel);
                state.errors.erase(a.channel);
                state.statuses[a.channel] = a.status;
                return Effect::none();
            },
            [&](const RequestFailed& a) {
                state.requesting.erase(a.channel);
                state.errors[a.channel] = PermissionsSteps::requestFailedText();
                return Effect::none();
            },
            [&](const OpenSettingsTapped& a) { return openSettingsEffect(a.channel); },
            [&](const Task&) { return readEffect(); },
            [&](const Refresh&) { return readEffect(); },
            [&](const StartTapped&) {
                return PermissionsSteps::allGranted(state) ? Effect::send(Delegate{Delegate::Finished{}})
                                                           : Effect::none();
            },
            [&](const LaterTapped&) { return Effect::send(Delegate{Delegate::Finished{}}); },
            [&](const BackTapped&) {
                return Effect::run([dismiss = feature::dependencies().dismiss](
                                       feature::Send<Action>) -> feature::Task<void> {
                    dismiss();
                    co_return;
                });
            },
            [&](const Delegate&) { return Effect::none(); },
        },
        action);
}
