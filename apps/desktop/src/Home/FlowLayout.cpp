#include "Home/FlowLayout.hpp"

#include <QWidget>

#include <algorithm>
#include <cmath>

std::vector<FlowLine> flowLines(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing) {
    std::vector<FlowLine> lines;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        const QSizeF& size = sizes[static_cast<std::size_t>(i)];
        if (!lines.empty() && lines.back().width + spacing + size.width() <= maxWidth) {
            FlowLine& line = lines.back();
            line.children.push_back(i);
            line.width += spacing + size.width();
            line.height = std::max(line.height, size.height());
        } else {
            lines.push_back(FlowLine{{i}, size.width(), size.height()});
        }
    }
    return lines;
}

QSizeF flowSize(const std::vector<QSizeF>& sizes, std::optional<qreal> width, qreal spacing) {
    const qreal limit = width.value_or(std::numeric_limits<qreal>::infinity());
    const std::vector<FlowLine> lines = flowLines(sizes, limit, spacing);
    qreal height = 0;
    qreal widest = 0;
    for (const FlowLine& line : lines) {
        height += line.height;
        widest = std::max(widest, line.width);
    }
    if (!lines.empty()) height += spacing * static_cast<qreal>(lines.size() - 1);
    return {width ? *width : widest, height};
}

std::vector<QPointF> flowPositions(const std::vector<QSizeF>& sizes, qreal width, qreal spacing,
                                   QPointF origin) {
    std::vector<QPointF> positions(sizes.size());
    qreal y = origin.y();
    for (const FlowLine& line : flowLines(sizes, width, spacing)) {
        qreal x = origin.x();
        for (int child : line.children) {
            positions[static_cast<std::size_t>(child)] = {x, y};
            x += sizes[static_cast<std::size_t>(child)].width() + spacing;
        }
        y += line.height + spacing;
    }
    return positions;
}

FlowLayout::FlowLayout(qreal spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

std::vector<QSizeF> FlowLayout::childSizes() const {
    std::vector<QSizeF> sizes;
    sizes.reserve(items_.size());
    for (QLayoutItem* item : items_) {
        // Hidden children take no place.
        if (item->isEmpty())
            sizes.emplace_back(0, 0);
        else
            sizes.emplace_back(item->sizeHint());
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const qreal inner = std::max(0, width - m.left() - m.right());
    return static_cast<int>(std::ceil(flowSize(childSizes(), inner, spacing_).height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const QSizeF one = flowSize(childSizes(), std::nullopt, spacing_);
    return QSize(static_cast<int>(std::ceil(one.width())), static_cast<int>(std::ceil(one.height()))) +
           QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest child; the height follows the width through heightForWidth.
    QSize widest;
    for (const QSizeF& size : childSizes()) widest = widest.expandedTo(size.toSize());
    const QMargins m = contentsMargins();
    return widest + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const std::vector<QSizeF> sizes = childSizes();
    const std::vector<QPointF> at = flowPositions(sizes, inner.width(), spacing_, inner.topLeft());
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(QRect(at[i].toPoint(), sizes[i].toSize()));
}
