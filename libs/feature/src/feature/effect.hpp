// Effect<Action>: what one reduce step asks the store to do after the state change. A value (a small tree)
// that the store runs: none; send (the action is reduced right after the step that sent it); run (a
// coroutine body that sends actions back); merge (all at once; sends in listed order); concatenate (one
// after the other); cancellable and cancel by identifier; map into a parent's action.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "feature/case_path.hpp"
#include "feature/dependencies.hpp"
#include "feature/issues.hpp"
#include "feature/task.hpp"

namespace feature {

// A cancellation identifier: any equality-comparable, hashable value (an enumeration case, a text), plus
// the scope of the presented child or stack element whose effect used it.
class CancelId {
  public:
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, CancelId>) CancelId(T value)
        : type_(typeid(T)),
          hash_(std::hash<T>{}(value)),
          value_(std::make_shared<const T>(std::move(value))),
          equal_([](const void* a, const void* b) {
              return *static_cast<const T*>(a) == *static_cast<const T*>(b);
          }) {}

    const std::string& scope() const { return scope_; }
    // The same identifier inside a child's scope.
    CancelId inScope(std::string_view outer) const {
        CancelId id = *this;
        id.scope_.insert(0, outer);
        return id;
    }

    friend bool operator==(const CancelId& a, const CancelId& b) {
        return a.type_ == b.type_ && a.hash_ == b.hash_ && a.scope_ == b.scope_ &&
               a.equal_(a.value_.get(), b.value_.get());
    }
    std::size_t hash() const { return hash_ ^ (std::hash<std::string>{}(scope_)*31); }

  private:
    std::string scope_;
    std::type_index type_;
    std::size_t hash_;
    std::shared_ptr<const void> value_;
    bool (*equal_)(const void*, const void*);
};

struct CancelIdHash {
    std::size_t operator()(const CancelId& id) const { return id.hash(); }
};

namespace detail {
// The identifier under which a scope's whole effect runs; cancelling a scope cancels every id inside it.
enum class ScopeMarker { root };
}  // namespace detail

// How an effect body sends actions back. Sending after the effect was cancelled does nothing; the check
// runs again on the main thread when the action is delivered.
template <class A>
class Send {
  public:
    Send(std::function<void(A)> deliver, std::function<void()> dismiss)
        : deliver_(std::move(deliver)), dismiss_(std::move(dismiss)) {}
    void operator()(A action) const { deliver_(std::move(action)); }
    // Ends the presented child or stack element that started the effect.
    void dismiss() const {
        if (dismiss_) {
            dismiss_();
        } else {
            reportIssue("dismiss sent from an effect that no presentation started");
        }
    }
    const std::function<void()>& dismissFunction() const { return dismiss_; }

  private:
    std::function<void(A)> deliver_;
    std::function<void()> dismiss_;
};

template <class A>
class [[nodiscard]] Effect {
  public:
    using Action = A;
    using Body = std::function<Task<void>(Send<A>)>;

    struct None {};
    struct SendAction {
        A action;
    };
    struct Run {
        Body body;
        std::shared_ptr<const DependencyValues> dependencies;  // those of the reduce that made it
    };
    struct Merge {
        std::vector<Effect> effects;
    };
    struct Concatenate {
        std::vector<Effect> effects;
    };
    struct Cancellable {
        CancelId id;
        bool cancelInFlight;
        std::unique_ptr<Effect> inner;
    };
    struct Cancel {
        std::vector<CancelId> ids;
        bool wholeScope = false;  // cancel every id whose scope starts with the id's scope
    };
    using Node = std::variant<None, SendAction, Run, Merge, Concatenate, Cancellable, Cancel>;

    Effect() = default;
    Effect(Effect&&) noexcept = default;
    Effect& operator=(Effect&&) noexcept = default;

    static Effect none() { return Effect(); }
    static Effect send(A action) { return Effect(SendAction{std::move(action)}); }
    // `body` is a coroutine taking Send<A>; it runs on the store's main executor.
    static Effect run(Body body) { return Effect(Run{std::move(body), currentDependencies()}); }

    static Effect merge(std::vector<Effect> effects) { return combine<Merge>(std::move(effects)); }
    template <class... Es>
    static Effect merge(Effect first, Es... rest) {
        return merge(list(std::move(first), std::move(rest)...));
    }
    static Effect concatenate(std::vector<Effect> effects) {
        return combine<Concatenate>(std::move(effects));
    }
    template <class... Es>
    static Effect concatenate(Effect first, Es... rest) {
        return concatenate(list(std::move(first), std::move(rest)...));
    }

    static Effect cancel(CancelId id) { return Effect(Cancel{{std::move(id)}}); }
    static Effect cancel(std::vector<CancelId> ids) { return Effect(Cancel{std::move(ids)}); }
    // Cancels what every presented child or stack element with this scope started.
    static Effect cancelScope(std::string_view scope) {
        return Effect(Cancel{{CancelId(detail::ScopeMarker::root).inScope(scope)}, true});
    }

