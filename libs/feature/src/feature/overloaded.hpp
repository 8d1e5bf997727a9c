// A visitor made of lambdas, one per case: std::visit(feature::Overloaded{[](const A&) {}, ...}, value).
#pragma once

namespace feature {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace feature
