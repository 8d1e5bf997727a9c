#include "Design/PageBar.hpp"

#include "Design/BackButton.hpp"

#include <QHBoxLayout>

#include <utility>

PageBar::PageBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 0, 16, 0);
    row_->setSpacing(8);
    row_->addStretch(1);
    trailing_ = new QHBoxLayout;
    trailing_->setContentsMargins(0, 0, 0, 0);
    trailing_->setSpacing(8);
    row_->addLayout(trailing_);
}

BackButton* PageBar::addBack(std::function<void()> tapped) {
    auto* back = new BackButton(this);
    connect(back, &QAbstractButton::clicked, this, [tapped = std::move(tapped)] { tapped(); });
    row_->insertWidget(0, back);
    return back;
}

void PageBar::addTrailing(QWidget* action) {
    trailing_->addWidget(action);
}
