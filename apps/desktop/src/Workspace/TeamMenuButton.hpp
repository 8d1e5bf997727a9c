// A team's "More" button with the team's menu under it: a click calls `toggled`, the menu is open while the
// last render says so, with the items it gave, and closing the menu without a choice calls `dismissed`.
#pragma once

#include "Design/TeamMenuAnchor.hpp"

#include <QAbstractButton>

#include <functional>
#include <memory>
#include <vector>

class TeamMenuButton : public QAbstractButton {
  public:
    TeamMenuButton(std::function<void()> toggled, std::function<void()> dismissed,
                   std::shared_ptr<MenuPresenter> presenter = sharedMenuPresenter(),
                   QWidget* parent = nullptr);

    // Opens or closes the menu of these items.
    void render(bool isOpen, std::vector<TeamMenuItem> items);
    TeamMenuAnchor* anchor() const { return anchor_; }

    QSize sizeHint() const override { return {30, 30}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::function<void()> dismissed_;
    TeamMenuAnchor* anchor_;
};