    // Runs under `id`; with cancelInFlight, first cancels whatever runs under `id` already.
    Effect cancellable(CancelId id, bool cancelInFlight = false) && {
        if (isNone()) return std::move(*this);
        return Effect(Cancellable{std::move(id), cancelInFlight, std::make_unique<Effect>(std::move(*this))});
    }

    // The same effect in a parent's actions.
    template <class B, class Fn>
    Effect<B> map(Fn embed) && {
        return std::move(*this).template scoped<B>(std::function<B(A)>(std::move(embed)), {}, {});
    }

    // The effect of a scoped child: actions embedded into the parent's, identifiers moved into `scope`,
    // and, when `dismissAs` is given, the child's dismiss sending that parent action.
    template <class B>
    Effect<B> scoped(const std::function<B(A)>& embed, std::string_view scope,
                     const std::optional<B>& dismissAs) && {
        return std::visit([&](auto& n) { return scopedNode<B>(n, embed, scope, dismissAs); }, node_);
    }

    bool isNone() const { return std::holds_alternative<None>(node_); }
    Node& node() { return node_; }
    const Node& node() const { return node_; }

  private:
    template <class B>
    friend class Effect;

    explicit Effect(Node n) : node_(std::move(n)) {}

    template <class... Es>
    static std::vector<Effect> list(Es... es) {
        std::vector<Effect> v;
        v.reserve(sizeof...(Es));
        (v.push_back(std::move(es)), ...);
        return v;
    }

    template <class Kind>
    static Effect combine(std::vector<Effect> effects) {
        std::erase_if(effects, [](const Effect& e) { return e.isNone(); });
        if (effects.empty()) return none();
        if (effects.size() == 1) return std::move(effects.front());
        return Effect(Kind{std::move(effects)});
    }

    template <class B>
    static Effect<B> scopedNode(None&, const std::function<B(A)>&, std::string_view,
                                const std::optional<B>&) {
        return Effect<B>();
    }
    template <class B>
    static Effect<B> scopedNode(SendAction& n, const std::function<B(A)>& embed, std::string_view,
                                const std::optional<B>&) {
        return Effect<B>::send(embed(std::move(n.action)));
    }
    template <class B>
    static Effect<B> scopedNode(Run& n, const std::function<B(A)>& embed, std::string_view,
                                const std::optional<B>& dismissAs) {
        typename Effect<B>::Body body = [inner = std::move(n.body), embed, dismissAs](Send<B> outer) {
            std::function<void()> dismiss = outer.dismissFunction();
            if (dismissAs) {
                dismiss = [outer, d = *dismissAs] { outer(d); };
                // The dependency `dismiss` of this task ends the innermost presentation.
                if (TaskLocals* locals = detail::currentTaskLocals()) locals->dismiss = dismiss;
            }
            return inner(Send<A>([outer, embed](A a) { outer(embed(std::move(a))); }, std::move(dismiss)));
        };
        return Effect<B>(typename Effect<B>::Run{std::move(body), std::move(n.dependencies)});
    }
    template <class Kind, class B>
    static std::vector<Effect<B>> scopedList(Kind& n, const std::function<B(A)>& embed,
                                             std::string_view scope, const std::optional<B>& dismissAs) {
        std::vector<Effect<B>> out;
        out.reserve(n.effects.size());
        for (auto& e : n.effects) out.push_back(std::move(e).template scoped<B>(embed, scope, dismissAs));
        return out;
    }
    template <class B>
    static Effect<B> scopedNode(Merge& n, const std::function<B(A)>& embed, std::string_view scope,
                                const std::optional<B>& dismissAs) {
        return Effect<B>::merge(scopedList<Merge, B>(n, embed, scope, dismissAs));
    }
    template <class B>
    static Effect<B> scopedNode(Concatenate& n, const std::function<B(A)>& embed, std::string_view scope,
                                const std::optional<B>& dismissAs) {
        return Effect<B>::concatenate(scopedList<Concatenate, B>(n, embed, scope, dismissAs));
    }
    template <class B>
    static Effect<B> scopedNode(Cancellable& n, const std::function<B(A)>& embed, std::string_view scope,
                                const std::optional<B>& dismissAs) {
        return std::move(*n.inner)
            .template scoped<B>(embed, scope, dismissAs)
            .cancellable(n.id.inScope(scope), n.cancelInFlight);
    }
    template <class B>
    static Effect<B> scopedNode(Cancel& n, const std::function<B(A)>&, std::string_view scope,
                                const std::optional<B>&) {
        typename Effect<B>::Cancel c{{}, n.wholeScope};
        for (auto& id : n.ids) c.ids.push_back(id.inScope(scope));
        return Effect<B>(std::move(c));
    }

    Node node_;
};

}  // namespace feature
