// Shows a team's menu as a pop-up below its button, while it is told the menu is open: told to open, it posts
// the opening to a later turn of the event loop (a menu runs its own nested loop, which must never run inside
// a reduce or a render), pops the menu 2 points below its bottom-left corner, and once the menu closes runs
// exactly one of the chosen item's action (by position, against the latest items) and `dismissed`. Told to
// close while showing, it cancels the menu, which then ends as a close without a choice.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TeamMenuItem {
    QString title;       // already localised
    QString identifier;  // the item's objectName
    std::function<void()> action;
};

// Pops a menu up and returns once it has closed, with the chosen item's position or none.
class MenuPresenter {
  public:
    virtual ~MenuPresenter() = default;
    virtual std::optional<int> present(QWidget* view, QPoint global, const std::vector<TeamMenuItem>& items) = 0;
    // Closes the menu being presented; `present` then returns none.
    virtual void cancel() = 0;
};

// QMenu::exec with one action per item, every action enabled.
class QMenuPresenter : public MenuPresenter {
  public:
    std::optional<int> present(QWidget* view, QPoint global, const std::vector<TeamMenuItem>& items) override;
    void cancel() override;

  private:
    QPointer<class QMenu> menu_;
};

// The anchor's bookkeeping: idle, scheduled (an opening is posted), showing (a menu is up).
class TeamMenuCoordinator : public std::enable_shared_from_this<TeamMenuCoordinator> {
  public:
    enum class Phase { idle, scheduled, showing };

    explicit TeamMenuCoordinator(std::shared_ptr<MenuPresenter> presenter);

    void update(QWidget* view, bool isOpen, std::vector<TeamMenuItem> items, std::function<void()> dismissed);
    Phase phase() const;

  private:
    void open(QWidget* view);

    std::shared_ptr<MenuPresenter> presenter_;
    std::vector<TeamMenuItem> items_;
    std::function<void()> dismissed_ = [] {};
    bool wantsOpen_ = false;
    bool isScheduled_ = false;
    bool showing_ = false;
};

class TeamMenuAnchor : public QWidget {
  public:
    explicit TeamMenuAnchor(std::shared_ptr<MenuPresenter> presenter, QWidget* parent = nullptr);

    void update(bool isOpen, std::vector<TeamMenuItem> items, std::function<void()> dismissed);
    TeamMenuCoordinator::Phase phase() const { return coordinator_->phase(); }

  private:
    std::shared_ptr<TeamMenuCoordinator> coordinator_;
};

// The presenter the application's anchors share; tests put their own in its place.
std::shared_ptr<MenuPresenter>& sharedMenuPresenter();
