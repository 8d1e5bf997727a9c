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

    Effect<Action> reduce(State& s, const Action& a);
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

    Effect<Action> reduce(State& s, const Action& a);
};

struct Confirm {
    struct State {
        std::string message;
        FEATURE_FIELDS(State, message)
    };
    struct Confirmed {};
    struct Cancelled {};
    using Action = std::variant<Confirmed, Cancelled>;

    Effect<Action> reduce(State&, const Action& a);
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

    Effect<Action> reduce(State& s, const Action& a);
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

    Effect<Action> reduce(State& s, const Action& a);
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

    Effect<Action> reduce(State& state, const Action& action);

    Effect<Action> core(State& s, const Action& a);
};

}  // namespace toy
