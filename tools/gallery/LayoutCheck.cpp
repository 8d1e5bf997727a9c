// The gallery's check over every drawn view state. It reads the widget tree as laid out and the picture as
// drawn: a text is cut only where its parent has no room left for it, layout siblings never cover each
// other, a laid-out child stays inside its parent, no scroll bar is there for a hidden page, text keeps 4.5:1
// against what is behind it (3:1 when large), a plural key is asked with its number, and a label whose text
// starts with a right-to-left letter stands at the edge the window's direction gives it, not its text's.
#include "LayoutCheck.hpp"

#include "Design/Elision.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsEffect>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace gallery {

namespace {

// A widget as a failure names it: its nearest identifier and class, and the start of its text.
QString describe(const QWidget* widget, const QString& text) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (at->objectName().isEmpty()) continue;
        name = at == widget ? QStringLiteral("%1 \"%2\"").arg(name, at->objectName())
                            : QStringLiteral("%1 in \"%2\"").arg(name, at->objectName());
        break;
    }
    if (!text.isEmpty()) {
        QString start = text.simplified();
        if (start.size() > 40) start = start.left(39) + QChar(0x2026);
        name += QStringLiteral(" [%1]").arg(start);
    }
    return name;
}

bool inLayout(const QLayout* layout, const QWidget* widget) {
    if (!layout) return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return true;
        if (inLayout(item->layout(), widget)) return true;
    }
    return false;
}

bool laidOut(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && inLayout(parent->layout(), widget);
}

// Children of a scroll area's viewport are cut by scrolling, not by a fault.
bool scrolled(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

QList<QWidget*> shownChildren(const QWidget* parent) {
    QList<QWidget*> shown;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible() && !child->size().isEmpty()) shown << child;
    }
    return shown;
}

// The innermost layout that holds the widget as one of its own items.
QLayout* holderOf(QLayout* layout, const QWidget* widget) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return layout;
        if (QLayout* inner = holderOf(item->layout(), widget)) return inner;
    }
    return nullptr;
}

// A layout that sets its items side by side: a row of a box layout, or a line whose names give way.
bool isRow(const QLayout* layout) {
    if (!layout) return false;
    if (layout->inherits("GiveWayRow")) return true;
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    return box &&
           (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
}

// The width the widget's layout leaves free beside it: in a row, what its items and spacing do not take
// (stretches give theirs); in a column or a grid, what the widget itself does not take.
int freeWidth(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    QLayout* holder = parent ? holderOf(parent->layout(), widget) : nullptr;
    if (!holder) return 0;
    const QMargins m = holder->contentsMargins();
    const int room = holder->geometry().width() - m.left() - m.right();
    if (!isRow(holder)) return std::max(0, room - widget->width());
    int used = 0;
    int items = 0;
    for (int i = 0; i < holder->count(); ++i) {
        QLayoutItem* item = holder->itemAt(i);
        if (item->spacerItem()) continue;
        if (item->widget() && (item->widget()->isHidden() || item->widget()->isWindow())) continue;
        used += item->geometry().width();
        ++items;
    }
    return std::max(0, room - used - std::max(0, holder->spacing()) * std::max(0, items - 1));
}

bool isRich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (!isRich(label)) return label->text();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return {};
}

int advance(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return static_cast<int>(std::ceil(widest));
}

// The widest line of a label that wraps between words only, at `room`: wider than the room where one word
// is longer than a line. A label that breaks such words draws every line within its room.
int widestWrappedLine(const QLabel& label, const QString& text, int room) {
    if (const auto* themed = qobject_cast<const ThemeLabel*>(&label); themed && themed->breaksLongWords())
        return 0;
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, room));
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(widest));
}

