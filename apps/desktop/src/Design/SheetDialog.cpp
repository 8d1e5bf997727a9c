#include "SheetDialog.hpp"

#include "DialogCard.hpp"
#include "TypingFocus.hpp"

#include <QPointer>
#include <QVBoxLayout>

SheetDialog::SheetDialog(QWidget* content, QWidget* parent) : QDialog(parent) {
    DialogCard::prepare(this);
    auto* layout = new QVBoxLayout(this);
    // The card's hairline edge stays in sight around a view that paints its own background.
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(content);
    TypingFocus::keepsInside(this, [content = QPointer<QWidget>(content)] { return content.data(); });
}

void SheetDialog::showEvent(QShowEvent* event) {
    if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
        constexpr int kClear = 24;
        setMaximumSize(window->size() - QSize(2 * kClear, 2 * kClear));
        resize(sizeHint().boundedTo(maximumSize()));
    }
    QDialog::showEvent(event);
}

void SheetDialog::paintEvent(QPaintEvent*) {
    DialogCard::paint(this);
}

void SheetDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    DialogCard::shape(this);
}
