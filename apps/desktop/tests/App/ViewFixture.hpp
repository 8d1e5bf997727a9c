// A root store for view tests: a plain state the test edits, a record of every action sent, and the observers
// the views registered, told of each edit as the real store tells them.
#pragma once

#include "RootDerivedFixtures.hpp"
#include "RootViewBox.hpp"
#include "App/RootViewStore.hpp"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace viewfix {

using State = AppFeature::State;
using Action = AppFeature::Action;

// The shared test root, with the record read by type.
class Root : public rootfix::RootViewBox {
  public:
    // The actions of type T sent so far, in order.
    template <class T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const Action& a : sent)
            if (const T* t = std::get_if<T>(&a)) out.push_back(*t);
        return out;
    }
    void clear() { sent.clear(); }
};

}  // namespace viewfix
