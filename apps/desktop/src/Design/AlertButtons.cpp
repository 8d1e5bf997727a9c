#include "Design/AlertButtons.hpp"

#include "Design/Theme.hpp"

#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

namespace AlertButtons {

void arrange(QMessageBox& box, QPushButton* cancel, QPushButton* destructive) {
    // A focused auto-default button takes Return for itself: only the cancelling button may.
    for (QAbstractButton* button : box.buttons()) {
        auto* push = qobject_cast<QPushButton*>(button);
        if (!push || push == cancel) continue;
        push->setAutoDefault(false);
        push->setDefault(false);
    }
    cancel->setAutoDefault(true);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    cancel->setFocus(Qt::OtherFocusReason);
    if (destructive) {
        QPalette palette = destructive->palette();
        const QColor danger = Theme::danger.color();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::ButtonText, danger);
        destructive->setPalette(palette);
    }
}

}  // namespace AlertButtons
