// A root store for view tests: a plain state the test edits, a record of every action sent, and the observers
// the views registered, told of each edit as the real store tells them.
#pragma once

#include "../App/RootDerivedFixtures.hpp"
#include "App/RootAlerts.hpp"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace viewfix {

using State = AppFeature::State;
using Action = AppFeature::Action;

class Root {
  public:
    State state;
    std::vector<Action> sent;

    RootViewStore store() {
        return RootViewStore([this] { return &state; }, [this](Action action) { sent.push_back(std::move(action)); },
                             [this](RootViewStore::Observer fn) -> feature::Observation {
                                 auto held = std::make_shared<RootViewStore::Observer>(std::move(fn));
                                 observers_.push_back(held);
                                 return held;
                             });
    }

    void change(const std::function<void(State&)>& edit) {
        const State before = state;
        edit(state);
        const auto observers = observers_;
        for (auto& weak : observers)
            if (auto fn = weak.lock()) (*fn)(&before, &state);
        QCoreApplication::processEvents();
    }

    // The actions of type T sent so far, in order.
    template <class T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const Action& a : sent)
            if (const T* t = std::get_if<T>(&a)) out.push_back(*t);
        return out;
    }
    void clear() { sent.clear(); }

  private:
    std::vector<std::weak_ptr<RootViewStore::Observer>> observers_;
};

}  // namespace viewfix
