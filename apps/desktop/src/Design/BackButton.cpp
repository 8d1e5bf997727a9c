#include "BackButton.hpp"

#include "Icons.hpp"
#include "Theme.hpp"

#include <QPainter>

BackButton::BackButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// Resolved at every paint, so the glyph follows a change of appearance.
void BackButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF glyph((width() - kGlyph) / 2, (height() - kGlyph) / 2, kGlyph, kGlyph);
    Icons::paint(painter, glyph, QStringLiteral("chevron.left"), Theme::inkSecondary.color());
}
