// The main window's small transitions: a widget that comes fades in while its height grows from nothing, one
// that goes fades out while its height closes, a widget that only fades in or out where it stands, and a
// value that eases between two states (a hover's fill); the springs they run, and which parts of a reordered
// list keep their place. With reduced motion every curve is a 0.15 s ease-in-out. None of them blocks input:
// the widget stays enabled and takes clicks while it moves.
#pragma once

#include <QEasingCurve>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

namespace Motion {

struct Timing {
    int milliseconds = 0;
    QEasingCurve curve;
};

// A spring of the given response (seconds) and damping fraction, or with `reduced` a 0.15 s ease-in-out. The
// spring is released from rest and run for one response when critically damped, 1.3 responses when it
// overshoots: by then it is within about 1.5 % of its end, and the curve is scaled to end there. The damping
// fractions the views use are 1.0, 0.85 and 0.75; any other is taken as the nearest of them.
Timing spring(bool reduced, double response, double damping);
// Whether the desktop asks for reduced motion.
bool desktopReduces();

// The names of the running transitions' animations, children of the widget they move.
inline const QString arrivingName = QStringLiteral("motion.arriving");
inline const QString leavingName = QStringLiteral("motion.leaving");

// Fades `widget` in from transparent while its height grows from 0 to its size hint's; ends with no effect
// and no height limit left on it. A leave still running on it is ended first.
void arrive(QWidget* widget, const Timing& timing);
// Fades `widget` out while its height closes, then calls `done` (which hides or retires it). An arrival still
// running on it is ended first.
void leave(QWidget* widget, const Timing& timing, std::function<void()> done);
// Whether a transition still runs on `widget`.
bool isMoving(const QWidget* widget);

// The meeting page's and the notices' named motions, each with its reduced form.
// The critically damped spring of 0.3 s: banners, errors, panes, the AI note's state, the notice card.
Timing page(bool reduced);
// The spring of 0.2 s with a damping fraction of 0.85: chips.
Timing chip(bool reduced);
// A cubic curve through (0.2, 0) and (0, 1) over 0.35 s: a floating bar coming and going.
Timing bar(bool reduced);

// Fades `widget` in from transparent where it stands; the effect goes when the fade ends.
void fadeIn(QWidget* widget, const Timing& timing);
// Fades `widget` out where it stands, letting clicks through meanwhile, then runs `done` (which hides or
// retires it).
void fadeOut(QWidget* widget, const Timing& timing, std::function<void()> done);
// Ends a fade of `widget` where it stands, without running its `done`.
void stopFade(QWidget* widget);
// Shows or hides `widget` with a fade over `timing`, or at once when not `animated`; one still fading out
// comes back.
void setShown(QWidget* widget, bool shown, const Timing& timing, bool animated);

// For parts that stayed in a list whose order changed, given each one's old position in the new order:
// whether it keeps its place (it belongs to a longest run whose order held) or moves to its new one.
std::vector<bool> keepsPlace(const std::vector<std::size_t>& oldPositions);

}  // namespace Motion
