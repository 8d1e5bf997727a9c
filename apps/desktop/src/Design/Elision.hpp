// A one-line text cut short with an ellipsis to the room a paint gives it. The painting widget keeps the
// whole text in its "elidedFrom" property while the paint cuts it (empty otherwise), so a check over the
// drawn widgets can tell a cut that was needed from one made with room to spare.
#pragma once

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QWidget>

namespace Elision {

inline constexpr const char* kProperty = "elidedFrom";

inline QString elide(QWidget* owner, const QFontMetrics& metrics, const QString& text, int width,
                     Qt::TextElideMode mode = Qt::ElideRight) {
    QString shown = metrics.elidedText(text, mode, width);
    owner->setProperty(kProperty, shown == text ? QString() : text);
    return shown;
}

inline QString elide(QWidget* owner, const QFontMetricsF& metrics, const QString& text, qreal width,
                     Qt::TextElideMode mode = Qt::ElideRight) {
    QString shown = metrics.elidedText(text, mode, width);
    owner->setProperty(kProperty, shown == text ? QString() : text);
    return shown;
}

}  // namespace Elision
