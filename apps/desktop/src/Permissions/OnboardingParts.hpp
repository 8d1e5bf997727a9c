// The centred column over the page colour that the onboarding screens share.
#pragma once

#include <QWidget>

class QVBoxLayout;

// A widget over the page colour that centres a column of the given width, padded 32 on every edge; its
// layout is returned for the column's rows.
QVBoxLayout* centredColumn(QWidget* page, int width, int spacing);
