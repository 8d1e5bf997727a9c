// Store<Feature>: runs one feature on the main thread. `send` reduces one action at a time: actions sent
// while a reduce, a drain or the observers' notification is under way queue up and are reduced in order
// (FIFO) once the notification in progress has returned; the observers are then told again. The effects of a
// reduce start after its state change; effect bodies run on the main executor, their blocking calls on the
// worker pool, and what they send is delivered on the main thread unless their effect was cancelled
// meanwhile.
//
// A feature is a value with `State`, `Action` and `Effect<Action> reduce(State&, const Action&)`.
#pragma once

#include <cassert>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "feature/dependencies.hpp"
#include "feature/effect.hpp"
#include "feature/executor.hpp"
#include "feature/fields.hpp"
#include "feature/navigation.hpp"
#include "feature/task.hpp"

namespace feature {

template <class F>
concept Feature = requires(F f, typename F::State& s, const typename F::Action& a) {
    { f.reduce(s, a) } -> std::same_as<Effect<typename F::Action>>;
};

struct StoreOptions {
    Executor* main = nullptr;                      // required: the executor of the thread the store lives on
    Executor* blocking = nullptr;                  // the shared worker pool when null
    std::optional<DependencyValues> dependencies;  // the live set when absent
};

// Ends an observation when the last copy goes.
using Observation = std::shared_ptr<void>;

// What a view holds: the state it shows (null while a presented child is absent), a way to send, and the
// changes after each drained batch.
template <class S, class A>
class ViewStore {
  public:
    using Observer = std::function<void(const S* before, const S* after)>;

    ViewStore(std::function<const S*()> get, std::function<void(A)> send,
              std::function<Observation(Observer)> observe)
        : get_(std::move(get)), send_(std::move(send)), observe_(std::move(observe)) {}

    const S* state() const { return get_(); }
    void send(A action) const { send_(std::move(action)); }
    Observation observe(Observer fn) const { return observe_(std::move(fn)); }

    // A store of a part of this state with actions embedded into this store's.
    template <class C, class B>
    ViewStore<C, B> scope(std::function<const C*(const S&)> get, std::function<A(B)> embed) const {
        auto parentGet = get_;
        auto parentSend = send_;
        auto parentObserve = observe_;
        auto project = [get](const S* s) -> const C* { return s ? get(*s) : nullptr; };
        return ViewStore<C, B>([parentGet, project] { return project(parentGet()); },
                               [parentSend, embed](B b) { parentSend(embed(std::move(b))); },
                               [parentObserve, project](typename ViewStore<C, B>::Observer fn) {
                                   return parentObserve([fn, project](const S* before, const S* after) {
                                       fn(project(before), project(after));
                                   });
                               });
    }

    // A child on a field; its case `Case` holds its action.
    template <class Case, class C>
    auto scopeField(C S::*field) const {
        using B = decltype(Case::action);
        return scope<C, B>([field](const S& s) { return &(s.*field); },
                           [](B b) { return A(std::in_place_type<Case>, Case{std::move(b)}); });
    }
    // The presented child (null while absent); `Case` holds its PresentationAction.
    template <class Case, class C>
    auto scopePresented(Presented<C> S::*field) const {
        using B = std::variant_alternative_t<1, decltype(Case::action)>;
        return scope<C, B>(
            [field](const S& s) { return (s.*field).get(); },
            [](B b) { return A(std::in_place_type<Case>, Case{decltype(Case::action)(std::move(b))}); });
    }
    // One element of the navigation stack (null once it is gone); `Case` holds its StackAction.
    template <class Case, class C>
    auto scopeElement(StackState<C> S::*field, StackElementId id) const {
        using SA = decltype(Case::action);
        using B = decltype(std::get<0>(std::declval<SA&>()).action);
        return scope<C, B>(
            [field, id](const S& s) { return (s.*field)[id]; },
            [id](B b) {
                return A(std::in_place_type<Case>, Case{SA(StackElement<B>{id, std::move(b)})});
            });
    }
    // One case of an enumeration state (null while it holds another): `StateCase` holds the child state in
    // `state`, `ActionCase` the child action in `action`.
    template <class StateCase, class ActionCase>
    auto scopeCase() const {
        using C = decltype(StateCase::state);
        using B = decltype(ActionCase::action);
        return scope<C, B>(
            [](const S& s) -> const C* {
                auto* c = std::get_if<StateCase>(&s);
                return c ? &c->state : nullptr;
            },
            [](B b) { return A(std::in_place_type<ActionCase>, ActionCase{std::move(b)}); });
    }

