#include "Design/PageStack.hpp"

#include <QEvent>

#include <algorithm>

PageStack::PageStack(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PageStack::addWidget(QWidget* page) {
    page->setParent(this);
    pages_.push_back(page);
    if (pages_.size() == 1) {
        page->setGeometry(rect());
        page->show();
    } else {
        page->hide();
    }
    updateGeometry();
}

void PageStack::setCurrentIndex(int index) {
    if (index == current_ || index < 0 || index >= int(pages_.size())) return;
    QWidget* before = currentWidget();
    current_ = index;
    QWidget* now = currentWidget();
    now->setGeometry(rect());
    now->show();
    before->hide();
    updateGeometry();
}

QSize PageStack::sizeHint() const {
    return currentWidget() ? currentWidget()->sizeHint() : QSize();
}

QSize PageStack::minimumSizeHint() const {
    return currentWidget() ? currentWidget()->minimumSizeHint() : QSize();
}

int PageStack::heightForWidth(int width) const {
    QWidget* page = currentWidget();
    if (!page) return 0;
    const int height = page->hasHeightForWidth() ? page->heightForWidth(width) : -1;
    return std::max(height >= 0 ? height : page->sizeHint().height(), page->minimumSizeHint().height());
}

void PageStack::resizeEvent(QResizeEvent*) {
    if (QWidget* page = currentWidget()) page->setGeometry(rect());
}

bool PageStack::event(QEvent* event) {
    // A page's size changed: so did the stack's.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}
