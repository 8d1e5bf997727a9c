// Every case path of an enumeration of the root (its actions, the page stack's and the sheet slot's states
// and actions), visited in declaration order.
#pragma once

#include "feature/case_path.hpp"

#include <variant>

namespace RootCasePaths {

// Calls fn(CasePath<Root, Case>{}) once per case of the variant `Root`, in declaration order.
template <class Root, class Fn>
void forEach(Fn&& fn) {
    [&]<class... Cases>(std::variant<Cases...>*) {
        (fn(feature::CasePath<Root, Cases>{}), ...);
    }(static_cast<Root*>(nullptr));
}

}  // namespace RootCasePaths
