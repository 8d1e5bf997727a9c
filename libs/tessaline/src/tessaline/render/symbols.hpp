// Named symbols the editor draws in one colour (task boxes, directive symbols): the host's icon set stands in
// for the platform's symbols. The built-in set, for a host that brings none, draws "square" and
// "checkmark.square.fill".
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <memory>

namespace tessaline {

class SymbolProvider {
  public:
    virtual ~SymbolProvider() = default;
    virtual bool contains(const QString& name) const = 0;
    // Draws the symbol filling `rect` (its aspect kept, centred) in `color`; nothing for an unknown name.
    virtual void paint(QPainter& painter, const QRectF& rect, const QString& name,
                       const QColor& color) const = 0;
    // Tells sets apart in the keys of cached pictures.
    virtual QString fingerprint() const = 0;
};

class BuiltInSymbols : public SymbolProvider {
  public:
    bool contains(const QString& name) const override;
    void paint(QPainter& painter, const QRectF& rect, const QString& name,
               const QColor& color) const override;
    QString fingerprint() const override { return QStringLiteral("built-in"); }
};

}  // namespace tessaline