// A text cut where it need not be: an ellipsis with room left, a label clipped without one, wrapped lines
// lost below the label's height.
void checkCut(const QWidget* widget, QStringList& faults) {
    const QString text = shownText(widget);
    if (const QString whole = widget->property(Elision::kWholeProperty).toString(); !whole.isEmpty())
        faults << QStringLiteral("%1: a text that must stay whole is cut").arg(describe(widget, whole));
    const QVariant elidedFrom = widget->property(Elision::kProperty);
    if (elidedFrom.isValid() && !elidedFrom.toString().isEmpty()) {
        const int room = widget->width() + freeWidth(widget);
        if (widget->sizeHint().width() <= room)
            faults << QStringLiteral("%1: elided although its %2 px fit in %3 px")
                          .arg(describe(widget, elidedFrom.toString()))
                          .arg(widget->sizeHint().width())
                          .arg(room);
        return;
    }
    if (text.trimmed().isEmpty()) return;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QRect box = label->contentsRect();
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + 1)
                faults << QStringLiteral("%1: wrapped text cut, it needs %2 px of height and has %3")
                              .arg(describe(widget, text))
                              .arg(needed)
                              .arg(label->height());
            const int room = box.width() - 2 * label->margin() - std::max(0, label->indent());
            if (const int word = widestWrappedLine(*label, text, room); word > room + 1)
                faults << QStringLiteral("%1: a word wider than its line is cut, it needs %2 px and has %3")
                              .arg(describe(widget, text))
                              .arg(word)
                              .arg(room);
            return;
        }
        const int needed =
            isRich(label) ? label->sizeHint().width() - label->contentsMargins().left() -
                                label->contentsMargins().right()
                          : advance(label->font(), text) + 2 * label->margin() + std::max(0, label->indent());
        if (needed > box.width() + 1)
            faults << QStringLiteral("%1: text cut without an ellipsis, it needs %2 px and has %3")
                          .arg(describe(widget, text))
                          .arg(needed)
                          .arg(box.width());
        return;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const int needed = advance(button->font(), text);
        if (needed > button->width())
            faults << QStringLiteral("%1: narrower than its text, %2 px for %3")
                          .arg(describe(widget, text))
                          .arg(button->width())
                          .arg(needed);
    }
}

// Where a one-line text's ink stands in the widget: its advance placed by the label's alignment, or the whole
// widget for a button or a painted text.
QRect inkBox(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label || label->wordWrap() || isRich(label)) return widget->rect();
    const QRect box = label->contentsRect();
    const QString text = shownText(widget);
    const int width = std::min(box.width(), advance(label->font(), text));
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int left = box.left();
    if (align & Qt::AlignRight)
        left = box.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        left = box.left() + (box.width() - width) / 2;
    return {left, box.top(), width, box.height()};
}

bool isText(const QWidget* widget) {
    const QVariant elidedFrom = widget->property(Elision::kProperty);
    if (elidedFrom.isValid()) return true;
    return !shownText(widget).trimmed().isEmpty();
}

// A control that draws its own text or glyph: a button with a name and no widgets inside.
bool isPaintedControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) && !widget->accessibleName().isEmpty() &&
           shownChildren(widget).isEmpty();
}

// A text cut by the edge of a widget around it: the layout gave it more room than its parents show, so a
// glyph is drawn in part, or not at all, with no ellipsis. A scroll area cuts what scrolls: up and down
// always, sideways only where it has a bar for it.
void checkEdges(const QWidget* view, const QWidget* widget, QStringList& faults) {
    if (!isText(widget) && !isPaintedControl(widget)) return;
    const QRect ink = inkBox(widget);
    if (ink.width() < 2) return;
    const QRect drawn(widget->mapTo(view, ink.topLeft()), ink.size());
    for (const QWidget* at = widget->parentWidget(); at; at = at->parentWidget()) {
        const QRect edge(at->mapTo(view, QPoint(0, 0)), at->size());
        const auto* area =
            at->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(at->parentWidget()) : nullptr;
        const bool viewport = area && area->viewport() == at;
        const bool sideways = !viewport || !area->horizontalScrollBar()->isVisible();
        const int left = edge.left() - drawn.left();
        const int right = drawn.right() - edge.right();
        // Wholly outside is a page scrolled or slid away, not a cut.
        const bool crosses = drawn.right() > edge.left() && drawn.left() < edge.right();
        if (sideways && crosses && std::max(left, right) > 1) {
            faults << QStringLiteral("%1: its text is cut %2 px by the edge of %3")
                          .arg(
                              describe(widget, isText(widget) ? shownText(widget) : widget->accessibleName()))
                          .arg(std::max(left, right))
                          .arg(describe(at, {}));
            return;
        }
        if (at == view) return;
    }
}

