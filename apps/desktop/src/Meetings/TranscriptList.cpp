#include "Meetings/TranscriptList.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Fonts.hpp"
#include "Design/Theme.hpp"
#include "Meetings/Identifiers.hpp"
#include "Meetings/ResumedDivider.hpp"
#include "Meetings/TranscriptItem.hpp"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>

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
            text.draw(p, QPointF(x, top));
        } else {
            ResumedDivider::paint(*p, r, model->labels[std::size_t(index.row())]);
        }
        p->restore();
    }
};

TranscriptListView::TranscriptListView(QWidget* parent) : QListView(parent) {
    model_ = new TranscriptListModel(this);
    delegate_ = new TranscriptRowDelegate;
    delegate_->setParent(this);
    delegate_->model = model_;
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFocusPolicy(Qt::ClickFocus);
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

void TranscriptListView::setItems(std::vector<TranscriptItem> items, std::optional<QUuid> focusedLine,
                                  const feature::Locale& locale, const feature::Calendar& calendar) {
    const bool sameRows = items == model_->items;
    if (sameRows && focusedLine == model_->focused) return;
    if (!sameRows) {
        model_->reset([&] {
            model_->labels.clear();
            for (const auto& item : items) {
                const auto* mark = std::get_if<ResumptionMarker>(&item.value);
                model_->labels.push_back(
                    mark ? QString::fromStdString(resumedLabel(mark->resumedAt, locale, calendar))
                         : QString());
            }
            model_->items = std::move(items);
            model_->focused = focusedLine;
        });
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

QString TranscriptListView::selectedText() const {
    QStringList lines;
    for (int row = 0; row < int(model_->items.size()); ++row) {
        if (!selectionModel()->isRowSelected(row, {})) continue;
        if (const auto* line = std::get_if<TranscriptEntry>(&model_->items[std::size_t(row)].value))
            lines << QString::fromStdString(line->text);
    }
    return lines.join(QLatin1Char('\n'));
}

void TranscriptListView::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TranscriptListView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TranscriptListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid() && !selectionModel()->isRowSelected(at.row(), {}))
        selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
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
