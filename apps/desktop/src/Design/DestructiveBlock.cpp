#include "DestructiveBlock.hpp"

#include "StyledButton.hpp"
#include "Theme.hpp"
#include "ThemeLabel.hpp"

#include <QPainter>
#include <QVBoxLayout>

DestructiveBlock::DestructiveBlock(const QString& explanation, StyledButton* action, QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 20, 0, 0);
    stack->setSpacing(6);
    auto* text = new ThemeLabel(explanation, Theme::systemFont(12), Theme::inkSecondary, this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    stack->addWidget(text);
    action->setButtonStyle(ButtonStyle::destructiveStyle());
    action->setParent(this);
    stack->addWidget(action, 0, Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void DestructiveBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), Theme::rule.color());
}
