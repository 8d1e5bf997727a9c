#include "Meetings/TranscriptList.hpp"

#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Fonts.hpp"
#include "Design/Theme.hpp"
#include "Meetings/ResumedDivider.hpp"
#include "Shared/TranscriptItem.hpp"

#include <tessaline/render/editor_configuration.hpp>

#include <QAbstractListModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include <functional>

namespace {

constexpr int kPadV = 6;
constexpr int kPadH = 8;
constexpr int kSpeaker = 40;
constexpr int kTime = 52;
constexpr int kGap = 12;

constexpr qreal kLineSpacing = 2;  // extra points between a line's wrapped lines

// Lays `text` out in `width` with the extra line spacing; the height it takes.
qreal layOut(QTextLayout& layout, qreal width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (!first) y += kLineSpacing;
        first = false;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QFont timeFont() {
    QFont font = Fonts::font(QStringLiteral("Geist Mono"), 12, QFont::Normal, Fonts::Fallback::mono);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.24);
    return font;
}

}  // namespace

class TranscriptListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    std::vector<TranscriptItem> items;
    std::vector<QString> labels;  // the divider texts, by row
    std::optional<QUuid> focused;

    void reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(items.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(items.size())) return {};
        const TranscriptItem& item = items[std::size_t(index.row())];
        const auto* line = std::get_if<TranscriptEntry>(&item.value);
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return line ? QString::fromStdString(line->text) : labels[std::size_t(index.row())];
            case TranscriptListView::identifierRole:
                return line ? Accessibility::noteTranscriptLineIdentifier(line->speaker, line->lineSeq)
                            : Accessibility::text(AccessibilityID::transcriptResumed);
            case TranscriptListView::focusedRole:
                return line && focused == line->id;
            default:
                return {};
        }
    }
};

class TranscriptRowDelegate : public QStyledItemDelegate {
  public:
    TranscriptListModel* model = nullptr;
    int width = 600;
    // The selected part of a row's text.
    std::function<std::pair<int, int>(int)> selected;

    // Where a line's text starts in its row's rectangle.
    static QPoint textOrigin(const QRect& r) {
        return {r.left() + kPadH + kSpeaker + kTime + 2 * kGap, r.top() + kPadV};
    }

    int rowHeight(int row, int at) const {
        const TranscriptItem& item = model->items[std::size_t(row)];
        const auto* line = std::get_if<TranscriptEntry>(&item.value);
        if (!line) return ResumedDivider::height();
        return textHeight(*line, at) + 2 * kPadV;
    }

