#include "Design/Motion.hpp"

#include <algorithm>
#include <cmath>

namespace {

template <int DampingPercent>
qreal springCurve(qreal p) {
    constexpr double turn = 6.283185307179586;
    constexpr double damping = DampingPercent / 100.0;
    auto at = [](double t) {
        const double wt = turn * t;
        if constexpr (DampingPercent >= 100) {
            return 1.0 - (1.0 + wt) * std::exp(-wt);
        } else {
            const double d = std::sqrt(1.0 - damping * damping);
            return 1.0 - std::exp(-damping * wt) * (std::cos(d * wt) + damping / d * std::sin(d * wt));
        }
    };
    return at(p) / at(1.0);
}

// The positions in `sequence` of a longest increasing run (not necessarily contiguous).
std::vector<std::size_t> longestIncreasing(const std::vector<std::size_t>& sequence) {
    std::vector<std::size_t> tails;  // positions of the smallest tail of each run length
    std::vector<long> previous(sequence.size(), -1);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        auto at = std::lower_bound(
            tails.begin(), tails.end(), sequence[i],
            [&](std::size_t position, std::size_t value) { return sequence[position] < value; });
        if (at != tails.begin()) previous[i] = static_cast<long>(*(at - 1));
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<std::size_t> run;
    for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = previous[i])
        run.push_back(static_cast<std::size_t>(i));
    std::reverse(run.begin(), run.end());
    return run;
}

}  // namespace

namespace Motion {

Timing spring(double response, double damping) {
    QEasingCurve curve;
    if (damping >= 0.925)
        curve.setCustomType(springCurve<100>);
    else if (damping >= 0.8)
        curve.setCustomType(springCurve<85>);
    else
        curve.setCustomType(springCurve<75>);
    return {static_cast<int>(std::lround(response * 1000)), curve};
}

Timing reducedEase() {
    return {150, QEasingCurve(QEasingCurve::InOutQuad)};
}

std::vector<bool> keepsPlace(const std::vector<std::size_t>& oldPositions) {
    std::vector<bool> held(oldPositions.size(), false);
    for (std::size_t position : longestIncreasing(oldPositions)) held[position] = true;
    return held;
}

}  // namespace Motion
