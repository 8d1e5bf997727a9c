// A recording state held by the test, a store over it that records what the views send, and an optional
// step that applies a sent action to the state (so a view sees what it asked for). Changes made through
// `change` reach the views' bindings as a store's would.
#pragma once

#include "Recording/RecordingView.hpp"

#include <feature/case_path.hpp>

#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

struct HeldRecording {
    using State = RecordingFeature::State;
    using Action = RecordingFeature::Action;

    std::unique_ptr<State> state =
        std::make_unique<State>(QUuid("{6f1c1e34-9b3a-4a34-8f0e-2a9c5b7d1e01}"), feature::Date{1'800'000'000},
                                QUuid("{00000000-0000-0000-0000-00000000000a}"));
    std::vector<Action> sent;
    std::function<void(State&, const Action&)> apply;
    std::vector<std::pair<int, RecordingViewStore::Observer>> observers;
    int nextObserver = 0;

    RecordingViewStore store() {
        return RecordingViewStore(
            [this] { return state.get(); },
            [this](Action action) {
                sent.push_back(action);
                if (apply) change([&](State& s) { apply(s, action); });
            },
            [this](RecordingViewStore::Observer observer) -> feature::Observation {
                const int id = nextObserver++;
                observers.emplace_back(id, std::move(observer));
                return std::shared_ptr<void>(nullptr, [this, id](void*) {
                    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
                });
            });
    }

    void change(const std::function<void(State&)>& edit) {
        State before = *state;
        edit(*state);
        const auto current = observers;
        for (const auto& [id, observer] : current) observer(&before, state.get());
    }

    template <class Case>
    std::vector<Case> sentOf() const {
        std::vector<Case> found;
        for (const Action& action : sent)
            if (const auto* c = feature::find<Case>(action)) found.push_back(*c);
        return found;
    }
};
