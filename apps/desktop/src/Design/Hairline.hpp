// A one-point rule in the hairline colour, resolved at every paint so it follows the appearance. Its
// contents margins are the space around the line.
#pragma once

#include <QWidget>

class Hairline : public QWidget {
    Q_OBJECT
  public:
    explicit Hairline(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    Qt::Orientation orientation() const { return orientation_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::Orientation orientation_;
};
