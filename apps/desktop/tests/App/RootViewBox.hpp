// The views' root store in tests: a plain root state with a record of what was sent; `answer` plays the root's
// part (a reducer, or a field the root sets) where a test needs the state to follow what was sent.
#pragma once

#include "App/RootViewStore.hpp"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace rootfix {

class RootViewBox {
  public:
    using State = AppFeature::State;
    using Action = AppFeature::Action;

    State state;
    std::vector<Action> sent;
    std::function<void(State&, const Action&)> answer;

    RootViewStore store() {
        return RootViewStore([this] { return &state; },
                             [this](Action action) {
                                 sent.push_back(action);
                                 if (answer) change([&](State& s) { answer(s, action); });
                             },
                             [this](RootViewStore::Observer fn) -> feature::Observation {
                                 auto held = std::make_shared<RootViewStore::Observer>(std::move(fn));
                                 observers_.push_back(held);
                                 return held;
                             });
    }

    void change(const std::function<void(State&)>& edit) {
        const State before = state;
        edit(state);
        // A view made by one observer observes too: go through the ones held before, as the store does.
        const auto observers = observers_;
        for (auto& weak : observers)
            if (auto fn = weak.lock()) (*fn)(&before, &state);
        QCoreApplication::processEvents();
    }

    template <class T>
    int count() const {
        int n = 0;
        for (const Action& a : sent) n += std::holds_alternative<T>(a) ? 1 : 0;
        return n;
    }

  private:
    std::vector<std::weak_ptr<RootViewStore::Observer>> observers_;
};

}  // namespace rootfix
