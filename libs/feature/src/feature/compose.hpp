// Composing a parent's reduce from its children's. In the parent's reduce:
//
//     return Compose(state, action)
//         .scope<Counter>(&State::counter, CounterFeature{})     // a child on a field
//         .ifLet<Sheet>(&State::sheet, SheetFeature{})            // a presented child (or an enum
//         destination) .forEach<Path>(&State::path, PageFeature{})             // the navigation stack
//         .reduce([&](State& s, const Action& a) { return core(s, a); });
//
// Each child reduces its action first and its effects come back as the parent's actions; then the parent's
// own step sees the same action. A child's case is a struct of the parent's Action holding the child's action
// in `action` (a PresentationAction for presented children, a StackAction for the stack). After the parent's
// step: a presented child that was dismissed, cleared or replaced has its effects cancelled, as has every
// stack element that is gone; a pop removes the element and all above it (after the parent saw the pop).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "feature/case_path.hpp"
#include "feature/effect.hpp"
#include "feature/navigation.hpp"

namespace feature {

// The cancellation scope of one presentation or stack element: "/Case#identity/".
template <class Case>
std::string scopeOf(std::uint64_t identity) {
    return "/" + caseName<Case>() + "#" + std::to_string(identity) + "/";
}

template <class State, class Action>
class Compose {
  public:
    Compose(State& state, const Action& action) : state_(state), action_(action) {}
    Compose(const Compose&) = delete;
    Compose& operator=(const Compose&) = delete;

    // A child feature on a field of the state; its case `Case` holds its action.
    template <class Case, class Child>
    Compose& scope(typename Child::State State::*field, Child child = {}) {
        if (const Case* c = std::get_if<Case>(&action_)) {
            auto effect = child.reduce(state_.*field, c->action);
            if (!effect.isNone())
                add(std::move(effect).template map<Action>(embedIn<Case, typename Child::Action>));
        }
        return *this;
    }

    // A child feature on a computed property: get(state) gives the child state, set(state, child) writes it
    // back after the child's reduce.
    template <class Case, class Child, class Get, class Set>
    requires std::is_invocable_v<Get, const State&> Compose& scope(Get get, Set set, Child child = {}) {
        if (const Case* c = std::get_if<Case>(&action_)) {
            typename Child::State childState = get(std::as_const(state_));
            auto effect = child.reduce(childState, c->action);
            set(state_, std::move(childState));
            add(std::move(effect).template map<Action>(embedIn<Case, typename Child::Action>));
        }
        return *this;
    }

    // A presented child (or an enumeration of them: a destination). `Case` holds a
    // PresentationAction<Child::Action>: the child's action, or Dismiss.
    template <class Case, class Child>
    Compose& ifLet(Presented<typename Child::State> State::*field, Child child = {}) {
        using CA = typename Child::Action;
        auto& slot = state_.*field;
        const std::uint64_t before = slot.identity();
        const Case* c = std::get_if<Case>(&action_);
        if (c && slot) {
            if (const CA* a = std::get_if<CA>(&c->action)) {
                std::string scope = scopeOf<Case>(before);
                std::optional<Action> dismissAs = Action(Case{PresentationAction<CA>(Dismiss{})});
                add(scoped(child.reduce(*slot, *a), std::function<Action(CA)>(&embedIn<Case, CA>), scope,
                           dismissAs));
            }
        }
        after_.push_back([field, before](State& s, const Action& action, std::vector<Effect<Action>>& out) {
            auto& now = s.*field;
            const Case* c = std::get_if<Case>(&action);
            if (c && std::holds_alternative<Dismiss>(c->action) && now.identity() == before) now.reset();
            if (before != 0 && now.identity() != before)
                out.push_back(Effect<Action>::cancelScope(scopeOf<Case>(before)));
        });
        return *this;
    }

