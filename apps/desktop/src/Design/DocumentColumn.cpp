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

QSize DocumentColumn::sizeHint() const {
    const QSize content = column_->sizeHint();
    return {std::min(content.width(), kMaxWidth) + 2 * kPadding, content.height()};
}

QSize DocumentColumn::minimumSizeHint() const {
    return {2 * kPadding, column_->minimumSizeHint().height()};
}

bool DocumentColumn::hasHeightForWidth() const {
    return column_->hasHeightForWidth();
}

int DocumentColumn::heightForWidth(int width) const {
    return column_->heightForWidth(columnRect(width, 0).width());
}

void DocumentColumn::resizeEvent(QResizeEvent*) {
    column_->setGeometry(columnRect(width(), height()));
}

// The column is placed by hand, not by a layout, so its content's new size stops here unless passed on.
bool DocumentColumn::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}
