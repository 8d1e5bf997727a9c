// Every case path of an enumeration of the root (its actions, the page stack's and the sheet slot's states
// and actions), visited in declaration order.
#pragma once

#include "feature/case_path.hpp"

#include <variant>

namespace RootCasePaths {

namespace detail {
// One call per case, each its own function: the compiler then works on many small functions instead of
// one that holds every case.
template <class Root, class Case, class Fn>
[[gnu::noinline]] void visit(Fn& fn) {
    fn(feature::CasePath<Root, Case>{});
}
}  // namespace detail

// Calls fn(CasePath<Root, Case>{}) once per case of the variant `Root`, in declaration order.
template <class Root, class Fn>
void forEach(Fn&& fn) {
    [&]<class... Cases>(std::variant<Cases...>*) {
        (detail::visit<Root, Cases>(fn), ...);
    }(static_cast<Root*>(nullptr));
}

}  // namespace RootCasePaths
