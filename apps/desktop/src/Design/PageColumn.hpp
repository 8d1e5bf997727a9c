// The scrolled column of a full page: a frameless vertical scroll area that takes the rest of the page and
// holds one column, at most a given width inside given margins, centred in the width and kept at the top.
// The page's own colour shows through the scroll area.
#pragma once

#include <QMargins>

class QVBoxLayout;
class QWidget;

// Adds the scroll area to `page` (the page's vertical layout, on `parent`) and returns the empty column.
QWidget* addPageColumn(QVBoxLayout* page, QWidget* parent, QMargins margins, int maxWidth);
