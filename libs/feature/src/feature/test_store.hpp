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

template <Feature F>
class TestStore {
  public:
    using State = typename F::State;
    using Action = typename F::Action;
    using Mutation = std::function<void(State&)>;

    // `prepare` adjusts the test dependencies (a test clock, the clients the scenario uses).
    explicit TestStore(State initial, F feature = {}, std::function<void(DependencyValues&)> prepare = {})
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
    ~TestStore() { finish(); }
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    Exhaustivity exhaustivity = Exhaustivity::on;

    const State& state() const { return store_->state(); }
    ManualExecutor& executor() { return executor_; }
    std::size_t runningEffects() const { return store_->runningEffects(); }
    // Runs the effects until each waits for something outside (a clock, a stream) or has ended.
    void settle() { executor_.runAll(); }

    void send(Action action, Mutation expected = {}, Location at = {}) {
        settle();
        if (exhaustivity == Exhaustivity::on && !received_.empty()) {
            reportIssue(at.text() + "must handle " + std::to_string(received_.size()) +
                        " received action(s) before sending " + caseNameOf(action) + ": " + receivedNames());
            received_.clear();
        }
        State before = last_;
        std::string name = caseNameOf(action);
        sending_ = true;
        store_->send(std::move(action));
        sending_ = false;
        check(at, "sending " + name, before, sentAfter_ ? *sentAfter_ : last_, expected);
        sentAfter_.reset();
        settle();
    }

    template <class Case>
    void receive(std::function<bool(const Case&)> matches, Mutation expected = {}, Location at = {}) {
        settle();
        while (!received_.empty()) {
            Received r = std::move(received_.front());
            received_.pop_front();
            const Case* c = find<Case>(r.action);
            if (c && (!matches || matches(*c))) {
                check(at, "receiving " + caseNameOf(r.action), r.before, r.after, expected);
                return;
            }
            if (exhaustivity == Exhaustivity::on) {
                reportIssue(at.text() + "expected to receive " + caseName<Case>() + ", received " +
                            caseNameOf(r.action) + " (" + show(r.action) + ")");
                return;
            }
        }
        reportIssue(at.text() + "expected to receive " + caseName<Case>() + ", but no action was received");
    }
    template <class Case>
    void receive(Mutation expected = {}, Location at = {}) {
        receive<Case>(std::function<bool(const Case&)>{}, std::move(expected), at);
    }

    // Forgets the received actions not asserted yet.
    void skipReceivedActions() {
        settle();
        received_.clear();
    }
    // Cancels the effects still running.
    void skipInFlightEffects() {
        store_->core().cancelAll();
        settle();
    }

    // Checks the end of the test: every received action asserted, no effect running. Runs at destruction.
    void finish(Location at = {}) {
        if (finished_) return;
        finished_ = true;
        settle();
        if (exhaustivity == Exhaustivity::on) {
            if (!received_.empty()) {
                reportIssue(at.text() + std::to_string(received_.size()) +
                            " received action(s) were not asserted: " + receivedNames());
            }
            if (auto n = store_->runningEffects()) {
                reportIssue(at.text() + std::to_string(n) +
                            " effect(s) still running at the end of the test");
            }
        }
        store_->core().cancelAll();
        settle();
    }

  private:
    struct Received {
        Action action;
        State before;
        State after;
    };

    void check(const Location& at, const std::string& step, const State& before, const State& actual,
               const Mutation& mutation) {
        State expected = exhaustivity == Exhaustivity::on ? before : actual;
        if (mutation) mutation(expected);
        if (expected == actual) return;
        reportIssue(at.text() + "state after " + step +
                    " differs from the expected (- expected, + actual):\n" + diff(expected, actual));
    }

    std::string receivedNames() const {
        std::string out;
        for (const auto& r : received_) out += (out.empty() ? "" : ", ") + caseNameOf(r.action);
        return out;
    }

    ManualExecutor executor_;
    std::optional<Store<F>> store_;
    State last_;
    std::optional<State> sentAfter_;
    bool sending_ = false;
    bool finished_ = false;
    std::deque<Received> received_;
};

}  // namespace feature
