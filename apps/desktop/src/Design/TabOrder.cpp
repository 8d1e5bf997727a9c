#include "TabOrder.hpp"

#include <QLayout>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The widgets of a layout in its visual order, nested layouts included.
void laidOut(const QLayout* layout, std::vector<const QWidget*>& out) {
    if (!layout) return;
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    const bool reversed =
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
    std::vector<const QWidget*> mine;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item) continue;
        std::vector<const QWidget*>& into = reversed ? mine : out;
        if (const QWidget* w = item->widget()) {
            into.push_back(w);
        } else if (QLayout* inner = item->layout()) {
            laidOut(inner, into);
        }
    }
    if (reversed) out.insert(out.end(), mine.rbegin(), mine.rend());
}

// The children of `parent` in the screen's order.
std::vector<QWidget*> ordered(const QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* object : parent->children())
        if (auto* w = qobject_cast<QWidget*>(object); w && !w->isWindow()) children.push_back(w);
    std::vector<const QWidget*> order;
    if (const auto* splitter = qobject_cast<const QSplitter*>(parent)) {
        for (int i = 0; i < splitter->count(); ++i) order.push_back(splitter->widget(i));
    } else {
        laidOut(parent->layout(), order);
    }
    const auto rank = [&](const QWidget* w) {
        const auto at = std::find(order.begin(), order.end(), w);
        return at == order.end() ? order.size() : static_cast<std::size_t>(at - order.begin());
    };
    std::stable_sort(children.begin(), children.end(), [&](const QWidget* a, const QWidget* b) {
        const std::size_t ra = rank(a);
        const std::size_t rb = rank(b);
        if (ra != rb) return ra < rb;
        if (ra < order.size()) return false;
        // Placed by hand: by position.
        if (a->y() != b->y()) return a->y() < b->y();
        return a->x() < b->x();
    });
    return children;
}

bool stops(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->focusProxy();
}

void walk(QWidget* parent, QList<QWidget*>& out) {
    for (QWidget* child : ordered(parent)) {
        if (!child->isVisible()) continue;
        if (stops(child)) out.push_back(child);
        walk(child, out);
    }
}

// The first stop after `widget` under `parent`: `passed` says whether `widget`'s place lies behind.
QWidget* firstAfter(QWidget* parent, const QWidget* widget, bool& passed) {
    for (QWidget* child : ordered(parent)) {
        if (child == widget) {
            passed = true;
            continue;
        }
        if (!passed && !child->isAncestorOf(widget)) continue;
        if (passed && !child->isVisible()) continue;
        if (passed && stops(child)) return child;
        if (QWidget* found = firstAfter(child, widget, passed)) return found;
    }
    return nullptr;
}

}  // namespace

namespace TabOrder {

QWidget* after(QWidget* area, const QWidget* widget) {
    if (!area || !widget || !area->isAncestorOf(widget)) return nullptr;
    bool passed = false;
    return firstAfter(area, widget, passed);
}


QList<QWidget*> chain(QWidget* window) {
    QList<QWidget*> out;
    if (window) walk(window, out);
    return out;
}

QWidget* next(QWidget* window, QWidget* from, bool forward) {
    const QList<QWidget*> widgets = chain(window);
    if (widgets.isEmpty()) return nullptr;
    // A widget inside a stop (a field's own parts) counts as that stop.
    qsizetype at = -1;
    for (QWidget* up = from; up && at < 0; up = up->parentWidget()) at = widgets.indexOf(up);
    if (at < 0) return forward ? widgets.first() : widgets.last();
    const qsizetype count = widgets.size();
    return widgets.at((at + (forward ? 1 : count - 1)) % count);
}

}  // namespace TabOrder
