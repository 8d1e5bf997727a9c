// The root store as the views see it: they read its state and send its actions.
#pragma once

#include "App/AppFeature.hpp"

#include <feature/fields.hpp>
#include <feature/store.hpp>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

using RootViewStore = feature::ViewStore<AppFeature::State, AppFeature::Action>;

// Calls `changed` after each batch that changed a field a page's slice is made of, until the observation
// ends.
using RootObserve = std::function<feature::Observation(std::function<void()> changed)>;

// The root's fields named by their members.
template <class... Members>
feature::FieldSet rootFields(Members... members) {
    feature::FieldSet fields;
    (fields.set(feature::fieldIndex(members)), ...);
    return fields;
}

// Word after each batch that changed one of `fields` (and once a first state exists).
inline RootObserve observing(RootViewStore store, feature::FieldSet fields) {
    return [store = std::move(store), fields](std::function<void()> changed) {
        return store.observe([fields, changed = std::move(changed)](const AppFeature::State* before,
                                                                    const AppFeature::State* after) {
            if (after && (!before || (feature::changes(*before, *after) & fields).any())) changed();
        });
    };
}

// Sends to the root store.
inline std::function<void(AppFeature::Action)> sender(RootViewStore store) {
    return [store = std::move(store)](AppFeature::Action action) { store.send(std::move(action)); };
}

// The slice `of` computes from the root's state as it stands; none before the root's first state.
template <class Of>
auto sliceOf(RootViewStore store, Of of) {
    using Slice = std::invoke_result_t<Of, const AppFeature::State&>;
    return [store = std::move(store), of = std::move(of)]() -> std::optional<Slice> {
        const AppFeature::State* state = store.state();
        if (!state) return std::nullopt;
        return of(*state);
    };
}