// The layout row a widget stands in beside others, as the widget's own item's width and the row's; none
// when it stands alone.
std::optional<std::pair<int, int>> rowShare(const QWidget* widget) {
    for (const QWidget* at = widget; at && at->parentWidget(); at = at->parentWidget()) {
        std::vector<QLayout*> chain;
        std::function<bool(QLayout*)> find = [&](QLayout* layout) {
            if (!layout) return false;
            chain.push_back(layout);
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                if (item->widget() == at || find(item->layout())) return true;
            }
            chain.pop_back();
            return false;
        };
        if (!find(at->parentWidget()->layout())) return std::nullopt;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const auto* box = qobject_cast<const QBoxLayout*>(*it);
            if (!box ||
                (box->direction() != QBoxLayout::LeftToRight && box->direction() != QBoxLayout::RightToLeft))
                continue;
            int shown = 0;
            int share = -1;
            for (int i = 0; i < box->count(); ++i) {
                QLayoutItem* item = box->itemAt(i);
                if (item->spacerItem() || item->isEmpty()) continue;
                ++shown;
                const QLayout* inner = item->layout();
                const bool holds =
                    item->widget() == at || (inner && (it != chain.rbegin()) &&
                                             std::find(chain.begin(), chain.end(), inner) != chain.end());
                if (holds) share = item->geometry().width();
            }
            if (shown >= 2 && share >= 0) return std::pair{share, box->geometry().width()};
        }
        // A widget of its own holds the text: the row may be one level up.
        if (at != widget && at->parentWidget()->layout() && chain.size() > 0) break;
    }
    return std::nullopt;
}

// A wrapped text beside another item in a row, squeezed into less than half the row and three lines or
// more: it reads as a column of a few words a line.
void checkSqueezed(const QWidget* widget, QStringList& faults) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label || !label->wordWrap() || shownText(widget).trimmed().isEmpty()) return;
    const int line = QFontMetrics(label->font()).lineSpacing();
    const int lines = label->height() / std::max(1, line);
    if (lines < 3) return;
    const auto share = rowShare(widget);
    if (!share || share->first * 2 >= share->second) return;
    faults << QStringLiteral("%1: wrapped in %2 lines of %3 px, in a row %4 px wide")
                  .arg(describe(widget, shownText(widget)))
                  .arg(lines)
                  .arg(share->first)
                  .arg(share->second);
}

// The width a text shows of itself: an elided one all of its room, another its advance.
int shownWidth(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->wordWrap())
        return std::min(label->contentsRect().width(), advance(label->font(), shownText(widget)));
    return widget->width();
}

const QWidget* textIn(const QWidget* widget) {
    if (isText(widget)) return widget;
    const QWidget* only = nullptr;
    for (const QWidget* child : shownChildren(widget)) {
        if (!isText(child)) continue;
        if (only) return nullptr;
        only = child;
    }
    return only;
}

// Texts that share a line give way in turn: names first, the longest first, so an elided text is never
// narrower than a name beside it that keeps more. A text that must stay whole (a time, a count) says so with
// the "keepsWhole" property and is not weighed.
void checkGiveWay(const QWidget* widget, QStringList& faults) {
    const QVariant elidedFrom = widget->property(Elision::kProperty);
    if (!elidedFrom.isValid() || elidedFrom.toString().isEmpty()) return;
    const QWidget* item = widget;
    QLayout* holder = item->parentWidget() ? holderOf(item->parentWidget()->layout(), item) : nullptr;
    // A name with its glyph in a widget of their own.
    if (!qobject_cast<const QBoxLayout*>(holder) && item->parentWidget() &&
        item->parentWidget()->parentWidget()) {
        item = item->parentWidget();
        holder = holderOf(item->parentWidget()->layout(), item);
    }
    if (!isRow(holder)) return;
    const QLayout* box = holder;
    const int own = shownWidth(widget);
    const int slack = 3 * QFontMetrics(widget->font()).horizontalAdvance(QChar(0x2026));
    for (int i = 0; i < box->count(); ++i) {
        const QWidget* other = box->itemAt(i)->widget();
        if (!other || other == item || other->isHidden()) continue;
        const QWidget* text = textIn(other);
        // What cannot shrink is laid out whole: only names are weighed.
        if (!text || text->property("keepsWhole").toBool()) continue;
        if (other->minimumSizeHint().width() >= other->sizeHint().width() ||
            other->minimumWidth() >= other->sizeHint().width())
            continue;
        const int theirs = shownWidth(text);
        if (theirs > own + slack)
            faults << QStringLiteral("%1: cut to %2 px while %3 beside it keeps %4 px")
                          .arg(describe(widget, elidedFrom.toString()))
                          .arg(own)
                          .arg(describe(text, shownText(text)))
                          .arg(theirs);
    }
}