    // A child feature on one case of an enumeration state (a destination's or a stack element's):
    // `StateCase` holds the child state in `state`, `ActionCase` the child action in `action`.
    template <class StateCase, class ActionCase, class Child>
    Compose& caseLet(Child child = {}) {
        static_assert(isVariant<State>, "caseLet runs on an enumeration state");
        if (const ActionCase* a = std::get_if<ActionCase>(&action_)) {
            if (StateCase* s = std::get_if<StateCase>(&state_)) {
                add(child.reduce(s->state, a->action)
                        .template map<Action>(embedIn<ActionCase, typename Child::Action>));
            }
        }
        return *this;
    }

    // The navigation stack. `Case` holds a StackAction<Child::State, Child::Action>.
    template <class Case, class Child>
    Compose& forEach(StackState<typename Child::State> State::*field, Child child = {}) {
        using CS = typename Child::State;
        using CA = typename Child::Action;
        using SA = StackAction<CS, CA>;
        auto& stack = state_.*field;
        std::vector<StackElementId> before = stack.ids();
        if (const Case* c = std::get_if<Case>(&action_)) {
            if (const auto* el = std::get_if<StackElement<CA>>(&c->action)) {
                if (CS* element = stack.get(el->id)) {
                    const StackElementId id = el->id;
                    std::function<Action(CA)> embed = [id](CA a) {
                        return Action(Case{SA(StackElement<CA>{id, std::move(a)})});
                    };
                    std::optional<Action> dismissAs = Action(Case{SA(StackPopFrom{id})});
                    add(scoped(child.reduce(*element, el->action), embed, scopeOf<Case>(id.value),
                               dismissAs));
                }
            }
        }
        after_.push_back([field, before = std::move(before)](State& s, const Action& action,
                                                             std::vector<Effect<Action>>& out) {
            auto& now = s.*field;
            if (const Case* c = std::get_if<Case>(&action)) {
                if (const auto* pop = std::get_if<StackPopFrom>(&c->action)) now.popFrom(pop->id);
                if (const auto* push = std::get_if<StackPush<CS>>(&c->action))
                    now.push(push->id, push->state);
            }
            for (const auto& id : before) {
                if (!now.contains(id)) out.push_back(Effect<Action>::cancelScope(scopeOf<Case>(id.value)));
            }
        });
        return *this;
    }

    // The parent's own step, after the children's; returns the whole effect.
    template <class Core>
    Effect<Action> reduce(Core&& core) {
        add(std::forward<Core>(core)(state_, action_));
        return done();
    }

    // Without a step of the parent's own.
    Effect<Action> done() {
        for (auto& step : after_) step(state_, action_, effects_);
        if (effects_.empty()) return std::move(first_);
        if (!first_.isNone()) effects_.insert(effects_.begin(), std::move(first_));
        return Effect<Action>::merge(std::move(effects_));
    }

  private:
    template <class Case, class CA>
    static Action embedIn(CA a) {
        return Action(std::in_place_type<Case>, Case{std::move(a)});
    }

    template <class CA>
    static Effect<Action> scoped(Effect<CA>&& effect, std::function<Action(CA)> embed,
                                 const std::string& scope, const std::optional<Action>& dismissAs) {
        if (effect.isNone()) return Effect<Action>();
        // The whole effect runs in the scope, so ending the presentation cancels what had no id of its own.
        return std::move(effect)
            .template scoped<Action>(embed, scope, dismissAs)
            .cancellable(CancelId(detail::ScopeMarker::root).inScope(scope));
    }

    void add(Effect<Action>&& e) {
        if (e.isNone()) return;
        // The usual lone effect is held without the list.
        if (first_.isNone() && effects_.empty())
            first_ = std::move(e);
        else
            effects_.push_back(std::move(e));
    }

    State& state_;
    const Action& action_;
    // The first effect added, then the others in order.
    Effect<Action> first_;
    std::vector<Effect<Action>> effects_;
    std::vector<std::function<void(State&, const Action&, std::vector<Effect<Action>>&)>> after_;
};

}  // namespace feature
