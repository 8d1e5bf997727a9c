// A real root store for view tests: the root's reducer over the test's dependencies on the Qt event loop, so
// a view is redrawn by the actions it sends, as in the application. Every action a view sends is also kept
// in `sent`, in order, for the assertions. `change` sets up the state as one step of the store, which the
// views observe as any other change.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootViewStore.hpp"

#include <feature/dependencies.hpp>
#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace viewfix {

// The root feature, and a test's edit of the state where one is pending: the edit takes the place of the
// reduce of the action that carries it.
struct EditableRoot {
    using State = AppFeature::State;
    using Action = AppFeature::Action;

    AppFeature root;
    std::shared_ptr<std::function<void(State&)>> edit = std::make_shared<std::function<void(State&)>>();

    feature::Effect<Action> reduce(State& state, const Action& action) {
        if (*edit) {
            auto apply = std::move(*edit);
            *edit = nullptr;
            apply(state);
            return feature::Effect<Action>::none();
        }
        return root.reduce(state, action);
    }
};

class ReducingRootStore {
  public:
    using State = AppFeature::State;
    using Action = AppFeature::Action;

    // The test's dependencies: every client reports its first call as unimplemented unless `configure`
    // gives it a value.
    explicit ReducingRootStore(State initial = {},
                               const std::function<void(feature::DependencyValues&)>& configure = {})
        : executor_(QCoreApplication::instance()),
          store_(std::move(initial), feature_,
                 feature::StoreOptions{&executor_, nullptr, dependencies(configure)}) {}

    std::vector<Action> sent;

    const State& state() const { return store_.state(); }

    RootViewStore store() {
        const RootViewStore real = store_.view();
        return RootViewStore([real] { return real.state(); },
                             [this, real](Action action) {
                                 sent.push_back(action);
                                 real.send(std::move(action));
                             },
                             [real](RootViewStore::Observer fn) { return real.observe(std::move(fn)); });
    }

    // Edits the state through the store: observers see it after the step, as they see a reduce.
    void change(const std::function<void(State&)>& edit) {
        *feature_.edit = edit;
        store_.send(AppFeature::AppBecameActive{});
        QCoreApplication::processEvents();
    }

    // Turns the event loop until no effect runs, or for at most `limit` milliseconds (an effect that
    // observes a stream may run on).
    void settle(int limit = 2000) {
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (store_.runningEffects() == 0) break;
            QThread::msleep(1);
        } while (timer.elapsed() < limit);
        QCoreApplication::processEvents();
    }

    template <class T>
    int count() const {
        int n = 0;
        for (const Action& a : sent) n += std::holds_alternative<T>(a) ? 1 : 0;
        return n;
    }

  private:
    static feature::DependencyValues dependencies(
        const std::function<void(feature::DependencyValues&)>& configure) {
        feature::DependencyValues values = feature::DependencyValues::test();
        if (configure) configure(values);
        return values;
    }

    EditableRoot feature_;
    feature::qt::MainExecutor executor_;
    feature::Store<EditableRoot> store_;
};

}  // namespace viewfix
