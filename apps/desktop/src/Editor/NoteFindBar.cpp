#include "Editor/NoteFindBar.hpp"

#include "Base/Texts.hpp"
#include "Design/FocusRing.hpp"
#include "Design/Icons.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"

#include <tessaline/editor/native_text_view_coordinator.hpp>
#include <tessaline/view/markdown_text_view.hpp>

#include <QAbstractButton>
#include <QTimer>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 40;
constexpr int kInset = 12;

// A symbol button of the bar: Tab reaches it, a click leaves the keyboard in the field.
class BarSymbol : public QAbstractButton {
  public:
    BarSymbol(QString symbol, const QString& label, QWidget* parent)
        : QAbstractButton(parent), symbol_(std::move(symbol)) {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(label);
        setToolTip(label);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) painter.setOpacity(0.4);
        const QRectF glyph((width() - 12) / 2.0, (height() - 12) / 2.0, 12, 12);
        Icons::paint(painter, glyph, symbol_, Theme::inkSecondary.color());
    }

  private:
    QString symbol_;
};

// The scrolled area the editor stands in, where the bar floats; the editor's parent without one.
QWidget* hostOf(QWidget* view) {
    for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) return area;
    return view->parentWidget();
}

}  // namespace

void NoteFindBar::attach(tessaline::MarkdownTextView* view) {
    auto* find = new QShortcut(QKeySequence::Find, view);
    find->setContext(Qt::WidgetShortcut);
    QObject::connect(find, &QShortcut::activated, view, [view] {
        QWidget* host = hostOf(view);
        if (!host) return;
        auto* bar = host->findChild<NoteFindBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (!bar) bar = new NoteFindBar(view, host);
        bar->open();
    });
}

NoteFindBar::NoteFindBar(tessaline::MarkdownTextView* view, QWidget* host)
    : QWidget(host), view_(view), host_(host) {
    setObjectName(QStringLiteral("noteFindBar"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_NoSystemBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 6, 4);
    row->setSpacing(4);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("noteFindField"));
    //: The note's find bar: what to look for.
    field_->setPlaceholderText(Texts::tr("Find in note"));
    field_->setAccessibleName(Texts::tr("Find in note"));
    field_->setFrame(false);
    field_->setFont(Theme::systemFont(13));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    ThemeBinding::color(field_, QPalette::Text, Theme::ink);
    ThemeBinding::color(field_, QPalette::PlaceholderText, Theme::inkFaint);
    row->addWidget(field_, 1);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("noteFindCount"));
    count_->setFont(Theme::systemFont(12));
    ThemeBinding::color(count_, QPalette::WindowText, Theme::inkSecondary);
    // A scheme change restyles the note, which drops the find marks: they are shown again after it.
    ThemeBinding::onSchemeChange(this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !matches_.empty()) highlight(current_);
        });
    });
    row->addWidget(count_);

    //: The note's find bar: go to the previous match.
    auto* previous = new BarSymbol(QStringLiteral("chevron.up"), Texts::tr("Previous match"), this);
    previous->setObjectName(QStringLiteral("noteFindPrevious"));
    //: The note's find bar: go to the next match.
    auto* next = new BarSymbol(QStringLiteral("chevron.down"), Texts::tr("Next match"), this);
    next->setObjectName(QStringLiteral("noteFindNext"));
    auto* done = new BarSymbol(QStringLiteral("xmark"), Texts::tr("Close"), this);
    done->setObjectName(QStringLiteral("noteFindClose"));
    FocusRing::setShape(previous, FocusRing::kCapsule);
    FocusRing::setShape(next, FocusRing::kCapsule);
    FocusRing::setShape(done, FocusRing::kCapsule);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(done);
    connect(previous, &QAbstractButton::clicked, this, &NoteFindBar::previous);
    connect(next, &QAbstractButton::clicked, this, &NoteFindBar::next);
    connect(done, &QAbstractButton::clicked, this, &NoteFindBar::dismiss);

    connect(field_, &QLineEdit::textEdited, this, [this] { search(false); });
    field_->installEventFilter(this);
    installEventFilter(this);
    host_->installEventFilter(this);
    view_->installEventFilter(this);
    hide();
}

