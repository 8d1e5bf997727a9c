// TestStore<Feature>: runs a feature deterministically on the test thread (effects, blocking calls and
// deliveries all on one manual executor) and asserts each step. send(action, mutation) reduces the action
// and checks the whole new state against the old one changed by `mutation`; receive<Case>(predicate,
// mutation) takes the next action the effects sent, which must hold a `Case` (looked up through wrappers).
// It fails, through the issue hook, on a state mismatch (with a per-field diff), on an action received and
// not asserted, on an effect still running at the end, and (through the test dependencies) on an
// unimplemented dependency. With exhaustivity off, only the claims that the mutations make are checked,
// unasserted actions are skipped and effects may still run at the end.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "feature/executor.hpp"
#include "feature/fields.hpp"
#include "feature/issues.hpp"
#include "feature/store.hpp"

namespace feature {

struct Location {
    const char* file;
    int line;
    Location(const char* f = __builtin_FILE(), int l = __builtin_LINE()) : file(f), line(l) {}
    std::string text() const { return std::string(file) + ":" + std::to_string(line) + ": "; }
};

enum class Exhaustivity { on, off };

// A feature with a large action tree can instantiate its test store once: `extern template class
// feature::TestStore<F>;` beside its fixtures and `template class feature::TestStore<F>;` in one source file.
// Only receive<Case> is then compiled where it is used.
template <Feature F>
class TestStore {
  public:
    using State = typename F::State;
    using Action = typename F::Action;
    using Mutation = std::function<void(State&)>;

    // `prepare` adjusts the test dependencies (a test clock, the clients the scenario uses).
    explicit TestStore(State initial, F feature = {}, std::function<void(DependencyValues&)> prepare = {});
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    Exhaustivity exhaustivity = Exhaustivity::on;

    const State& state() const;
    ManualExecutor& executor() { return executor_; }
    std::size_t runningEffects() const;
    // Runs the effects until each waits for something outside (a clock, a stream) or has ended.
    void settle();

    void send(Action action, Mutation expected = {}, Location at = {});

    template <class Case>
    void receive(std::function<bool(const Case&)> matches, Mutation expected = {}, Location at = {}) {
        auto test = [&matches](const Action& action) {
            const Case* c = find<Case>(action);
            return c && (!matches || matches(*c));
        };
        receiveMatching(caseName<Case>(), test, expected, at);
    }
    template <class Case>
    void receive(Mutation expected = {}, Location at = {}) {
        receive<Case>(std::function<bool(const Case&)>{}, std::move(expected), at);
    }

    // Forgets the received actions not asserted yet.
    void skipReceivedActions();
    // Cancels the effects still running.
    void skipInFlightEffects();

    // Checks the end of the test: every received action asserted, no effect running. Runs at destruction.
    void finish(Location at = {});

  private:
    struct Received {
        Action action;
        State before;
        State after;
    };

    // Takes the next received action that passes `test` (a `Case` the caller names); in exhaustive mode
    // the next received action must.
    void receiveMatching(const std::string& caseName, const std::function<bool(const Action&)>& test,
                         const Mutation& expected, const Location& at);
    void check(const Location& at, const std::string& step, const State& before, const State& actual,
               const Mutation& mutation);
    std::string nameOf(const Action& action) const;
    std::string shown(const Action& action) const;
    std::string receivedNames() const;

    ManualExecutor executor_;
    std::optional<Store<F>> store_;
    State last_;
    std::optional<State> sentAfter_;
    bool sending_ = false;
    bool finished_ = false;
    std::deque<Received> received_;
};

template <Feature F>
TestStore<F>::TestStore(State initial, F feature, std::function<void(DependencyValues&)> prepare)
    : last_(initial) {
    DependencyValues deps = DependencyValues::test();
    if (prepare) prepare(deps);
    store_.emplace(std::move(initial), std::move(feature),
                   StoreOptions{&executor_, &executor_, std::move(deps)});
    store_->core().setReduceHook([this](const Action& action, const State& after) {
        if (sending_) {
            sending_ = false;
            sentAfter_ = after;
        } else {
            received_.push_back(Received{action, last_, after});
        }
        last_ = after;
    });
}

template <Feature F>
TestStore<F>::~TestStore() {
    finish();
}

template <Feature F>
const typename F::State& TestStore<F>::state() const {
    return store_->state();
}

template <Feature F>
std::size_t TestStore<F>::runningEffects() const {
    return store_->runningEffects();
}

template <Feature F>
void TestStore<F>::settle() {
    executor_.runAll();
}

template <Feature F>
void TestStore<F>::send(Action action, Mutation expected, Location at) {
    settle();
    if (exhaustivity == Exhaustivity::on && !received_.empty()) {
        reportIssue(at.text() + "must handle " + std::to_string(received_.size()) +
                    " received action(s) before sending " + nameOf(action) + ": " + receivedNames());
        received_.clear();
    }
    State before = last_;
    std::string name = nameOf(action);
    sending_ = true;
    store_->send(std::move(action));
    sending_ = false;
    check(at, "sending " + name, before, sentAfter_ ? *sentAfter_ : last_, expected);
    sentAfter_.reset();
    settle();
}

template <Feature F>
void TestStore<F>::receiveMatching(const std::string& caseName, const std::function<bool(const Action&)>& test,
                                   const Mutation& expected, const Location& at) {
    settle();
    while (!received_.empty()) {
        Received r = std::move(received_.front());
        received_.pop_front();
        if (test(r.action)) {
            check(at, "receiving " + nameOf(r.action), r.before, r.after, expected);
            return;
        }
        if (exhaustivity == Exhaustivity::on) {
            reportIssue(at.text() + "expected to receive " + caseName + ", received " + nameOf(r.action) + " (" +
                        shown(r.action) + ")");
            return;
        }
    }
    reportIssue(at.text() + "expected to receive " + caseName + ", but no action was received");
}

template <Feature F>
void TestStore<F>::skipReceivedActions() {
    settle();
    received_.clear();
}

template <Feature F>
void TestStore<F>::skipInFlightEffects() {
    store_->core().cancelAll();
    settle();
}

template <Feature F>
void TestStore<F>::finish(Location at) {
    if (finished_) return;
    finished_ = true;
    settle();
    if (exhaustivity == Exhaustivity::on) {
        if (!received_.empty()) {
            reportIssue(at.text() + std::to_string(received_.size()) +
                        " received action(s) were not asserted: " + receivedNames());
        }
        if (auto n = store_->runningEffects()) {
            reportIssue(at.text() + std::to_string(n) + " effect(s) still running at the end of the test");
        }
    }
    store_->core().cancelAll();
    settle();
}

template <Feature F>
void TestStore<F>::check(const Location& at, const std::string& step, const State& before,
                         const State& actual, const Mutation& mutation) {
    State expected = exhaustivity == Exhaustivity::on ? before : actual;
    if (mutation) mutation(expected);
    if (expected == actual) return;
    reportIssue(at.text() + "state after " + step + " differs from the expected (- expected, + actual):\n" +
                diff(expected, actual));
}

template <Feature F>
std::string TestStore<F>::nameOf(const Action& action) const {
    return caseNameOf(action);
}

template <Feature F>
std::string TestStore<F>::shown(const Action& action) const {
    return show(action);
}

template <Feature F>
std::string TestStore<F>::receivedNames() const {
    std::string out;
    for (const auto& r : received_) out += (out.empty() ? "" : ", ") + caseNameOf(r.action);
    return out;
}

}  // namespace feature
