#include "SheetDialog.hpp"

#include "DialogCard.hpp"

#include <QVBoxLayout>

SheetDialog::SheetDialog(QWidget* content, QWidget* parent) : QDialog(parent) {
    DialogCard::prepare(this);
    auto* layout = new QVBoxLayout(this);
    // The card's hairline edge stays in sight around a view that paints its own background.
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(content);
}

void SheetDialog::paintEvent(QPaintEvent*) {
    DialogCard::paint(this);
}

void SheetDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    DialogCard::shape(this);
}
