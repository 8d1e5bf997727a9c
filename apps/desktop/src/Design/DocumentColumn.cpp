#include "DocumentColumn.hpp"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

DocumentColumn::DocumentColumn(QWidget* parent) : QWidget(parent), column_(new QWidget(this)) {
    stack_ = new QVBoxLayout(column_);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(kSpacing);
    stack_->addStretch(1);
    // A scroll area asks a child without a layout for its height at a width only when its policy says so:
    // without it, text and rows that wrap at a narrow width would keep the height of one line.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DocumentColumn::addWidget(QWidget* content) {
    // A child that cannot grow keeps its size at the leading edge; one that can takes the column's width.
    stack_->insertWidget(stack_->count() - 1, content);
    updateGeometry();
}

QRect DocumentColumn::columnRect(int width, int height) {
    const int inner = std::clamp(width - 2 * kPadding, 0, kMaxWidth);
    return {(width - inner) / 2, 0, inner, height};
}

// Its own contents margins stand around the column: a page keeps room below a banner with them.
QSize DocumentColumn::sizeHint() const {
    const QSize content = column_->sizeHint();
    const QMargins m = contentsMargins();
    return {std::min(content.width(), kMaxWidth) + 2 * kPadding + m.left() + m.right(),
            content.height() + m.top() + m.bottom()};
}

QSize DocumentColumn::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {2 * kPadding + m.left() + m.right(), column_->minimumSizeHint().height() + m.top() + m.bottom()};
}

bool DocumentColumn::hasHeightForWidth() const {
    return column_->hasHeightForWidth();
}

int DocumentColumn::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const int content = column_->heightForWidth(columnRect(width - m.left() - m.right(), 0).width());
    return content < 0 ? content : content + m.top() + m.bottom();
}

void DocumentColumn::resizeEvent(QResizeEvent*) {
    const QRect inside = contentsRect();
    column_->setGeometry(columnRect(inside.width(), inside.height()).translated(inside.topLeft()));
}

// The column is placed by hand, not by a layout, so its content's new size stops here unless passed on.
bool DocumentColumn::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    if (event->type() == QEvent::ContentsRectChange) {
        updateGeometry();
        column_->setGeometry(columnRect(contentsRect().width(), contentsRect().height())
                                 .translated(contentsRect().topLeft()));
    }
    return QWidget::event(event);
}
