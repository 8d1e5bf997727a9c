// The application's icon set: our own SVGs under the symbol names the views use, drawn tinted in one colour.
// An unknown name draws nothing and is logged once.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace Icons {

// Every symbol name of the set, sorted.
QStringList names();
bool contains(const QString& name);
// The resource path of a symbol's SVG, or an empty text for an unknown name.
QString resourcePath(const QString& name);

// Draws the symbol filling rect (aspect kept, centred), in colour.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// The symbol as a pixmap of size × size device-independent pixels at a device pixel ratio.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace Icons
