// The text field of the settings pages: 36 points high, the text inset 10 points, on the field fill with a
// hairline outline and 8-point corners. Its colours are resolved at every paint, so it follows the appearance.
#pragma once

#include <QLineEdit>

class PageField : public QLineEdit {
  public:
    explicit PageField(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyColors();
};
