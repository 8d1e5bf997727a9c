// The mark on a white tile beside the word mark "pelmoset", for dark or coloured backgrounds. The badge is
// always drawn in the light appearance.
#pragma once

#include <QWidget>

class Lockup : public QWidget {
    Q_OBJECT
  public:
    explicit Lockup(QWidget* parent = nullptr);
};
