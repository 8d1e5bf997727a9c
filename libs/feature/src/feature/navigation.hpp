// The state shapes of presentation and navigation: a presented child (absent or one state with an identity
// of its own), the navigation stack (elements with stable ids), and the actions that carry a child's
// actions, its dismissal, pushes and pops.
#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "feature/identified_array.hpp"

namespace feature {

namespace detail {
inline std::uint64_t nextPresentationIdentity() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

// A presented child: absent, or a state with an identity that a new value replaces. Changing the child in
// place keeps the identity; the effects the child started are scoped to it, so replacing or clearing the
// child cancels them. Equality looks at the values only.
template <class T>
class Presented {
  public:
    Presented() = default;
    Presented(std::nullopt_t) {}
    Presented(T value) : value_(std::move(value)), identity_(detail::nextPresentationIdentity()) {}
    Presented& operator=(T value) {
        value_ = std::move(value);
        identity_ = detail::nextPresentationIdentity();
        return *this;
    }
    Presented& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    void reset() {
        value_.reset();
        identity_ = 0;
    }

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return has_value(); }
    T* get() { return value_ ? &*value_ : nullptr; }
    const T* get() const { return value_ ? &*value_ : nullptr; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    const std::optional<T>& value() const { return value_; }
    // 0 while absent; a number no other presentation in the process has had.
    std::uint64_t identity() const { return identity_; }

    friend bool operator==(const Presented& a, const Presented& b) { return a.value_ == b.value_; }

  private:
    std::optional<T> value_;
    std::uint64_t identity_ = 0;
};

struct StackElementId {
    std::uint64_t value = 0;
    friend auto operator<=>(const StackElementId&, const StackElementId&) = default;
};

inline std::string describe(StackElementId id) {
    return "#" + std::to_string(id.value);
}

// The navigation stack, bottom first. Each element gets an id from this stack's own counter when it is
// added, so a copy of the stack (a test's expected state) hands out the same ids as the original.
template <class T>
class StackState {
  public:
    struct Element {
        StackElementId id;
        T state;
        friend bool operator==(const Element&, const Element&) = default;
    };
    using const_iterator = typename IdentifiedArray<Element, StackElementId>::const_iterator;

    StackState() = default;
    StackState(std::initializer_list<T> states) {
        for (const auto& s : states) push(s);
    }

    StackElementId push(T state) {
        StackElementId id{next_++};
        elements_.append(Element{id, std::move(state)});
        return id;
    }
    StackElementId append(T state) { return push(std::move(state)); }
    // Pushes with a given id (a push action's); false when the id is on the stack already.
    bool push(StackElementId id, T state) {
        if (elements_.contains(id)) return false;
        next_ = std::max(next_, id.value + 1);
        elements_.append(Element{id, std::move(state)});
        return true;
    }
    // Removes the element and every element above it; false when the id is not on the stack.
    bool popFrom(StackElementId id) {
        auto i = elements_.indexOf(id);
        if (i < 0) return false;
        elements_.truncate(static_cast<std::size_t>(i));
        return true;
    }
    void popLast() {
        if (!empty()) elements_.truncate(size() - 1);
    }
    void removeAll() { elements_.removeAll(); }
    // Replaces the stack by these states, each with a new id.
    void assign(std::vector<T> states) {
        removeAll();
        for (auto& s : states) push(std::move(s));
    }

    const T* operator[](StackElementId id) const {
        auto e = elements_.find(id);
        return e ? &e->state : nullptr;
    }
    T* get(StackElementId id) {
        auto e = elements_.findMutable(id);
        return e ? &e->state : nullptr;
    }
    bool contains(StackElementId id) const { return elements_.contains(id); }
    std::vector<StackElementId> ids() const { return elements_.ids(); }
    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    const Element& back() const { return elements_.back(); }
    const_iterator begin() const { return elements_.begin(); }
    const_iterator end() const { return elements_.end(); }

    friend bool operator==(const StackState& a, const StackState& b) { return a.elements_ == b.elements_; }

  private:
    IdentifiedArray<Element, StackElementId> elements_;
    std::uint64_t next_ = 0;
};

// Presentation actions: the child's own action, or its dismissal.
struct Dismiss {
    friend bool operator==(const Dismiss&, const Dismiss&) = default;
};
template <class A>
using PresentationAction = std::variant<Dismiss, A>;

// Stack actions: an element's action, a push, a pop from an element.
template <class A>
struct StackElement {
    StackElementId id;
    A action;
};
template <class S>
struct StackPush {
    StackElementId id;
    S state;
};
struct StackPopFrom {
    StackElementId id;
};
template <class S, class A>
using StackAction = std::variant<StackElement<A>, StackPush<S>, StackPopFrom>;

}  // namespace feature
