// Return and Enter press the focused button, as Space does: a person at the keyboard on a Linux desktop
// activates what has the focus with either. An alert keeps its own rule (its Return takes the cancelling
// button wherever the keyboard is), and a dialog's default push buttons keep Qt's.
#pragma once

namespace ButtonKeys {

// From now on, for every window of the application; once, after the QApplication.
void install();

}  // namespace ButtonKeys
