#include "PageHeader.hpp"

#include "Theme.hpp"
#include "ThemeLabel.hpp"

#include <QVBoxLayout>

PageHeader::PageHeader(const QString& eyebrow, const QString& title, QWidget* parent)
    : QWidget(parent),
      eyebrow_(ThemeLabel::eyebrow(eyebrow, Theme::inkSecondary, this)),
      title_(new ThemeLabel(title, Theme::titleFont(), Theme::ink, this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 0, 10, 0);
    stack->setSpacing(6);
    eyebrow_->setTextFormat(Qt::PlainText);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    stack->addWidget(eyebrow_);
    stack->addWidget(title_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}
