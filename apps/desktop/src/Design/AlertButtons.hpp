// The buttons of an alert: the cancelling button is the default, takes the first focus and answers Escape;
// every other button is never the default, so Return never confirms. A destructive button is drawn in the
// danger colour.
#pragma once

class QMessageBox;
class QPushButton;

namespace AlertButtons {

void arrange(QMessageBox& box, QPushButton* cancel, QPushButton* destructive = nullptr);

}  // namespace AlertButtons
