// The root store of the page tests: the real root reducer over test dependencies, so a page is redrawn by
// the actions it sends. The state is set up in `state` before the page takes the store; from then on
// `state` mirrors the store's after every change, and `change` edits it through the store. Every action the
// page sends is kept in `sent`. The reminder store keeps what the state started with and every write, whose
// names it also lists in `writes`; the clock is the page's, and timers wait.
#pragma once

#include "App/RootViewStore.hpp"
#include "ReducingRootStore.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/clock.hpp>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pagefix {

class RootStore {
  public:
    AppFeature::State state;
    std::vector<AppFeature::Action> sent;
    // The reminder store's writes, in order: "save Title", "remove", "accept", "dismiss", "dismissMove",
    // "saveList Name".
    std::shared_ptr<std::vector<std::string>> writes = std::make_shared<std::vector<std::string>>();
    // The clock and any further dependency a test needs; set before the page takes the store.
    std::function<feature::Date()> now = [] { return feature::Date{1'796'000'000}; };
    feature::Calendar calendar = feature::Calendar::current();
    feature::Locale locale = feature::Locale::current();
    std::function<void(feature::DependencyValues&)> configure;

    RootViewStore store();

    void change(const std::function<void(AppFeature::State&)>& edit);
    // Lets the effects of what was sent finish and their actions be reduced; a timer waits on.
    void settle();

    // The reminders actions sent, in order; other root actions are left out.
    std::vector<RemindersFeature::Action> reminders() const;
    std::optional<RemindersFeature::Action> last() const;

  private:
    void start();

    std::unique_ptr<viewfix::ReducingRootStore> store_;
    feature::Observation mirror_;
};

inline QAbstractButton* button(QWidget& in, const QString& id) {
    return in.findChild<QAbstractButton*>(id);
}

}  // namespace pagefix

// The page tests' store and its root store, compiled once, in PageFixtures.cpp.
extern template class feature::detail::StoreCore<viewfix::EditableRoot>;
extern template class feature::Store<viewfix::EditableRoot>;
