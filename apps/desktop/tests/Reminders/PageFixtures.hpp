// A root store for the page tests: a plain root state, a record of every action sent, and observers told of
// each change as the store tells them. Pages read it as they read the real store.
#pragma once

#include "App/RootAlerts.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pagefix {

class RootStore {
  public:
    AppFeature::State state;
    std::vector<AppFeature::Action> sent;

    RootViewStore store() {
        return RootViewStore([this] { return &state; }, [this](AppFeature::Action action) { sent.push_back(action); },
                             [this](RootViewStore::Observer fn) -> feature::Observation {
                                 auto held = std::make_shared<RootViewStore::Observer>(std::move(fn));
                                 observers_.push_back(held);
                                 return held;
                             });
    }

    void change(const std::function<void(AppFeature::State&)>& edit) {
        const AppFeature::State before = state;
        edit(state);
        const auto observers = observers_;
        for (auto& weak : observers)
            if (auto fn = weak.lock()) (*fn)(&before, &state);
        QCoreApplication::processEvents();
    }

    // The reminders actions sent, in order; other root actions are left out.
    std::vector<RemindersFeature::Action> reminders() const {
        std::vector<RemindersFeature::Action> out;
        for (const auto& a : sent)
            if (const auto* r = std::get_if<AppFeature::RemindersScreen>(&a)) out.push_back(r->action);
        return out;
    }
    std::optional<RemindersFeature::Action> last() const {
        const auto all = reminders();
        if (all.empty()) return std::nullopt;
        return all.back();
    }

  private:
    std::vector<std::weak_ptr<RootViewStore::Observer>> observers_;
};

inline QAbstractButton* button(QWidget& in, const QString& id) {
    return in.findChild<QAbstractButton*>(id);
}

}  // namespace pagefix
