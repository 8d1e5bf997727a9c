// A toy application: a counter child on a field and on a computed property, a presented timer that follows
// a long-running stream, a destination enumeration, a navigation stack of pages, a search that cancels the
// one in flight and a chain of steps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "feature/async_stream.hpp"
#include "feature/compose.hpp"
#include "feature/dependencies.hpp"
#include "feature/effect.hpp"
#include "feature/fields.hpp"
#include "feature/navigation.hpp"
#include "feature/task.hpp"

namespace toy {

using feature::Effect;

// The tick source the timer follows, and the saves it makes: an application-declared client.
struct TickClient {
    std::function<feature::AsyncStream<int>()> ticks;
    std::function<std::string(std::string)> save;  // blocks

    static TickClient liveValue() { return testValue(); }
    static TickClient testValue() {
        return {feature::unimplemented<feature::AsyncStream<int>()>("TickClient.ticks"),
                feature::unimplemented<std::string(std::string)>("TickClient.save")};
    }
};

struct Counter {
    struct State {
        int value = 0;
        FEATURE_FIELDS(State, value)
    };
    struct Increment {};
    struct Decrement {};
    using Action = std::variant<Increment, Decrement>;

    Effect<Action> reduce(State& s, const Action& a) {
        if (std::holds_alternative<Increment>(a)) ++s.value;
        if (std::holds_alternative<Decrement>(a)) --s.value;
        return Effect<Action>::none();
    }
};

struct Timer {
    struct State {
        std::vector<int> ticks;
        std::string saved;
        FEATURE_FIELDS(State, ticks, saved)
    };
    struct Start {};
    struct Tick {
        int value;
    };
    struct Save {
        std::string text;
    };
    struct Saved {
        std::string result;
    };
    struct Close {};
    using Action = std::variant<Start, Tick, Save, Saved, Close>;
    enum class CancelID { ticks };

    Effect<Action> reduce(State& s, const Action& a) {
        using E = Effect<Action>;
        if (std::holds_alternative<Start>(a)) {
            auto client = feature::dependency<TickClient>();
            return E::run([client](feature::Send<Action> send) -> feature::Task<void> {
                       auto stream = client.ticks();
                       while (auto v = co_await stream.next()) send(Tick{*v});
                   })
                .cancellable(CancelID::ticks, true);
        }
        if (auto* t = std::get_if<Tick>(&a)) {
            s.ticks.push_back(t->value);
            return E::none();
        }
        if (auto* v = std::get_if<Save>(&a)) {
            auto client = feature::dependency<TickClient>();
            return E::run([client, text = v->text](feature::Send<Action> send) -> feature::Task<void> {
                auto save = [client, text] { return client.save(text); };
                auto result = co_await feature::blocking(save);
                send(Saved{result});
            });
        }
        if (auto* v = std::get_if<Saved>(&a)) {
            s.saved = v->result;
            return E::none();
        }
        if (std::holds_alternative<Close>(a)) {
            auto dismiss = feature::dependencies().dismiss;
            return E::run([dismiss](feature::Send<Action>) -> feature::Task<void> {
                dismiss();
                co_return;
            });
        }
        return E::none();
    }
};

struct Confirm {
    struct State {
        std::string message;
        FEATURE_FIELDS(State, message)
    };
    struct Confirmed {};
    struct Cancelled {};
    using Action = std::variant<Confirmed, Cancelled>;

    Effect<Action> reduce(State&, const Action& a) {
        if (std::holds_alternative<Cancelled>(a)) {
            return Effect<Action>::run([](feature::Send<Action> send) -> feature::Task<void> {
                send.dismiss();
                co_return;
            });
        }
        return Effect<Action>::none();
    }
};

// The destination: one sheet at a time, either a timer or a confirmation.
struct Destination {
    struct TimerSheet {
        Timer::State state;
        friend bool operator==(const TimerSheet&, const TimerSheet&) = default;
    };
    struct ConfirmSheet {
        Confirm::State state;
        friend bool operator==(const ConfirmSheet&, const ConfirmSheet&) = default;
    };
    using State = std::variant<TimerSheet, ConfirmSheet>;
    struct TimerAction {
        Timer::Action action;
    };
    struct ConfirmAction {
        Confirm::Action action;
    };
    using Action = std::variant<TimerAction, ConfirmAction>;

    Effect<Action> reduce(State& s, const Action& a) {
        return feature::Compose(s, a)
            .caseLet<TimerSheet, TimerAction>(Timer{})
            .caseLet<ConfirmSheet, ConfirmAction>(Confirm{})
            .done();
    }
};

// A page of the navigation stack: loads after a second, may close itself.
struct Page {
    struct State {
        std::string title;
        int loads = 0;
        FEATURE_FIELDS(State, title, loads)
    };
    struct Load {};
    struct Loaded {};
    struct Done {};
    using Action = std::variant<Load, Loaded, Done>;
    enum class CancelID { load };

