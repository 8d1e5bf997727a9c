#include "Design/PopupPlacement.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace PopupPlacement {

namespace {

// `start` moved so that [start, start + length) lies within [low, high] less the margin; a length larger
// than the room keeps its start at the low end.
int shiftedIn(int start, int length, int low, int high) {
    const int first = low + kMargin;
    const int last = high + 1 - kMargin - length;
    return std::max(first, std::min(start, last));
}

}  // namespace

QRect frame(const QRect& anchor, const QSize& size, const QRect& available, const Hang& hang) {
    const int below = available.bottom() + 1 - kMargin - (anchor.bottom() + 1 + hang.gap);
    const int above = anchor.top() - hang.gap - (available.top() + kMargin);
    Side side = hang.side;
    const int asked = side == Side::below ? below : above;
    const int other = side == Side::below ? above : below;
    if (asked < size.height() && other > asked) side = side == Side::below ? Side::above : Side::below;

    int y = side == Side::below ? anchor.bottom() + 1 + hang.gap : anchor.top() - hang.gap - size.height();
    y = shiftedIn(y, size.height(), available.top(), available.bottom());

    int x = 0;
    if (hang.align == Align::centre) {
        x = anchor.left() + (anchor.width() - size.width()) / 2;
    } else {
        x = hang.rightToLeft ? anchor.right() + 1 - size.width() : anchor.left();
    }
    x = shiftedIn(x, size.width(), available.left(), available.right());
    return {QPoint(x, y), size};
}

QRect availableAround(const QWidget* anchor) {
    const QPoint middle = anchor->mapToGlobal(anchor->rect().center());
    if (QScreen* screen = QGuiApplication::screenAt(middle)) return screen->availableGeometry();
    if (QScreen* screen = anchor->screen()) return screen->availableGeometry();
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return {};
}

void place(QWidget* popup, const QWidget* anchor, Hang hang) {
    hang.rightToLeft = anchor->isRightToLeft();
    const QRect control(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect available = availableAround(anchor);
    const QSize size = popup->size().isValid() ? popup->size() : popup->sizeHint();
    if (available.isEmpty()) {
        popup->move(control.left(), control.bottom() + 1 + hang.gap);
        return;
    }
    popup->move(frame(control, size, available, hang).topLeft());
}

}  // namespace PopupPlacement