// Laid-out siblings that cover each other, and laid-out children outside their parent.
void checkPlacement(const QWidget* parent, QStringList& faults) {
    const QList<QWidget*> shown = shownChildren(parent);
    QList<QWidget*> placed;
    for (QWidget* child : shown)
        if (laidOut(child)) placed << child;
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            const QRect both = placed[i]->geometry() & placed[j]->geometry();
            if (both.width() > 1 && both.height() > 1)
                faults << QStringLiteral("%1 overlaps %2 by %3×%4 px")
                              .arg(describe(placed[i], shownText(placed[i])),
                                   describe(placed[j], shownText(placed[j])))
                              .arg(both.width())
                              .arg(both.height());
        }
        if (scrolled(placed[i])) continue;
        const QRect g = placed[i]->geometry();
        const QRect inside = parent->rect();
        const int past = std::max({inside.left() - g.left(), g.right() - inside.right(),
                                   inside.top() - g.top(), g.bottom() - inside.bottom()});
        if (past > 1)
            faults << QStringLiteral("%1: drawn %2 px outside %3")
                          .arg(describe(placed[i], shownText(placed[i])))
                          .arg(past)
                          .arg(describe(parent, {}));
    }
}

double luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text that need not stand out: a disabled or pressed control, a row dimmed as finished or moved away, and
// the faint ink the design keeps for incidental text (times, hints).
bool incidental(const QWidget* widget) {
    if (!widget->isEnabled()) return true;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isDown())
        return true;
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (const auto* dim = qobject_cast<const QGraphicsOpacityEffect*>(at->graphicsEffect());
            dim && dim->isEnabled() && dim->opacity() < 1)
            return true;
    return qobject_cast<const QLabel*>(widget) &&
           widget->palette().color(widget->foregroundRole()) == Theme::inkFaint.color();
}

// How many pixels of each colour, made opaque, `box` of an ARGB32 picture holds. A run of one colour along a
// line (most of a box is its fill) is counted at once.
QHash<QRgb, int> colourCounts(const QImage& picture, const QRect& box) {
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb colour = line[box.left()] | 0xFF000000u;
        int run = 0;
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb at = line[x] | 0xFF000000u;
            if (at != colour) {
                counts[colour] += run;
                colour = at;
                run = 0;
            }
            ++run;
        }
        counts[colour] += run;
    }
    return counts;
}

// The colour most pixels have; 0 for none.
QRgb mostDrawn(const QHash<QRgb, int>& counts) {
    QRgb drawn = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), drawn = it.key();
    return drawn;
}

// The text's ink against the colour that fills most of its box, as drawn.
void checkContrast(const QWidget* view, const QWidget* widget, const QImage& picture, QStringList& faults) {
    const QString text = shownText(widget);
    if (text.trimmed().isEmpty() || incidental(widget)) return;
    QRect box(widget->mapTo(view, QPoint(0, 0)), widget->size());
    for (const QWidget* at = widget->parentWidget(); at && at != view; at = at->parentWidget())
        box &= QRect(at->mapTo(view, QPoint(0, 0)), at->size());
    box &= picture.rect();
    if (box.width() < 4 || box.height() < 4) return;
    // A line cut by a scrolling edge is measured when it scrolls in whole: its edge may fade it out.
    if (box.height() < std::min(widget->height(), picture.height() - box.top())) return;
    const QHash<QRgb, int> counts = colourCounts(picture, box);
    const QRgb back = mostDrawn(counts);
    double best = 1;
    QRgb ink = back;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(it.key(), back);
        if (ratio > best) best = ratio, ink = it.key();
    }
    // Nothing drawn over the fill: the text is elsewhere (a custom paint) or not drawn at all.
    if (best < 1.05) return;
    // Thin strokes of small text never reach their colour once smoothed: a label whose drawn ink is close to
    // its palette's is measured by the palette's.
    if (qobject_cast<const QLabel*>(widget)) {
        const QRgb own = widget->palette().color(widget->foregroundRole()).rgb();
        if (contrast(own, ink) < 1.6 && contrast(own, back) > best) best = contrast(own, back), ink = own;
    }
    const QFontInfo info(widget->font());
    const bool large = info.pixelSize() >= 24 || (info.bold() && info.pixelSize() >= 19);
    const double least = large ? 3.0 : 4.5;
    if (best < least)
        faults << QStringLiteral("%1: contrast %2:1 (%3 on %4), under %5:1")
                      .arg(describe(widget, text))
                      .arg(best, 0, 'f', 2)
                      .arg(QColor(ink).name(), QColor(back).name())
                      .arg(least, 0, 'f', 1);
}

