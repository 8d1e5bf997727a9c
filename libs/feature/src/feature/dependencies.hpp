// DependencyValues: the values and clients a feature reaches the outside world through. Built-ins (now,
// calendar, locale, uuid, the continuous clock, dismiss) are members; the application's clients are keys it
// declares itself:
//
//     struct MeetingStoreClient {
//         std::function<std::vector<Meeting>()> meetings;
//         static MeetingStoreClient liveValue();   // the real service
//         static MeetingStoreClient testValue();   // every operation unimplemented
//     };
//     dependencies().get<MeetingStoreClient>().meetings();
//
// A client type serves as its own key; a key may instead name its value type (`using Value = …`), for values
// such as an optional text. Values are copied and overridden per store and per scope; the live set fills a
// key from liveValue(), the test set from testValue().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "feature/clock.hpp"
#include "feature/date.hpp"
#include "feature/issues.hpp"
#include "feature/task.hpp"

namespace feature {

template <class Key>
struct DependencyKeyTraits {
    using Value = Key;
};
template <class Key>
requires requires {
    typename Key::Value;
}
struct DependencyKeyTraits<Key> {
    using Value = typename Key::Value;
};

template <class Key>
using DependencyValue = typename DependencyKeyTraits<Key>::Value;

template <class Key>
concept DependencyKey = requires {
    { Key::liveValue() } -> std::convertible_to<DependencyValue<Key>>;
    { Key::testValue() } -> std::convertible_to<DependencyValue<Key>>;
};

// Ends the presented child or stack element whose effect calls it (through the effect's presentation).
struct DismissEffect {
    void operator()() const;
};

class DependencyValues {
  public:
    enum class Mode { live, test };

    std::function<Date()> now;
    Calendar calendar;
    Locale locale;
    std::function<std::string()> uuid;  // a new lower-case UUID text
    std::shared_ptr<Clock> clock;       // continuous: keeps counting through suspend
    DismissEffect dismiss;

    static DependencyValues live();
    static DependencyValues test();

    Mode mode() const { return mode_; }

    // The value of `Key`: the one set here, or the mode's default.
    template <DependencyKey Key>
    const DependencyValue<Key>& get() const {
        if (overrides_) {
            auto it = overrides_->find(std::type_index(typeid(Key)));
            if (it != overrides_->end()) return *static_cast<const DependencyValue<Key>*>(it->second.get());
        }
        if (mode_ == Mode::live) {
            static const DependencyValue<Key> value = Key::liveValue();
            return value;
        }
        static const DependencyValue<Key> value = Key::testValue();
        return value;
    }

    template <DependencyKey Key>
    DependencyValues& set(DependencyValue<Key> value) {
        auto next = overrides_ ? std::make_shared<Map>(*overrides_) : std::make_shared<Map>();
        (*next)[std::type_index(typeid(Key))] =
            std::make_shared<const DependencyValue<Key>>(std::move(value));
        overrides_ = std::move(next);
        return *this;
    }

  private:
    using Map = std::map<std::type_index, std::shared_ptr<const void>>;
    Mode mode_ = Mode::live;
    std::shared_ptr<const Map> overrides_;  // shared by copies until one of them sets a key
};

// What a running task or reduce sees as "current": its dependencies and its presentation's dismiss.
struct TaskLocals {
    std::shared_ptr<const DependencyValues> dependencies;
    std::function<void()> dismiss;
};

// The dependencies of the current reduce or effect; the live set elsewhere.
const DependencyValues& dependencies();
std::shared_ptr<const DependencyValues> currentDependencies();

template <DependencyKey Key>
const DependencyValue<Key>& dependency() {
    return dependencies().get<Key>();
}

// Runs `body` (a child's reduce) with the current dependencies changed by `change`: the effects it makes
// carry the changed set. The per-scope override.
template <class Body>
decltype(auto) withDependencies(const std::function<void(DependencyValues&)>& change, Body&& body) {
    auto changed = std::make_shared<DependencyValues>(dependencies());
    change(*changed);
    TaskLocals* outer = detail::currentTaskLocals();
    TaskLocals locals{std::move(changed), outer ? outer->dismiss : nullptr};
    LocalsScope scope(&locals);
    return std::forward<Body>(body)();
}

// An operation of a test value: reports "Unimplemented: Client.operation" and answers a placeholder
// (a value-initialised result; for a task, a task that gives one; for a stream, one that has ended).
template <class Sig>
struct Unimplemented;
template <class R, class... Args>
struct Unimplemented<R(Args...)> {
    static std::function<R(Args...)> make(std::string name) {
        return [name = std::move(name)](Args...) -> R {
            reportIssue("Unimplemented: " + name);
            if constexpr (requires { R::finished(); }) {
                return R::finished();
            } else if constexpr (requires { typename R::promise_type; }) {
                using V = decltype(std::declval<typename R::promise_type&>().take());
                if constexpr (std::is_void_v<V>) {
                    return []() -> R { co_return; }();
                } else {
                    return []() -> R { co_return V{}; }();
                }
            } else if constexpr (!std::is_void_v<R>) {
                return R{};
            }
        };
    }
};

template <class Sig>
std::function<Sig> unimplemented(std::string name) {
    return Unimplemented<Sig>::make(std::move(name));
}

// A UUID source for tests: 00000000-0000-0000-0000-000000000000, …-000000000001, and so on.
std::function<std::string()> incrementingUuid();

}  // namespace feature