  private:
    std::function<const S*()> get_;
    std::function<void(A)> send_;
    std::function<Observation(Observer)> observe_;
};

namespace detail {

// The running effects of one store: their cancellation identifiers and how many run.
class EffectRegistry {
  public:
    std::shared_ptr<CancelState> root = CancelState::make();
    std::size_t running = 0;

    std::shared_ptr<CancelState> enter(const CancelId& id, bool cancelInFlight,
                                       const std::shared_ptr<CancelState>& parent) {
        if (cancelInFlight) cancel(id);
        auto state = parent->derive();
        auto& list = ids_[id];
        std::erase_if(list, [](const auto& w) { return w.expired(); });
        list.push_back(state);
        if (++entries_ % 64 == 0) sweep();
        return state;
    }
    void cancel(const CancelId& id) {
        auto node = ids_.extract(id);
        if (node.empty()) return;
        for (auto& w : node.mapped()) {
            if (auto s = w.lock()) s->cancel();
        }
    }
    void cancelScope(const std::string& scope) {
        std::vector<std::shared_ptr<CancelState>> hit;
        for (auto it = ids_.begin(); it != ids_.end();) {
            if (it->first.scope().starts_with(scope)) {
                for (auto& w : it->second) {
                    if (auto s = w.lock()) hit.push_back(std::move(s));
                }
                it = ids_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& s : hit) s->cancel();
    }
    void cancelAll() {
        ids_.clear();
        root->cancel();
    }

  private:
    void sweep() {
        for (auto it = ids_.begin(); it != ids_.end();) {
            std::erase_if(it->second, [](const auto& w) { return w.expired(); });
            it = it->second.empty() ? ids_.erase(it) : std::next(it);
        }
    }
    std::unordered_map<CancelId, std::vector<std::weak_ptr<CancelState>>, CancelIdHash> ids_;
    std::size_t entries_ = 0;
};

inline Task<void> nothing() {
    co_return;
}

void reportEffectFailure(std::exception_ptr error);

template <Feature F>
class StoreCore : public std::enable_shared_from_this<StoreCore<F>> {
  public:
    using State = typename F::State;
    using Action = typename F::Action;
    using Observer = std::function<void(const State& before, const State& after)>;
    // Called after each reduce with the action and the new state (the test store's record).
    using ReduceHook = std::function<void(const Action&, const State&)>;

    StoreCore(State initial, F feature, StoreOptions options)
        : feature_(std::move(feature)),
          state_(std::move(initial)),
          main_(options.main),
          blocking_(options.blocking) {
        assert(main_ && "a store needs the executor of its thread");
        auto deps = std::make_shared<const DependencyValues>(
            options.dependencies ? std::move(*options.dependencies) : DependencyValues::live());
        reduceLocals_ = std::make_shared<TaskLocals>(TaskLocals{std::move(deps), nullptr});
    }
    ~StoreCore() { registry_.cancelAll(); }

    const State& state() const { return state_; }
    const DependencyValues& dependencies() const { return *reduceLocals_->dependencies; }
    std::size_t runningEffects() const { return registry_.running; }
    void setReduceHook(ReduceHook hook) { hook_ = std::move(hook); }
    void cancelAll() { registry_.cancelAll(); }

    void send(Action action) {
        assert(main_->runsHere() && "a store is used on its main thread only");
        enqueue(std::move(action), nullptr);
    }

    Observation observe(Observer fn) {
        auto holder = std::make_shared<Observer>(std::move(fn));
        observers_.push_back(holder);
        return holder;
    }

  private:
    using Token = std::shared_ptr<CancelState>;

    void enqueue(Action action, Token token) {
        if (notifying_) {
            deferred_.emplace_back(std::move(action), std::move(token));
            return;
        }
        queue_.emplace_back(std::move(action), std::move(token));
        if (draining_) return;
        drain();
    }

