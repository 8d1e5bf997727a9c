// The gallery's checks of the keyboard's rules: no button, chip, pill or picker in any view takes the focus
// on a click (Tab reaches them; a click must leave the keyboard in the field that has it), and every place
// Tab stops at shows that the keyboard is there, and Tab leaves every text field.
#include "FocusCheck.hpp"

#include "Design/FocusRing.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>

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

QStringList tabStopsShowingNothing(const QWidget& view) {
    QStringList found;
    for (const QWidget* widget : view.findChildren<QWidget*>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy()) continue;
        if (FocusRing::rings(widget) || FocusRing::marksItsOwnPlace(widget)) continue;
        found << QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
    }
    return found;
}

QStringList fieldsKeepingTab(const QWidget& view) {
    QStringList found;
    for (const QWidget* widget : view.findChildren<QWidget*>()) {
        bool keeps = false;
        if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
            keeps = !edit->isReadOnly() && !edit->tabChangesFocus();
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
            keeps = !edit->isReadOnly() && !edit->tabChangesFocus();
        if (!keeps) continue;
        found << QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
    }
    return found;
}

}  // namespace gallery
