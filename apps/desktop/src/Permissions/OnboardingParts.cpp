#include "Permissions/OnboardingParts.hpp"
#include "Design/ThemeBinding.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

QVBoxLayout* centredColumn(QWidget* page, int width, int spacing) {
    page->setAutoFillBackground(true);
    ThemeBinding::color(page, QPalette::Window, Theme::page);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* column = new QWidget(page);
    column->setFixedWidth(width);
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(32, 32, 32, 32);
    inner->setSpacing(spacing);
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return inner;
}