    // Reduces the queue, then tells the observers. What arrives while they are told (a render's send, or a
    // widget event a render caused) waits until the notification in progress has returned and starts another
    // round, so no observer is ever called inside another observer's call. Each such action is reduced with
    // what its effects send before the next, the order it had when it was reduced at once.
    void drain() {
        // An observer may end the store's owner; the core lives until its round is over.
        auto keep = this->shared_from_this();
        draining_ = true;
        // A reduce or an observer that throws leaves the store usable for the next send.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{draining_};
        do {
            std::erase_if(observers_, [](const auto& w) { return w.expired(); });
            std::optional<State> before;
            if (!observers_.empty()) before.emplace(state_);
            for (;;) {
                reduceQueued();
                if (deferred_.empty()) break;
                queue_.push_back(std::move(deferred_.front()));
                deferred_.pop_front();
            }
            if (before) notify(*before);
        } while (!deferred_.empty());
    }

    void reduceQueued() {
        while (!queue_.empty()) {
            auto [action, token] = std::move(queue_.front());
            queue_.pop_front();
            // An effect cancelled after it sent and before its action's turn delivers nothing.
            if (token && token->cancelled()) continue;
            Effect<Action> effect = [&] {
                LocalsScope scope(reduceLocals_.get());
                return feature_.reduce(state_, action);
            }();
            if (hook_) hook_(action, state_);
            start(std::move(effect), registry_.root, nullptr);
        }
    }

    // The observers held when the round ended; one that a render adds sees the next round.
    void notify(const State& before) {
        notifying_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{notifying_};
        auto observers = observers_;
        for (auto& w : observers) {
            if (auto fn = w.lock()) (*fn)(before, state_);
        }
    }

    Send<Action> makeSend(const Token& leaf, std::function<void()> dismiss) {
        std::weak_ptr<StoreCore> weak = this->shared_from_this();
        Executor* main = main_;
        return Send<Action>(
            [weak, leaf, main](Action a) {
                if (leaf->cancelled()) return;
                if (main->runsHere()) {
                    if (auto core = weak.lock()) core->enqueue(std::move(a), leaf);
                    return;
                }
                main->post([weak, leaf, a = std::move(a)]() mutable {
                    if (auto core = weak.lock()) core->enqueue(std::move(a), leaf);
                });
            },
            std::move(dismiss));
    }

    void start(Effect<Action>&& effect, const Token& parent, std::function<void()> done) {
        using E = Effect<Action>;
        auto& node = effect.node();
        if (std::holds_alternative<typename E::None>(node)) {
            if (done) done();
        } else if (auto* s = std::get_if<typename E::SendAction>(&node)) {
            if (!parent->cancelled()) {
                Token token = parent == registry_.root ? nullptr : parent;
                queue_.emplace_back(std::move(s->action), std::move(token));
                if (!draining_) drain();
            }
            if (done) done();
        } else if (auto* r = std::get_if<typename E::Run>(&node)) {
            startRun(std::move(*r), parent, std::move(done));
        } else if (auto* m = std::get_if<typename E::Merge>(&node)) {
            // Nobody waits for the end of a merge started from a reduce: its parts need no count.
            if (!done) {
                for (auto& e : m->effects) start(std::move(e), parent, nullptr);
                return;
            }
            auto left = std::make_shared<std::size_t>(m->effects.size());
            for (auto& e : m->effects) {
                start(std::move(e), parent, [left, done] {
                    if (--*left == 0 && done) done();
                });
            }
        } else if (auto* c = std::get_if<typename E::Concatenate>(&node)) {
            auto list = std::make_shared<std::vector<E>>(std::move(c->effects));
            startNext(list, 0, parent, std::move(done));
        } else if (auto* k = std::get_if<typename E::Cancellable>(&node)) {
            auto state = registry_.enter(k->id, k->cancelInFlight, parent);
            start(std::move(*k->inner), state, std::move(done));
        } else if (auto* x = std::get_if<typename E::Cancel>(&node)) {
            for (auto& id : x->ids) {
                if (x->wholeScope) {
                    registry_.cancelScope(id.scope());
                } else {
                    registry_.cancel(id);
                }
            }
            if (done) done();
        }
    }