    Effect<Action> reduce(State& s, const Action& a) {
        using E = Effect<Action>;
        if (std::holds_alternative<Load>(a)) {
            auto clock = feature::dependencies().clock;
            return E::run([clock](feature::Send<Action> send) -> feature::Task<void> {
                       co_await clock->sleep(feature::seconds(1));
                       send(Loaded{});
                   })
                .cancellable(CancelID::load, true);
        }
        if (std::holds_alternative<Loaded>(a)) {
            ++s.loads;
            return E::none();
        }
        if (std::holds_alternative<Done>(a)) {
            auto dismiss = feature::dependencies().dismiss;
            return E::run([dismiss](feature::Send<Action>) -> feature::Task<void> {
                dismiss();
                co_return;
            });
        }
        return E::none();
    }
};

struct App {
    struct State {
        Counter::State counter;
        int total = 0;  // the computed counter's backing value
        feature::Presented<Timer::State> timer;
        feature::Presented<Destination::State> destination;
        feature::StackState<Page::State> path;
        std::vector<std::string> log;  // what the parent's own step saw
        FEATURE_FIELDS(State, counter, total, timer, destination, path, log)
    };

    struct CounterAction {
        Counter::Action action;
    };
    struct TotalAction {
        Counter::Action action;
    };
    struct TimerAction {
        feature::PresentationAction<Timer::Action> action;
    };
    struct DestinationAction {
        feature::PresentationAction<Destination::Action> action;
    };
    struct PathAction {
        feature::StackAction<Page::State, Page::Action> action;
    };
    struct OpenTimer {};
    struct OpenConfirm {
        std::string message;
    };
    struct OpenTimerSheet {};
    struct CloseTimer {};
    struct ReplaceTimer {};
    struct Search {
        std::string query;
    };
    struct SearchResult {
        std::string query;
    };
    struct Chain {};
    struct Step {
        int n;
    };
    struct StopChain {};
    struct SendTwice {};
    struct Noted {
        std::string what;
    };
    using Action = std::variant<CounterAction, TotalAction, TimerAction, DestinationAction, PathAction,
                                OpenTimer, OpenConfirm, OpenTimerSheet, CloseTimer, ReplaceTimer, Search,
                                SearchResult, Chain, Step, StopChain, SendTwice, Noted>;
    enum class CancelID { search, chain };

    Effect<Action> reduce(State& state, const Action& action) {
        return feature::Compose(state, action)
            .scope<CounterAction>(&State::counter, Counter{})
            .scope<TotalAction>([](const State& s) { return Counter::State{s.total}; },
                                [](State& s, Counter::State c) { s.total = c.value; }, Counter{})
            .ifLet<TimerAction>(&State::timer, Timer{})
            .ifLet<DestinationAction>(&State::destination, Destination{})
            .forEach<PathAction>(&State::path, Page{})
            .reduce([this](State& s, const Action& a) { return core(s, a); });
    }

    Effect<Action> core(State& s, const Action& a) {
        using E = Effect<Action>;
        if (auto* t = std::get_if<TimerAction>(&a)) {
            if (feature::holds<Timer::Tick>(*t)) s.log.push_back("parent saw tick");
            if (std::holds_alternative<feature::Dismiss>(t->action)) s.log.push_back("parent saw dismiss");
        }
        if (auto* p = std::get_if<PathAction>(&a)) {
            if (auto* pop = std::get_if<feature::StackPopFrom>(&p->action)) {
                // The parent sees the pop before the elements go.
                s.log.push_back("pop with " + std::to_string(s.path.size()) + " pages");
                (void)pop;
            }
        }
        if (std::holds_alternative<OpenTimer>(a)) s.timer = Timer::State{};
        if (auto* o = std::get_if<OpenConfirm>(&a)) s.destination = Destination::ConfirmSheet{{o->message}};
        if (std::holds_alternative<OpenTimerSheet>(a)) s.destination = Destination::TimerSheet{};
        if (auto* d = std::get_if<DestinationAction>(&a)) {
            if (feature::holds<Confirm::Confirmed>(*d)) s.log.push_back("confirmed");
        }
        if (std::holds_alternative<CloseTimer>(a)) s.timer = std::nullopt;
        if (std::holds_alternative<ReplaceTimer>(a)) s.timer = Timer::State{};
        if (auto* q = std::get_if<Search>(&a)) {
            auto clock = feature::dependencies().clock;
            return E::run([clock, query = q->query](feature::Send<Action> send) -> feature::Task<void> {
                       co_await clock->sleep(feature::seconds(0.5));
                       send(SearchResult{query});
                   })
                .cancellable(CancelID::search, true);
        }
        if (auto* r = std::get_if<SearchResult>(&a)) s.log.push_back("found " + r->query);
        if (std::holds_alternative<Chain>(a)) {
            auto clock = feature::dependencies().clock;
            auto step = [clock](int n) {
                return E::run([clock, n](feature::Send<Action> send) -> feature::Task<void> {
                    co_await clock->sleep(feature::seconds(1));
                    send(Step{n});
                });
            };
            return E::concatenate(step(1), step(2), E::send(Step{3})).cancellable(CancelID::chain);
        }
        if (auto* st = std::get_if<Step>(&a)) s.log.push_back("step " + std::to_string(st->n));
        if (std::holds_alternative<StopChain>(a)) return E::cancel(CancelID::chain);
        if (std::holds_alternative<SendTwice>(a)) {
            return E::merge(E::send(Noted{"first"}), E::send(Noted{"second"}));
        }
        if (auto* n = std::get_if<Noted>(&a)) s.log.push_back(n->what);
        return E::none();
    }
};

}  // namespace toy
