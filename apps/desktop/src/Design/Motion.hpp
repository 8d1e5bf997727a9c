// How the views' changes move in time: the springs they run (as an easing curve over the spring's response)
// and the short ease-in-out that stands in for every spring when the desktop asks for reduced motion.
#pragma once

#include <QEasingCurve>

#include <cstddef>
#include <vector>

namespace Motion {

struct Timing {
    int milliseconds;
    QEasingCurve curve;
};

// A spring released from rest with the response (its undamped period, in seconds) and damping fraction, run
// for one response: by then it is within about 1.5 % of its end, and the curve is scaled to end there. The
// damping fractions the views use are 1.0, 0.85 and 0.75; any other is taken as the nearest of them.
Timing spring(double response, double damping);
// An ease-in-out of 0.15 s: every spring under reduced motion.
Timing reducedEase();
// `spring`, or the reduced ease when `reduced`.
inline Timing choose(bool reduced, Timing spring) {
    return reduced ? reducedEase() : spring;
}

// For parts that stayed in a list whose order changed, given each one's old position in the new order:
// whether it keeps its place (it belongs to a longest run whose order held) or moves to its new one.
std::vector<bool> keepsPlace(const std::vector<std::size_t>& oldPositions);

}  // namespace Motion