void NoteFindBar::open() {
    place();
    QWidget::show();
    raise();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    search(true);
}

void NoteFindBar::dismiss() {
    if (isHidden()) return;
    const std::optional<tessaline::Range> at =
        current_ >= 0 ? std::optional<tessaline::Range>(matches_[current_]) : std::nullopt;
    hide();
    matches_.clear();
    current_ = -1;
    if (!view_) return;
    view_->coordinator().clearFindHighlightsKeepingScroll();
    if (at && at->end() <= view_->displayText().size()) view_->setSelection(*at);
    view_->setFocus(Qt::OtherFocusReason);
}

void NoteFindBar::next() {
    step(1);
}

void NoteFindBar::previous() {
    step(-1);
}

QString NoteFindBar::countText() const {
    if (field_->text().isEmpty()) return {};
    //: The note's find bar: the query is nowhere in the note.
    if (matches_.empty()) return Texts::tr("No matches");
    //: The note's find bar: the current match and how many there are ("2 of 5").
    return Texts::tr("%1 of %2").arg(current_ + 1).arg(matches_.size());
}

// The matches of the query in the text as it is now. Typing keeps the current match where it was, or the
// first one after it; opening starts at the first match from the caret on.
void NoteFindBar::search(bool fromCaret) {
    if (!view_) return;
    const qsizetype from = fromCaret
                               ? view_->selection().location
                               : (current_ >= 0 && current_ < matchCount() ? matches_[current_].location : 0);
    matches_ = tessaline::NativeTextViewCoordinator::findMatches(field_->text(), view_->displayText());
    qsizetype index = matches_.empty() ? -1 : 0;
    for (qsizetype i = 0; i < matchCount(); ++i)
        if (matches_[i].location >= from) {
            index = i;
            break;
        }
    highlight(index);
}

void NoteFindBar::step(int by) {
    if (!view_) return;
    // The text may have changed since: found again, the current match stays by place.
    const qsizetype at = current_ >= 0 && current_ < matchCount() ? matches_[current_].location : -1;
    matches_ = tessaline::NativeTextViewCoordinator::findMatches(field_->text(), view_->displayText());
    if (matches_.empty()) return highlight(-1);
    qsizetype index = 0;
    if (at >= 0) {
        index = by > 0 ? 0 : matchCount() - 1;
        for (qsizetype i = 0; i < matchCount(); ++i) {
            if (by > 0 && matches_[i].location > at) {
                index = i;
                break;
            }
            if (by < 0 && matches_[i].location < at) index = i;
        }
    }
    highlight(index);
}

void NoteFindBar::highlight(qsizetype index) {
    current_ = index;
    if (view_) {
        if (matches_.empty())
            view_->coordinator().clearFindHighlightsKeepingScroll();
        else
            view_->coordinator().showFindMatches(matches_, index);
    }
    count_->setText(countText());
}

void NoteFindBar::place() {
    move(host_->width() - width() - kInset, kInset);
}

bool NoteFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_) {
        if (event->type() == QEvent::Resize) place();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // In the text while the bar is open: F3 and Escape are the bar's.
    if (watched == view_.data() && (isHidden() || (key->key() != Qt::Key_F3 && key->key() != Qt::Key_Escape)))
        return false;
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (watched != field_) return false;
            [[fallthrough]];
        case Qt::Key_F3:
            step(shift ? -1 : 1);
            return true;
        case Qt::Key_Escape:
            dismiss();
            return true;
        case Qt::Key_F:
            if (!key->modifiers().testFlag(Qt::ControlModifier)) return false;
            field_->setFocus(Qt::ShortcutFocusReason);
            field_->selectAll();
            return true;
        default:
            return false;
    }
}

void NoteFindBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, Theme::surface.color());
    painter.setPen(QPen(Theme::hairline.color(), 1));
    painter.drawPath(shape);
}
