#include "Design/Hairline.hpp"

#include "Design/Theme.hpp"

#include <QPainter>

Hairline::Hairline(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), orientation_(orientation) {
    if (orientation_ == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize Hairline::sizeHint() const {
    const QMargins around = contentsMargins();
    if (orientation_ == Qt::Horizontal)
        return {around.left() + around.right(), 1 + around.top() + around.bottom()};
    return {1 + around.left() + around.right(), around.top() + around.bottom()};
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = contentsRect();
    const QRect line = orientation_ == Qt::Horizontal ? QRect(box.left(), box.top(), box.width(), 1)
                                                      : QRect(box.left(), box.top(), 1, box.height());
    painter.fillRect(line, Theme::hairline.color());
}
