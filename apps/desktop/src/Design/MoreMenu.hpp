// The "…" menu button of pages and rows: a 30 by 30 point label that opens its menu when clicked, with no
// bezel and no menu indicator, and never stretches.
#pragma once

#include <QToolButton>

class QMenu;

class MoreMenu : public QToolButton {
    Q_OBJECT
  public:
    explicit MoreMenu(QWidget* parent = nullptr);

    // The menu's items go here.
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override { return {30, 30}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QMenu* menu_;
};
