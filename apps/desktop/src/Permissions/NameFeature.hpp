// The name step of onboarding: the person gives their display name, which is saved on the server and
// reported to the root feature.
#pragma once

#include "AccountRecords.hpp"
#include "Shared/NameBinding.hpp"
#include "SyncRecords.hpp"

#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

struct NameFeature {
    struct State {
        client_core::Session session;  // constant
        std::string name;
        std::uint32_t color = 0;  // 0xRRGGBB of the avatar; constant
        bool isSaving = false;
        std::optional<std::string> error;

        State(client_core::Session session, std::string name, std::uint32_t color)
            : session(std::move(session)), name(std::move(name)), color(color) {}

        FEATURE_FIELDS(State, session, name, color, isSaving, error)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        // The saved name, trimmed.
        struct Named {
            std::string name;
            bool operator==(const Named&) const = default;
        };
        std::variant<Named> action;
        bool operator==(const Delegate&) const = default;
    };

    // The name field's write.
    using Binding = NameBinding;
    // The save's answer; no error on success.
    struct Saved {
        std::optional<client_core::AccountError> error;
        bool operator==(const Saved&) const = default;
    };
    struct ContinueTapped {
        bool operator==(const ContinueTapped&) const = default;
    };
    using Action = std::variant<Binding, Saved, Delegate, ContinueTapped>;

    feature::Effect<Action> reduce(State& state, const Action& action);
};
