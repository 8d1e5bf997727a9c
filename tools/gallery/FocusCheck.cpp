// The gallery's check of the keyboard's rule: no button, chip, pill or picker in any view takes the focus
// on a click (Tab reaches them; a click must leave the keyboard in the field that has it).
#include "FocusCheck.hpp"

#include <QAbstractButton>
#include <QComboBox>

namespace gallery {

QStringList controlsTakingClickFocus(const QWidget& view) {
    QStringList found;
    for (const QWidget* widget : view.findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget);
        if (!control || !(widget->focusPolicy() & Qt::ClickFocus)) continue;
        found << QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
    }
    return found;
}

}  // namespace gallery
