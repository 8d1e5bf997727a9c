// The updates feature: remembers the version that is downloaded and ready, and turns the restart and check
// taps into updater calls.
#pragma once

#include "UpdaterClient.hpp"
#include "UpdaterEvent.hpp"

#include "feature/effect.hpp"
#include "feature/fields.hpp"

#include <QString>

#include <optional>
#include <string>
#include <variant>

// A text in the test store's messages.
inline std::string describe(const QString& text) {
    return feature::show(text.toStdString());
}

struct UpdatesFeature {
    struct State {
        // The version downloaded and ready to install; none until the updater announces one.
        std::optional<QString> readyVersion;
        FEATURE_FIELDS(State, readyVersion)
    };

    struct Event {
        UpdaterEvent event;
        bool operator==(const Event&) const = default;
    };
    // Starts the updater and follows its events for the life of the feature.
    struct Task {
        bool operator==(const Task&) const = default;
    };
    struct RestartTapped {
        bool operator==(const RestartTapped&) const = default;
    };
    // The "Check for Updates…" menu command.
    struct CheckTapped {
        bool operator==(const CheckTapped&) const = default;
    };
    // The update asked for when this version is too old for the service.
    struct OutdatedUpdateTapped {
        bool operator==(const OutdatedUpdateTapped&) const = default;
    };
    using Action = std::variant<Event, Task, RestartTapped, CheckTapped, OutdatedUpdateTapped>;

    feature::Effect<Action> reduce(State& state, const Action& action);
};