    // Part `i` of a concatenation starts when part i-1 has ended, unless the chain was cancelled.
    void startNext(std::shared_ptr<std::vector<Effect<Action>>> list, std::size_t i, Token parent,
                   std::function<void()> done) {
        if (i == list->size() || parent->cancelled()) {
            if (done) done();
            return;
        }
        std::weak_ptr<StoreCore> weak = this->shared_from_this();
        start(std::move((*list)[i]), parent, [weak, list, i, parent, done] {
            if (auto core = weak.lock()) core->startNext(list, i + 1, parent, done);
        });
    }

    void startRun(typename Effect<Action>::Run run, const Token& parent, std::function<void()> done) {
        // Under a cancelled parent (the store torn down, say) the body would never run: nothing is spawned,
        // so nothing waits on an executor that may no longer turn.
        if (parent->cancelled()) {
            if (done) done();
            return;
        }
        auto leaf = parent->derive();
        auto ctx = std::make_shared<TaskContext>();
        ctx->executor = main_;
        ctx->blocking = blocking_;
        ctx->cancel = leaf;
        Send<Action> send = makeSend(leaf, nullptr);
        ctx->locals = std::make_shared<TaskLocals>(
            TaskLocals{run.dependencies ? run.dependencies : reduceLocals_->dependencies, nullptr});
        ++registry_.running;
        std::weak_ptr<StoreCore> weak = this->shared_from_this();
        spawn(
            ctx,
            [body = std::move(run.body), send, leaf]() mutable {
                // A body whose effect was cancelled before it started never runs; its captures go.
                if (leaf->cancelled()) return nothing();
                return body(send);
            },
            [weak, done](std::exception_ptr error) {
                if (error) reportEffectFailure(error);
                if (auto core = weak.lock()) --core->registry_.running;
                if (done) done();
            });
    }

    F feature_;
    State state_;
    Executor* main_;
    Executor* blocking_;
    std::shared_ptr<TaskLocals> reduceLocals_;
    std::deque<std::pair<Action, Token>> queue_;
    std::deque<std::pair<Action, Token>> deferred_;  // sent while the observers are told
    bool draining_ = false;
    bool notifying_ = false;
    EffectRegistry registry_;
    std::vector<std::weak_ptr<Observer>> observers_;
    ReduceHook hook_;
};

}  // namespace detail

template <Feature F>
class Store {
  public:
    using State = typename F::State;
    using Action = typename F::Action;

    Store(State initial, F feature, StoreOptions options)
        : core_(std::make_shared<detail::StoreCore<F>>(std::move(initial), std::move(feature),
                                                       std::move(options))) {}
    Store(State initial, StoreOptions options) : Store(std::move(initial), F{}, std::move(options)) {}
    // Cancels every effect still running; what they send afterwards goes nowhere.
    ~Store() {
        if (core_) core_->cancelAll();
    }
    Store(Store&&) noexcept = default;
    Store& operator=(Store&&) noexcept = default;

    const State& state() const { return core_->state(); }
    void send(Action action) { core_->send(std::move(action)); }
    const DependencyValues& dependencies() const { return core_->dependencies(); }
    std::size_t runningEffects() const { return core_->runningEffects(); }

    // fn(before, after) once after each drained batch of actions.
    Observation observe(std::function<void(const State& before, const State& after)> fn) {
        return core_->observe(std::move(fn));
    }

    // fn(fields) once after each drained batch that changed some field, by the fields' change tests.
    Observation observeChanges(std::function<void(const FieldSet& changed)> fn) requires Observable<State> {
        return observe([fn = std::move(fn)](const State& before, const State& after) {
            FieldSet set = changes(before, after);
            if (set.any()) fn(set);
        });
    }

    ViewStore<State, Action> view() const {
        std::weak_ptr<detail::StoreCore<F>> weak = core_;
        return ViewStore<State, Action>(
            [weak]() -> const State* {
                auto c = weak.lock();
                return c ? &c->state() : nullptr;
            },
            [weak](Action a) {
                if (auto c = weak.lock()) c->send(std::move(a));
            },
            [weak](typename ViewStore<State, Action>::Observer fn) -> Observation {
                auto c = weak.lock();
                if (!c) return nullptr;
                return c->observe([fn](const State& before, const State& after) { fn(&before, &after); });
            });
    }

    detail::StoreCore<F>& core() { return *core_; }

  private:
    std::shared_ptr<detail::StoreCore<F>> core_;
};

}  // namespace feature
