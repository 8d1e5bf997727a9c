#include "Design/HoverFollow.hpp"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

// Watches the ancestors only while the pointer is inside, so a long list of rows adds no work to the
// window's events.
class Follower : public QObject {
  public:
    Follower(QWidget* widget, std::function<void(bool)> changed, bool inside)
        : QObject(widget), widget_(widget), changed_(std::move(changed)), inside_(inside) {
        widget->installEventFilter(this);
        if (inside_) watchAncestors();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Enter:
                if (watched == widget_) tell(true);
                break;
            case QEvent::Leave:
                if (watched == widget_) tell(false);
                break;
            case QEvent::ParentChange:
                if (inside_) watchAncestors();
                recheck();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                recheck();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void unwatchAncestors() {
        for (const auto& a : ancestors_)
            if (a) a->removeEventFilter(this);
        ancestors_.clear();
    }

    void watchAncestors() {
        unwatchAncestors();
        for (QWidget* a = widget_->parentWidget(); a; a = a->parentWidget()) {
            a->installEventFilter(this);
            ancestors_.emplace_back(a);
        }
    }

    void tell(bool inside) {
        if (inside == inside_) return;
        inside_ = inside;
        if (inside)
            watchAncestors();
        else
            unwatchAncestors();
        changed_(inside);
    }

    // Once per turn of the event loop, after the layouts that moved the widget have run.
    void recheck() {
        if (!inside_ || pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            // A hidden widget is Qt's own to leave, or on its way out with a successor in its place.
            if (inside_ && widget_->isVisible() && !underPointer()) tell(false);
        });
    }

    // Within the widget's bounds, in the window the pointer is over (not under a popup). Only bounds within
    // the window: a row drawn anew lies where its predecessor still is until that one is deleted.
    bool underPointer() const {
        const QPoint pointer = QCursor::pos(widget_->screen());
        if (!widget_->rect().contains(widget_->mapFromGlobal(pointer))) return false;
        return QApplication::topLevelAt(pointer) == widget_->window();
    }

    QWidget* widget_;
    std::function<void(bool)> changed_;
    std::vector<QPointer<QWidget>> ancestors_;
    bool inside_ = false;
    bool pending_ = false;
};

}  // namespace

namespace HoverFollow {

void follow(QWidget* widget, std::function<void(bool inside)> changed, bool inside) {
    new Follower(widget, std::move(changed), inside);
}

}  // namespace HoverFollow
