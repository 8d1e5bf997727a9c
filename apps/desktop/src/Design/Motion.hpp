// The main window's small transitions: a widget that comes fades in while its height grows from nothing, one
// that goes fades out while its height closes, and a value that eases between two states (a hover's fill).
// With reduced motion every curve is a 0.15 s ease-in-out. None of them blocks input: the widget stays
// enabled and takes clicks while it moves.
#pragma once

#include <QEasingCurve>
#include <QString>

#include <functional>

class QWidget;

namespace Motion {

struct Timing {
    int milliseconds = 0;
    QEasingCurve curve;
};

// A spring of the given response (seconds) and damping fraction, or with `reduced` a 0.15 s ease-in-out.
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

}  // namespace Motion