// A rule is the theme's hairline: a stock frame line takes the palette's shadow (black in light, white in
// dark), and a colour taken once when the line was made misses the other scheme.
void checkRule(const QWidget* view, const QWidget* widget, const QImage& picture, QStringList& faults) {
    if (const auto* frame = qobject_cast<const QFrame*>(widget);
        frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)) {
        faults << QStringLiteral("%1: a line in the palette's colour, not the theme's hairline")
                      .arg(describe(widget, {}));
        return;
    }
    const QSize size = widget->size();
    if (std::min(size.width(), size.height()) > 2 || std::max(size.width(), size.height()) < 16) return;
    // Only what shows of it: a scroll area's viewport cuts a rule that scrolls past its edge.
    const QRect shown = widget->visibleRegion().boundingRect();
    if (std::max(shown.width(), shown.height()) < 16) return;
    const QRect box = shown.translated(widget->mapTo(view, QPoint(0, 0))) & picture.rect();
    if (box.isEmpty()) return;
    const QRgb drawn = mostDrawn(colourCounts(picture, box));
    const QColor hairline = Theme::hairline.color();
    const auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
    if (!near(qRed(drawn), hairline.red()) || !near(qGreen(drawn), hairline.green()) ||
        !near(qBlue(drawn), hairline.blue()))
        faults << QStringLiteral("%1: a rule drawn in %2, not the hairline's %3")
                      .arg(describe(widget, {}), QColor(drawn).name(), hairline.name());
}

// A label's text that starts with a right-to-left letter (a name, a title) is drawn where the label's
// alignment puts it in the window's direction: a plain label turns its alignment around by its text's
// direction, so a Hebrew title in an English window would sit at the far end of its place. Read from the
// picture: the columns of ink inside the label, against the gaps they leave at either edge.
void checkDirection(const QWidget* view, const QWidget* widget, const QImage& picture, QStringList& faults) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label) return;
    const QString text = shownText(widget);
    if (!text.isRightToLeft() || label->layoutDirection() == Qt::RightToLeft) return;
    const Qt::Alignment wanted =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment()) & Qt::AlignHorizontal_Mask;
    const bool left = wanted & Qt::AlignLeft;
    if (!left && !(wanted & Qt::AlignRight)) return;
    const QRect inside = label->contentsRect()
                             .adjusted(label->margin(), 0, -label->margin(), 0)
                             .translated(label->mapTo(view, QPoint(0, 0)));
    QRect box = inside;
    for (const QWidget* at = label->parentWidget(); at && at != view; at = at->parentWidget())
        box &= QRect(at->mapTo(view, QPoint(0, 0)), at->size());
    box &= picture.rect();
    // Only a label drawn whole: a cut one tells nothing about its edges.
    if (box != inside || box.width() < 8 || box.height() < 4) return;
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
    QRgb back = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), back = it.key();
    int first = -1;
    int last = -1;
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (contrast(picture.pixel(x, y) | 0xFF000000u, back) > 1.25) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    if (first < 0) return;
    const int before = first - box.left();
    const int after = box.right() - last;
    // Room the text leaves on the edge it should stand against: a pixel or two of side bearing, or the
    // indent the label asks for.
    const int allowed = 3 + std::max(0, label->indent());
    const int off = left ? before : after;
    if (off > allowed && off > (left ? after : before))
        faults << QStringLiteral(
                      "%1: a right-to-left text drawn %2 px from its %3 edge, at the other end of "
                      "its place")
                      .arg(describe(widget, text))
                      .arg(off)
                      .arg(left ? QStringLiteral("left") : QStringLiteral("right"));
}

