// The page tests' root store, compiled once for the page tests.
#include "PageFixtures.hpp"

template class feature::detail::StoreCore<viewfix::EditableRoot>;
template class feature::Store<viewfix::EditableRoot>;

namespace pagefix {

RootViewStore RootStore::store() {
    if (!store_) start();
    const RootViewStore real = store_->store();
    return RootViewStore([real] { return real.state(); },
                         [this, real](AppFeature::Action action) {
                             sent.push_back(action);
                             real.send(std::move(action));
                         },
                         [real](RootViewStore::Observer fn) { return real.observe(std::move(fn)); });
}

void RootStore::change(const std::function<void(AppFeature::State&)>& edit) {
    if (!store_) {
        edit(state);
        return;
    }
    store_->change(edit);
    if (store_) store_->settle(50);
}

void RootStore::settle() {
    if (store_) store_->settle(300);
}

std::vector<RemindersFeature::Action> RootStore::reminders() const {
    std::vector<RemindersFeature::Action> out;
    for (const auto& a : sent)
        if (const auto* r = std::get_if<AppFeature::RemindersScreen>(&a)) out.push_back(r->action);
    return out;
}

std::optional<RemindersFeature::Action> RootStore::last() const {
    const auto all = reminders();
    if (all.empty()) return std::nullopt;
    return all.back();
}

void RootStore::start() {
    auto log = writes;
    auto clock = now;
    auto more = configure;
    store_ = std::make_unique<viewfix::ReducingRootStore>(
        state, [log, clock, more, calendar = calendar, locale = locale,
                initial = state](feature::DependencyValues& d) {
            d.now = clock;
            // Timers (the toast's, the autosave's) wait until a test advances this clock.
            d.clock = std::make_shared<feature::TestClock>();
            d.calendar = calendar;
            d.locale = locale;
            auto counter = std::make_shared<int>(0);
            d.uuid = [counter] {
                char text[40];
                std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", ++*counter);
                return std::string(text);
            };
            // The reminder store: what the state started with, and every write since.
            struct Kept {
                std::mutex mutex;
                std::vector<Reminder> reminders;
                std::vector<Suggestion> suggestions;
            };
            auto kept = std::make_shared<Kept>();
            kept->reminders.assign(initial.reminders.begin(), initial.reminders.end());
            kept->suggestions.assign(initial.suggestions.begin(), initial.suggestions.end());
            auto put = [kept](const Reminder& r) {
                std::lock_guard lock(kept->mutex);
                std::erase_if(kept->reminders, [&](const Reminder& k) { return k.id == r.id; });
                kept->reminders.push_back(r);
            };
            auto reminders = ReminderStoreClient::testValue();
            reminders.reminders = [kept]() -> feature::Task<std::vector<Reminder>> {
                std::lock_guard lock(kept->mutex);
                co_return kept->reminders;
            };
            reminders.suggestions = [kept]() -> feature::Task<std::vector<Suggestion>> {
                std::lock_guard lock(kept->mutex);
                co_return kept->suggestions;
            };
            reminders.save = [log, put](Reminder r) -> feature::Task<Reminder> {
                log->push_back("save " + r.title);
                put(r);
                co_return r;
            };
            reminders.remove = [log, kept](QUuid id) -> feature::Task<void> {
                log->push_back("remove");
                std::lock_guard lock(kept->mutex);
                std::erase_if(kept->reminders, [&](const Reminder& k) { return k.id == id; });
                co_return;
            };
            reminders.accept = [log, kept, put](QUuid suggestion, Reminder r) -> feature::Task<Reminder> {
                log->push_back("accept " + r.title);
                put(r);
                std::lock_guard lock(kept->mutex);
                std::erase_if(kept->suggestions, [&](const Suggestion& k) { return k.id == suggestion; });
                co_return r;
            };
            reminders.dismiss = [log, kept](QUuid suggestion) -> feature::Task<void> {
                log->push_back("dismiss");
                std::lock_guard lock(kept->mutex);
                std::erase_if(kept->suggestions, [&](const Suggestion& k) { return k.id == suggestion; });
                co_return;
            };
            reminders.dismissMove = [log](QUuid) -> feature::Task<void> {
                log->push_back("dismissMove");
                co_return;
            };
            reminders.saveList = [log](ReminderListModel list) -> feature::Task<ReminderListModel> {
                log->push_back("saveList " + list.name);
                co_return list;
            };
            auto sync = MeetingSyncClient::testValue();
            sync.syncNow = [] {};
            d.set<MeetingSyncClient>(sync);
            d.set<ReminderStoreClient>(reminders);
            if (more) more(d);
        });
    mirror_ = store_->store().observe([this](const AppFeature::State*, const AppFeature::State* after) {
        if (after) state = *after;
    });
}

}  // namespace pagefix
