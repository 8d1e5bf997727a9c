#include "Design/BesideOrBelow.hpp"

#include <QStyle>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

BesideOrBelow::BesideOrBelow(QLayoutItem* text, QLayoutItem* action, int spacing, QWidget* parent)
    : QLayout(parent), text_(text), action_(action), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

BesideOrBelow::BesideOrBelow(QLayout* text, QWidget* action, int spacing)
    : BesideOrBelow(text, new QWidgetItemV2(action), spacing) {
    addChildLayout(text);
    addChildWidget(action);
}

BesideOrBelow::BesideOrBelow(QWidget* text, QWidget* action, int spacing)
    : BesideOrBelow(new QWidgetItemV2(text), new QWidgetItemV2(action), spacing) {
    addChildWidget(text);
    addChildWidget(action);
}

BesideOrBelow::~BesideOrBelow() {
    delete text_;
    delete action_;
}

void BesideOrBelow::addItem(QLayoutItem* item) {
    // Its two items are given at construction.
    delete item;
}

int BesideOrBelow::count() const {
    return (text_ ? 1 : 0) + (action_ ? 1 : 0);
}

QLayoutItem* BesideOrBelow::itemAt(int index) const {
    if (index == 0) return text_ ? text_ : action_;
    if (index == 1 && text_) return action_;
    return nullptr;
}

QLayoutItem* BesideOrBelow::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (item == text_)
        text_ = nullptr;
    else if (item == action_)
        action_ = nullptr;
    invalidate();
    return item;
}

int BesideOrBelow::textHeight(QLayoutItem* item, int width) const {
    if (!item) return 0;
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

bool BesideOrBelow::besideAt(int width) const {
    if (!action_ || action_->isEmpty() || !text_) return true;
    return 2 * (width - action_->sizeHint().width() - gap_) >= width;
}

QSize BesideOrBelow::sizeHint() const {
    const QSize text = text_ ? text_->sizeHint() : QSize();
    const QSize action = action_ && !action_->isEmpty() ? action_->sizeHint() : QSize();
    return {text.width() + (action.isEmpty() ? 0 : gap_ + action.width()),
            std::max(text.height(), action.height())};
}

QSize BesideOrBelow::minimumSize() const {
    // Below, the row is as narrow as the wider of the two.
    const QSize text = text_ ? text_->minimumSize() : QSize();
    const QSize action = action_ && !action_->isEmpty() ? action_->minimumSize() : QSize();
    return {std::max(text.width(), action.width()), std::max(text.height(), action.height())};
}

int BesideOrBelow::heightForWidth(int width) const {
    const bool shown = action_ && !action_->isEmpty();
    const int action = shown ? action_->sizeHint().height() : 0;
    if (besideAt(width)) {
        const int room = shown ? width - action_->sizeHint().width() - gap_ : width;
        return std::max(textHeight(text_, room), action);
    }
    return textHeight(text_, width) + gap_ + action;
}

void BesideOrBelow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QWidget* owner = parentWidget();
    const Qt::LayoutDirection direction = owner ? owner->layoutDirection() : Qt::LeftToRight;
    const bool shown = action_ && !action_->isEmpty();
    const QSize action = shown ? action_->sizeHint() : QSize();
    if (besideAt(rect.width())) {
        const int room = shown ? rect.width() - action.width() - gap_ : rect.width();
        const int height = textHeight(text_, room);
        if (text_)
            text_->setGeometry(QStyle::visualRect(
                direction, rect,
                QRect(rect.left(),
                      rect.top() + (actionAtTop_ ? 0 : std::max(0, (rect.height() - height) / 2)), room,
                      height)));
        if (shown)
            action_->setGeometry(QStyle::visualRect(
                direction, rect,
                QRect(rect.right() + 1 - action.width(),
                      rect.top() + (actionAtTop_ ? 0 : (rect.height() - action.height()) / 2), action.width(),
                      action.height())));
        return;
    }
    const int height = textHeight(text_, rect.width());
    if (text_)
        text_->setGeometry(
            QStyle::visualRect(direction, rect, QRect(rect.left(), rect.top(), rect.width(), height)));
    if (shown)
        action_->setGeometry(
            QStyle::visualRect(direction, rect,
                               QRect(rect.left(), rect.top() + height + gap_,
                                     std::min(action.width(), rect.width()), action.height())));
}
