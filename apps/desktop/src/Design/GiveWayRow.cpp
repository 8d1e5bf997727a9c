#include "Design/GiveWayRow.hpp"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <numeric>

GiveWayRow::GiveWayRow(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

GiveWayRow::~GiveWayRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void GiveWayRow::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* GiveWayRow::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

QSize GiveWayRow::total(bool least) const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize size = least ? item->minimumSize() : item->sizeHint();
        width += size.width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    return {width + gap_ * std::max(0, shown - 1) + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize GiveWayRow::sizeHint() const {
    return total(false);
}

QSize GiveWayRow::minimumSize() const {
    return total(true);
}

QList<int> GiveWayRow::widths(const QList<QSize>& least, const QList<QSize>& whole, int width, int spacing) {
    QList<int> given(whole.size(), 0);
    QList<int> names;
    int room = width;
    int shown = 0;
    for (int i = 0; i < whole.size(); ++i) {
        if (whole[i].isEmpty() && least[i].isEmpty()) continue;
        ++shown;
        if (least[i].width() >= whole[i].width()) {
            given[i] = whole[i].width();
            room -= given[i];
        } else {
            names << i;
        }
    }
    room -= spacing * std::max(0, shown - 1);
    // The narrowest first: each takes its whole width while that is no more than an even share of what is
    // left; the rest share it evenly, none under its least.
    std::stable_sort(names.begin(), names.end(),
                     [&](int a, int b) { return whole[a].width() < whole[b].width(); });
    for (qsizetype k = 0; k < names.size(); ++k) {
        const int i = names[k];
        const int share = std::max(0, room) / static_cast<int>(names.size() - k);
        given[i] = std::max(least[i].width(), std::min(whole[i].width(), share));
        room -= given[i];
    }
    return given;
}

void GiveWayRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inside = rect.marginsRemoved(contentsMargins());
    QList<QSize> least;
    QList<QSize> whole;
    for (const QLayoutItem* item : items_) {
        least << (item->isEmpty() ? QSize() : item->minimumSize());
        whole << (item->isEmpty() ? QSize() : item->sizeHint());
    }
    const QList<int> given = widths(least, whole, inside.width(), gap_);
    const QWidget* owner = parentWidget();
    const Qt::LayoutDirection direction = owner ? owner->layoutDirection() : Qt::LeftToRight;
    int x = inside.left();
    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i];
        if (item->isEmpty()) continue;
        const int height =
            std::min(inside.height(), std::max(item->minimumSize().height(), whole[i].height()));
        const QRect box(x, inside.top() + (inside.height() - height) / 2, given[i], height);
        item->setGeometry(QStyle::visualRect(direction, inside, box));
        x += given[i] + gap_;
    }
}
