#include "IconView.hpp"

#include "Icons.hpp"

#include <QPainter>

IconView::IconView(const QString& name, const Theme::ThemeColor& color, QSize size, QWidget* parent)
    : QWidget(parent),
      name_(name),
      color_(color),
      size_(size),
      glyph_(std::min(size.width(), size.height())) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setColor(const Theme::ThemeColor& color) {
    color_ = color;
    update();
}

void IconView::setGlyphSize(qreal side) {
    glyph_ = side;
    update();
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds(rect());
    const QRectF glyph(bounds.center().x() - glyph_ / 2, bounds.center().y() - glyph_ / 2, glyph_, glyph_);
    Icons::paint(painter, glyph, name_, color_.color());
}
