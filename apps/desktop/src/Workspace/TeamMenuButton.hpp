// A team's "More" button with the team's menu under it: a click sends `teamMenuToggled` for the team at the
// button's place, and the menu ("New folder", and "Team settings" for a shared team) is open while the root's
// `teamMenuOpen` names that team and place. Closing the menu without a choice sends `teamMenuDismissed`.
#pragma once

#include "App/AppFeature.hpp"
#include "Workspace/TeamMenuAnchor.hpp"

#include <QAbstractButton>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The entries of a team's menu, each sending its action.
std::vector<TeamMenuItem> teamMenuItems(const Team& team,
                                        const std::function<void(AppFeature::Action)>& send);

class TeamMenuButton : public QAbstractButton {
  public:
    using Send = std::function<void(AppFeature::Action)>;
    TeamMenuButton(Send send, Team team, TeamMenu::Place place,
                   std::shared_ptr<MenuPresenter> presenter = sharedMenuPresenter(),
                   QWidget* parent = nullptr);

    // Opens or closes the menu as the root's open menu says.
    void render(const std::optional<TeamMenu>& open);
    TeamMenuAnchor* anchor() const { return anchor_; }

    QSize sizeHint() const override { return {30, 30}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Send send_;
    Team team_;
    TeamMenu::Place place_;
    TeamMenuAnchor* anchor_;
};
