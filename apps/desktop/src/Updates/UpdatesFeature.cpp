#include "UpdatesFeature.hpp"

#include "feature/dependencies.hpp"
#include "feature/task.hpp"

namespace {

using Effect = feature::Effect<UpdatesFeature::Action>;
using Send = feature::Send<UpdatesFeature::Action>;

// Runs one updater operation, which only schedules its work and returns at once.
Effect call(std::function<void()> operation) {
    return Effect::run([operation = std::move(operation)](Send) -> feature::Task<void> {
        operation();
        co_return;
    });
}

}  // namespace

feature::Effect<UpdatesFeature::Action> UpdatesFeature::reduce(State& state, const Action& action) {
    const UpdaterClient& updater = feature::dependency<UpdaterClient>();
    if (const auto* event = std::get_if<Event>(&action)) {
        if (state.readyVersion != event->event.readyToInstall.version) {
            state.readyVersion = event->event.readyToInstall.version;
        }
        return Effect::none();
    }
    if (std::holds_alternative<Task>(action)) {
        return Effect::run([updater](Send send) -> feature::Task<void> {
            updater.start();
            auto events = updater.events().listen();
            while (auto event = co_await events.next()) send(Event{std::move(*event)});
        });
    }
    if (std::holds_alternative<RestartTapped>(action)) return call(updater.installAndRelaunch);
    return call(updater.checkForUpdates);
}