    static int textWidth(int at) { return std::max(at - 2 * kPadH - kSpeaker - kTime - 2 * kGap, 40); }
    static int textHeight(const TranscriptEntry& line, int at) {
        QTextLayout layout(QString::fromStdString(line.text), Theme::systemFont(14));
        const qreal height = layOut(layout, textWidth(at));
        return std::max(static_cast<int>(std::ceil(height)), QFontMetrics(Theme::systemFont(14)).height());
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {width, rowHeight(index.row(), width)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TranscriptItem& item = model->items[std::size_t(index.row())];
        const QRect r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (const auto* line = std::get_if<TranscriptEntry>(&item.value)) {
            if (model->focused == line->id || (option.state & QStyle::State_Selected)) {
                QPainterPath path;
                path.addRoundedRect(QRectF(r), 8, 8);
                p->fillPath(path, Theme::accentTint.color());
            }
            const int top = r.top() + kPadV;
            const QFont speakerFont = Theme::systemFont(12, QFont::DemiBold);
            const QFont bodyFont = Theme::systemFont(14);
            const int baseline = top + QFontMetrics(bodyFont).ascent();
            p->setFont(speakerFont);
            p->setPen(line->speaker == Speaker::me ? Theme::accent.color() : Theme::inkSecondary.color());
            p->drawText(QPoint(r.left() + kPadH, baseline),
                        //: A transcript's speakers: you, then the other side of the call.
                        line->speaker == Speaker::me ? Texts::tr("You") : Texts::tr("Them"));
            p->setFont(timeFont());
            p->setPen(Theme::inkSecondary.color());
            p->drawText(QPoint(r.left() + kPadH + kSpeaker + kGap, baseline),
                        QString::fromStdString(transcriptTimestamp(line->offset)));
            p->setFont(bodyFont);
            p->setPen(line->suspect ? Theme::inkSecondary.color() : Theme::ink.color());
            const int x = r.left() + kPadH + kSpeaker + kTime + 2 * kGap;
            QTextLayout text(QString::fromStdString(line->text), bodyFont, p->device());
            layOut(text, textWidth(r.width()));
            QList<QTextLayout::FormatRange> selection;
            if (const auto [from, to] = selected ? selected(index.row()) : std::pair(0, 0); to > from) {
                QTextCharFormat format;
                QColor wash = Theme::accent.color();
                wash.setAlphaF(0.28);
                format.setBackground(wash);
                selection.append({from, to - from, format});
            }
            text.draw(p, QPointF(x, top), selection);
        } else {
            ResumedDivider::paint(*p, r, model->labels[std::size_t(index.row())]);
        }
        p->restore();
    }
};

// ---- Accessibility

namespace {

// The object behind one row: its name is the row's identifier.
class TranscriptRowElement : public QObject {
  public:
    using QObject::QObject;
};

TranscriptListView* listOf(const QObject* element) {
    return element ? qobject_cast<TranscriptListView*>(element->parent()) : nullptr;
}

// One row: the text of a line (or a divider's label) as static text, where the row stands on the screen.
class TranscriptRowAccessible : public QAccessibleObject {
  public:
    explicit TranscriptRowAccessible(TranscriptRowElement* element) : QAccessibleObject(element) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(listOf(object()));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.selectableText = true;
        TranscriptListView* list = listOf(object());
        s.invisible = !list || !list->isVisible();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        TranscriptListView* list = listOf(object());
        const int row = list ? list->rowOfElement(object()) : -1;
        if (t != QAccessible::Name || row < 0) return {};
        return list->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
    }
    QRect rect() const override {
        TranscriptListView* list = listOf(object());
        const int row = list ? list->rowOfElement(object()) : -1;
        if (row < 0) return {};
        const QRect r = list->visualRect(list->model()->index(row, 0));
        return {list->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
};

// The list: its children are the rows, in order, not its scroll bars and viewport.
class TranscriptListAccessible : public QAccessibleWidget {
  public:
    explicit TranscriptListAccessible(TranscriptListView* list)
        : QAccessibleWidget(list, QAccessible::List) {}

    TranscriptListView* list() const { return static_cast<TranscriptListView*>(widget()); }
    int childCount() const override { return list()->model()->rowCount({}); }
    QAccessibleInterface* child(int index) const override {
        QObject* element = list()->rowElement(index);
        return element ? QAccessible::queryAccessibleInterface(element) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? list()->rowOfElement(child->object()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
};

QAccessibleInterface* transcriptAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TranscriptListView") && object && object->isWidgetType())
        return new TranscriptListAccessible(static_cast<TranscriptListView*>(object));
    if (auto* element = dynamic_cast<TranscriptRowElement*>(object); element && listOf(element))
        return new TranscriptRowAccessible(element);
    return nullptr;
}

}  // namespace

QObject* TranscriptListView::rowElement(int row) const {
    return row >= 0 && std::size_t(row) < rowElements_.size() ? rowElements_[std::size_t(row)] : nullptr;
}

int TranscriptListView::rowOfElement(const QObject* element) const {
    const auto found = std::find(rowElements_.begin(), rowElements_.end(), element);
    return found == rowElements_.end() ? -1 : int(found - rowElements_.begin());
}

namespace {

// The divider texts, by row: the time each resume point's recording resumed; empty for a line.
std::vector<QString> dividerLabels(const std::vector<TranscriptItem>& items, const feature::Locale& locale,
                                   const feature::Calendar& calendar) {
    std::vector<QString> labels;
    labels.reserve(items.size());
    for (const auto& item : items) {
        const auto* mark = std::get_if<ResumptionMarker>(&item.value);
        labels.push_back(mark ? QString::fromStdString(resumedLabel(mark->resumedAt, locale, calendar))
                              : QString());
    }
    return labels;
}

}  // namespace

// ---- The list

TranscriptListView::TranscriptListView(QWidget* parent) : QListView(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(transcriptAccessible);
        return true;
    }();
    (void)accessible;
    model_ = new TranscriptListModel(this);
    delegate_ = new TranscriptRowDelegate;
    delegate_->setParent(this);
    delegate_->model = model_;
    delegate_->selected = [this](int row) { return selectedRange(row); };
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text is selected, not the rows.
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    ZoneNotice::follow(this, [this] { relabel(); });
    setSpacing(0);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TranscriptListView::relabel() {
    std::vector<QString> labels = dividerLabels(model_->items, locale_, calendar_);
    if (labels == model_->labels) return;
    model_->labels = std::move(labels);
    if (!model_->items.empty())
        emit model_->dataChanged(model_->index(0), model_->index(int(model_->items.size()) - 1));
    viewport()->update();
}

void TranscriptListView::setItems(std::vector<TranscriptItem> items, std::optional<QUuid> focusedLine,
                                  const feature::Locale& locale, const feature::Calendar& calendar) {
    const bool sameRows = items == model_->items;
    if (sameRows && focusedLine == model_->focused) return;
    if (!sameRows) {
        locale_ = locale;
        calendar_ = calendar;
        model_->reset([&] {
            model_->labels = dividerLabels(items, locale_, calendar_);
            model_->items = std::move(items);
            model_->focused = focusedLine;
        });
        // Other rows: a selection in the old ones means nothing in them.
        anchor_ = end_ = {};
        // One element per row, named by the row's identifier; those past the rows go.
        const std::size_t rows = model_->items.size();
        while (rowElements_.size() > rows) {
            delete rowElements_.back();
            rowElements_.pop_back();
        }
        while (rowElements_.size() < rows) rowElements_.push_back(new TranscriptRowElement(this));
        for (std::size_t i = 0; i < rows; ++i)
            rowElements_[i]->setObjectName(model_->data(model_->index(int(i)), identifierRole).toString());
        updateGeometry();
    } else {
        model_->focused = focusedLine;
        viewport()->update();
    }
}

const std::vector<TranscriptItem>& TranscriptListView::items() const {
    return model_->items;
}

QRect TranscriptListView::lineRect(const QUuid& line) const {
    for (std::size_t i = 0; i < model_->items.size(); ++i) {
        const auto* entry = std::get_if<TranscriptEntry>(&model_->items[i].value);
        if (entry && entry->id == line) return visualRect(model_->index(int(i)));
    }
    return {};
}

QStringList TranscriptListView::rowIdentifiers() const {
    QStringList out;
    for (int i = 0; i < model_->rowCount({}); ++i)
        out << model_->data(model_->index(i), identifierRole).toString();
    return out;
}

int TranscriptListView::heightForWidth(int width) const {
    int total = 0;
    for (int i = 0; i < int(model_->items.size()); ++i) total += delegate_->rowHeight(i, width);
    return total;
}

QSize TranscriptListView::sizeHint() const {
    const int w = width() > 0 ? width() : 640;
    return {w, heightForWidth(w)};
}

void TranscriptListView::resizeEvent(QResizeEvent* event) {
    if (delegate_->width != event->size().width()) {
        delegate_->width = event->size().width();
        scheduleDelayedItemsLayout();
        updateGeometry();
    }
    QListView::resizeEvent(event);
}

int TranscriptListView::lineLength(int row) const {
    if (row < 0 || row >= int(model_->items.size())) return 0;
    const auto* line = std::get_if<TranscriptEntry>(&model_->items[std::size_t(row)].value);
    return line ? int(QString::fromStdString(line->text).size()) : 0;
}

std::pair<int, int> TranscriptListView::selectedRange(int row) const {
    const TextPoint from = std::min(anchor_, end_), to = std::max(anchor_, end_);
    if (from == to || row < from.row || row > to.row) return {0, 0};
    return {row == from.row ? from.offset : 0, row == to.row ? to.offset : lineLength(row)};
}

QString TranscriptListView::selectedText() const {
    const TextPoint from = std::min(anchor_, end_), to = std::max(anchor_, end_);
    if (from == to) return {};
    QStringList lines;
    for (int row = from.row; row <= to.row && row < int(model_->items.size()); ++row) {
        const auto* line = std::get_if<TranscriptEntry>(&model_->items[std::size_t(row)].value);
        if (!line) continue;
        const auto [a, b] = selectedRange(row);
        const QString part = QString::fromStdString(line->text).mid(a, b - a);
        if (from.row == to.row) return part;
        // As the row shows it: the speaker, the time from the meeting's start, the text.
        lines << (line->speaker == Speaker::me ? Texts::tr("You") : Texts::tr("Them")) +
                     QStringLiteral(" (") + QString::fromStdString(transcriptTimestamp(line->offset)) +
                     QStringLiteral("): ") + part;
    }
    return lines.join(QLatin1Char('\n'));
}

void TranscriptListView::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TranscriptListView::selectAll() {
    if (model_->items.empty()) return;
    anchor_ = {0, 0};
    end_ = {int(model_->items.size()) - 1, lineLength(int(model_->items.size()) - 1)};
    viewport()->update();
}

TranscriptListView::TextPoint TranscriptListView::pointAt(QPoint at) const {
    const int rows = int(model_->items.size());
    if (rows == 0) return {};
    // A pointer beside the list (in the page's margin) stands for the row at its height.
    at.setX(std::clamp(at.x(), 0, std::max(viewport()->width() - 1, 0)));
    // Above the first row or below the last: the text's start or end.
    if (at.y() < visualRect(model_->index(0)).top()) return {0, 0};
    QModelIndex index = indexAt(at);
    if (!index.isValid()) return {rows - 1, lineLength(rows - 1)};
    const int row = index.row();
    const auto* line = std::get_if<TranscriptEntry>(&model_->items[std::size_t(row)].value);
    if (!line) return {row, 0};
    const QRect r = visualRect(index);
    const QPoint origin = TranscriptRowDelegate::textOrigin(r);
    QTextLayout text(QString::fromStdString(line->text), Theme::systemFont(14));
    layOut(text, TranscriptRowDelegate::textWidth(r.width()));
    const QPointF inText = at - origin;
    if (inText.y() < 0) return {row, 0};
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine l = text.lineAt(i);
        if (inText.y() <= l.y() + l.height() + kLineSpacing || i + 1 == text.lineCount())
            return {row, inText.x() < 0 ? (i == 0 ? 0 : l.textStart()) : l.xToCursor(inText.x())};
    }
    return {row, lineLength(row)};
}

void TranscriptListView::moveTo(TextPoint to, bool extend) {
    end_ = to;
    if (!extend) anchor_ = to;
    viewport()->update();
}

// Where a selection key moves the moving end: a character, a line, the line's start or end.
TranscriptListView::TextPoint TranscriptListView::stepped(TextPoint from, int key) const {
    const int rows = int(model_->items.size());
    switch (key) {
        case Qt::Key_Left:
            if (from.offset > 0) return {from.row, from.offset - 1};
            return from.row > 0 ? TextPoint{from.row - 1, lineLength(from.row - 1)} : from;
        case Qt::Key_Right:
            if (from.offset < lineLength(from.row)) return {from.row, from.offset + 1};
            return from.row + 1 < rows ? TextPoint{from.row + 1, 0} : from;
        case Qt::Key_Up:
            return from.row > 0 ? TextPoint{from.row - 1, std::min(from.offset, lineLength(from.row - 1))}
                                : TextPoint{0, 0};
        case Qt::Key_Down:
            return from.row + 1 < rows
                       ? TextPoint{from.row + 1, std::min(from.offset, lineLength(from.row + 1))}
                       : TextPoint{from.row, lineLength(from.row)};
        case Qt::Key_Home:
            return {from.row, 0};
        case Qt::Key_End:
            return {from.row, lineLength(from.row)};
        default:
            return from;
    }
}

void TranscriptListView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return event->accept();
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return event->accept();
    }
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (model_->items.empty()) break;
            moveTo(stepped(end_, event->key()), event->modifiers() & Qt::ShiftModifier);
            return event->accept();
        default:
            break;
    }
    QListView::keyPressEvent(event);
}

void TranscriptListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QListView::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    moveTo(pointAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    pressAt_ = pointerAt_ = viewport()->mapTo(window(), event->position().toPoint());
    const tessaline::DragSelectionPolicy drag;
    autoScroll_.start(int(std::lround(1000 / std::max(drag.ticksPerSecond, 1.0))), this);
    event->accept();
}

void TranscriptListView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return event->ignore();
    pointerAt_ = viewport()->mapTo(window(), event->position().toPoint());
    moveTo(pointAt(event->position().toPoint()), true);
    event->accept();
}

void TranscriptListView::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    autoScroll_.stop();
    event->accept();
}

void TranscriptListView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == autoScroll_.timerId()) return autoScrollTick();
    QListView::timerEvent(event);
}

// The text view's rule: once the pointer has moved from the press, a pointer at or past an edge of the
// visible area scrolls by a step each tick, for as long as it stays there.
void TranscriptListView::autoScrollTick() {
    QScrollArea* area = nullptr;
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
    if (!dragging_ || !area) return autoScroll_.stop();
    const tessaline::DragSelectionPolicy drag;
    const QPoint moved = pointerAt_ - pressAt_;
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) <= drag.movementThreshold) return;
    const int y = area->viewport()->mapFrom(window(), pointerAt_).y();
    const int direction = y >= area->viewport()->height() - drag.edgeTriggerDistance ? 1
                          : y <= drag.edgeTriggerDistance                            ? -1
                                                                                     : 0;
    if (direction == 0) return;
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + direction * int(std::lround(drag.scrollStepPerTick)));
    if (bar->value() == before) return;
    moveTo(pointAt(viewport()->mapFrom(window(), pointerAt_)), true);
}

void TranscriptListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const TextPoint at = pointAt(event->position().toPoint());
    const auto* line = at.row < int(model_->items.size())
                           ? std::get_if<TranscriptEntry>(&model_->items[std::size_t(at.row)].value)
                           : nullptr;
    if (!line) return event->accept();
    // The word around the point.
    const QString text = QString::fromStdString(line->text);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at.offset);
    int from = at.offset, to = at.offset;
    if (!words.isAtBoundary() || (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        to = int(words.toNextBoundary());
        words.setPosition(at.offset);
        if (!(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            from = int(words.toPreviousBoundary());
    }
    anchor_ = {at.row, std::max(from, 0)};
    end_ = {at.row, to < 0 ? int(text.size()) : to};
    dragging_ = false;
    viewport()->update();
    event->accept();
}

void TranscriptListView::contextMenuEvent(QContextMenuEvent* event) {
    // A line outside the selection is selected whole first.
    const TextPoint at = pointAt(event->pos());
    const TextPoint from = std::min(anchor_, end_), to = std::max(anchor_, end_);
    if (from == to || at < from || to < at) {
        anchor_ = {at.row, 0};
        end_ = {at.row, lineLength(at.row)};
        viewport()->update();
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(Texts::tr("Copy"));
    copy->setEnabled(!selectedText().isEmpty());
    connect(copy, &QAction::triggered, this, &TranscriptListView::copySelection);
    menu.exec(event->globalPos());
}

// The page scrolls, not the list.
void TranscriptListView::wheelEvent(QWheelEvent* event) {
    event->ignore();
}