// An English count of one before a plural word.
void checkEnglishCount(const QWidget* widget, QStringList& faults) {
    static const QRegularExpression one(QStringLiteral(R"((?<![\d.,:])\b1 ([a-z]+s)\b)"));
    static const QStringList notPlural{QStringLiteral("is"),   QStringLiteral("was"),  QStringLiteral("has"),
                                       QStringLiteral("this"), QStringLiteral("its"),  QStringLiteral("plus"),
                                       QStringLiteral("us"),   QStringLiteral("minus")};
    const QString text = shownText(widget);
    for (auto match = one.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (!notPlural.contains(found.captured(1)))
            faults << QStringLiteral("%1: \"%2\" takes the singular")
                          .arg(describe(widget, text), found.captured(0));
    }
}

// How far the scroll area around `widget` scrolls; 0 when it does not, or there is none.
int scrollRange(const QWidget* widget) {
    for (const QWidget* at = widget->parentWidget(); at; at = at->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(at)) {
            const QScrollBar* bar = area->verticalScrollBar();
            return bar && bar->isVisible() ? bar->maximum() - bar->minimum() : 0;
        }
    return 0;
}

// A stack is as tall as the page it shows: a scroll bar that is there only for the room a hidden page asks
// scrolls over nothing.
void checkStack(const QWidget* widget, QStringList& faults) {
    const auto* stack = qobject_cast<const QStackedWidget*>(widget);
    if (!stack || !stack->currentWidget()) return;
    const int range = scrollRange(stack);
    if (range <= 0) return;
    const int width = stack->width();
    const auto tallness = [width](const QWidget* page) {
        const int forWidth = page->hasHeightForWidth() ? page->heightForWidth(width) : -1;
        return std::max(forWidth, page->minimumSizeHint().height());
    };
    const int needed = tallness(stack->currentWidget());
    if (stack->height() - needed >= range)
        faults << QStringLiteral(
                      "%1: %2 px high for a page of %3, so its scroll area scrolls %4 px for nothing")
                      .arg(describe(stack, {}))
                      .arg(stack->height())
                      .arg(needed)
                      .arg(range);
}

}  // namespace

QStringList layoutFaults(const QWidget& view, const QImage& shot, bool english) {
    // Read line by line below, as pixel() gives them.
    const QImage picture =
        shot.format() == QImage::Format_ARGB32 ? shot : shot.convertToFormat(QImage::Format_ARGB32);
    QStringList faults;
    checkPlacement(&view, faults);
    for (const QWidget* widget : view.findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisible() || widget->size().isEmpty()) continue;
        checkPlacement(widget, faults);
        checkCut(widget, faults);
        checkEdges(&view, widget, faults);
        checkSqueezed(widget, faults);
        checkGiveWay(widget, faults);
        checkStack(widget, faults);
        checkContrast(&view, widget, picture, faults);
        checkDirection(&view, widget, picture, faults);
        checkRule(&view, widget, picture, faults);
        if (english) checkEnglishCount(widget, faults);
    }
    return faults;
}

QString PluralWatch::translate(const char* context, const char* sourceText, const char* disambiguation,
                               int n) const {
    if (!std::strstr(sourceText, "%n")) return {};
    if (n < 0) {
        uncounted_ << QStringLiteral("\"%1\" asked without its number").arg(QString::fromUtf8(sourceText));
        return {};
    }
    // The catalogues below answer; a key that comes back as it stands has no form for this number.
    const QString source = QString::fromUtf8(sourceText);
    QString answer;
    for (const QTranslator* translator : below_) {
        answer = translator->translate(context, sourceText, disambiguation, n);
        if (!answer.isEmpty()) break;
    }
    if (answer.isEmpty()) answer = source;
    if (answer == source && source.contains(QStringLiteral("(s)")))
        uncounted_ << QStringLiteral("\"%1\" has no form for %2").arg(source).arg(n);
    return {};
}

QStringList PluralWatch::take() {
    QStringList taken;
    taken.swap(uncounted_);
    return taken;
}

}  // namespace gallery
