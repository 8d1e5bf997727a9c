// A name field's edits as the feature's NameBinding: each edit the person makes is sent, never the view's
// own setText.
#pragma once

#include "Shared/NameBinding.hpp"

#include <QLineEdit>
#include <QObject>
#include <QString>

// `send` takes the binding (an action of the feature whose `Binding` is NameBinding); `context` ends the
// connection.
template <class Send>
void bindNameField(QLineEdit* field, QObject* context, Send send) {
    QObject::connect(field, &QLineEdit::textEdited, context, [send](const QString& text) {
        send(NameBinding{NameBinding::SetName{text.toStdString()}});
    });
}
