#include "Design/PageColumn.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

QWidget* addPageColumn(QVBoxLayout* page, QWidget* parent, QMargins margins, int maxWidth) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    page->addWidget(scroll, 1);
    auto* canvas = new QWidget;
    auto* centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(margins);
    auto* column = new QWidget(canvas);
    column->setMaximumWidth(maxWidth);
    // The stretches share what the column leaves, so it stays in the middle.
    centre->addStretch();
    centre->addWidget(column, 100, Qt::AlignTop);
    centre->addStretch();
    scroll->setWidget(canvas);
    // setWidget turns filling on; the scroll area would paint the palette's colour over the page's.
    scroll->viewport()->setAutoFillBackground(false);
    canvas->setAutoFillBackground(false);
    return column;
}
