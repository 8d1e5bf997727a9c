#include "Design/TeamMenuAnchor.hpp"

#include <QAction>
#include <QMenu>
#include <QTimer>

std::optional<int> QMenuPresenter::present(QWidget*, QPoint global, const std::vector<TeamMenuItem>& items) {
    // Not a child of the view: the view may go while the menu's loop runs.
    auto* menu = new QMenu;
    menu_ = menu;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu->addAction(items[i].title);
        action->setObjectName(items[i].identifier);
        action->setData(static_cast<int>(i));
    }
    QAction* chosen = menu->exec(global);
    const std::optional<int> index = chosen ? std::optional(chosen->data().toInt()) : std::nullopt;
    menu_ = nullptr;
    menu->deleteLater();
    return index;
}

void QMenuPresenter::cancel() {
    if (menu_) menu_->close();
}

TeamMenuCoordinator::TeamMenuCoordinator(std::shared_ptr<MenuPresenter> presenter)
    : presenter_(std::move(presenter)) {}

TeamMenuCoordinator::Phase TeamMenuCoordinator::phase() const {
    if (showing_) return Phase::showing;
    return isScheduled_ ? Phase::scheduled : Phase::idle;
}

void TeamMenuCoordinator::update(QWidget* view, bool isOpen, std::vector<TeamMenuItem> items,
                                 std::function<void()> dismissed) {
    items_ = std::move(items);
    dismissed_ = std::move(dismissed);
    wantsOpen_ = isOpen;
    if (isOpen && !showing_ && !isScheduled_) {
        isScheduled_ = true;
        QTimer::singleShot(0, [self = shared_from_this(), held = QPointer<QWidget>(view)] {
            self->isScheduled_ = false;
            if (held)
                self->open(held);
            else
                self->dismissed_();
        });
    } else if (!isOpen && showing_) {
        presenter_->cancel();
    }
}

void TeamMenuCoordinator::open(QWidget* view) {
    if (!wantsOpen_ || showing_) return;
    if (!view->isVisible()) {
        dismissed_();
        return;
    }
    showing_ = true;
    // Kept alive through the nested loop even if its anchor goes meanwhile.
    const auto self = shared_from_this();
    const std::optional<int> chosen = presenter_->present(view, view->mapToGlobal(QPoint(0, view->height() + 2)), items_);
    showing_ = false;
    wantsOpen_ = false;
    if (chosen && *chosen >= 0 && static_cast<std::size_t>(*chosen) < items_.size()) {
        // Copied: the action may lead to an update that replaces the items.
        const std::function<void()> action = items_[static_cast<std::size_t>(*chosen)].action;
        action();
    } else {
        const std::function<void()> dismissed = dismissed_;
        dismissed();
    }
}

TeamMenuAnchor::TeamMenuAnchor(std::shared_ptr<MenuPresenter> presenter, QWidget* parent)
    : QWidget(parent), coordinator_(std::make_shared<TeamMenuCoordinator>(std::move(presenter))) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TeamMenuAnchor::update(bool isOpen, std::vector<TeamMenuItem> items, std::function<void()> dismissed) {
    coordinator_->update(this, isOpen, std::move(items), std::move(dismissed));
}

std::shared_ptr<MenuPresenter>& sharedMenuPresenter() {
    static std::shared_ptr<MenuPresenter> presenter = std::make_shared<QMenuPresenter>();
    return presenter;
}
