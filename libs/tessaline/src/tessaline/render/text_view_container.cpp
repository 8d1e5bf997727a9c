#include "tessaline/render/text_view_container.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QScopedValueRollback>

#include <cmath>
#include <utility>

namespace tessaline {

NativeTextViewContainer::NativeTextViewContainer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("textViewContainer"));
}

NativeTextViewContainer::~NativeTextViewContainer() = default;

double NativeTextViewContainer::columnOrigin(double containerWidth, double readingWidth,
                                             double horizontalInset) {
    return std::max(std::floor((containerWidth - readingWidth - 2 * horizontalInset) * 0.5), 0.0);
}

double NativeTextViewContainer::wantedHeight(bool fitsContent, double clipHeight, double headerHeight,
                                             double textHeight) {
    const double content = headerHeight + textHeight;
    return fitsContent ? content : std::max(clipHeight, content);
}

void NativeTextViewContainer::setTextView(QWidget* textView) {
    textView_ = textView;
    if (textView && textView->parentWidget() != this) textView->setParent(this);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(textView != nullptr);
    setSizePolicy(policy);
    updateDragRegistration();
    if (ManagedTextFrame* frame = managedFrame()) frame->attachedToContainer();
}

void NativeTextViewContainer::setHeaderHeight(double height) {
    const double was = std::exchange(headerHeight_, height);
    if (std::abs(was - height) > 0.01)
        if (ManagedTextFrame* frame = managedFrame()) frame->headerHeightDidChange();
}

double NativeTextViewContainer::textPartHeight() const {
    if (!textView_) return 0;
    if (const ManagedTextFrame* frame = managedFrame())
        return std::max(std::ceil(frame->baseContentHeight() + frame->activeBottomOverscroll()), 0.0);
    return textView_->height();
}

int NativeTextViewContainer::heightForWidth(int) const {
    return int(std::ceil(wantedHeight(settings_.fitsContent, clipHeight(), headerHeight_, textPartHeight())));
}

QSize NativeTextViewContainer::sizeHint() const {
    return {width(), heightForWidth(width())};
}

void NativeTextViewContainer::setSettings(const Settings& settings) {
    settings_ = settings;
    restack(true);
}

double NativeTextViewContainer::clipHeight() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport()->height();
    }
    return 0;
}

void NativeTextViewContainer::restack(bool updateTextWidth) {
    if (isRestacking_ || !textView_) return;
    isRestacking_ = true;
    const double w = width();
    if (updateTextWidth) {
        if (!settings_.readingWidth) {
            if (textView_->width() != int(w)) textView_->resize(int(w), textView_->height());
        } else if (columnLayout_) {
            columnLayout_(w);
        } else if (ManagedTextFrame* frame = managedFrame()) {
            frame->updateColumnLayout(w);
        } else {
            const double origin = columnOrigin(w, *settings_.readingWidth, settings_.horizontalInset);
            const int column = int(std::min(w, *settings_.readingWidth + 2 * settings_.horizontalInset));
            if (textView_->width() != column) textView_->resize(column, textView_->height());
            if (origin != columnOriginX_) {
                columnOriginX_ = origin;
                applyColumnOrigin();
            }
        }
    }
    if (!settings_.readingWidth) columnOriginX_ = 0;
    applyColumnOrigin();
    const double wanted =
        wantedHeight(settings_.fitsContent, clipHeight(), headerHeight_, textView_->height());
    if (std::abs(height() - wanted) > 0.5) resize(int(w), int(std::ceil(wanted)));
    updateGeometry();  // the scroll area asks the wanted height again
    isRestacking_ = false;
}

void NativeTextViewContainer::applyColumnOrigin() {
    // The text view's own origin is the column's top left, below the header.
    const QPoint at(int(std::round(columnOriginX_)), int(std::round(headerHeight_)));
    if (textView_ && textView_->pos() != at) textView_->move(at);
    if (headerClip_) {
        if (headerClip_->pos() != QPoint(0, 0)) headerClip_->move(0, 0);
        if (headerClip_->width() != width()) headerClip_->resize(width(), headerClip_->height());
    }
}

void NativeTextViewContainer::detachHeader() {
    headerClip_ = nullptr;
    headerDropCatcher_.reset();
}

void NativeTextViewContainer::updateDragRegistration() {
    setAcceptDrops(textView_ && textView_->acceptDrops());
}

void NativeTextViewContainer::whileRestacking(const std::function<void()>& during) {
    const bool was = isRestacking_;
    isRestacking_ = true;
    during();
    isRestacking_ = was;
}

bool NativeTextViewContainer::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Put into a scroll view: the text view takes it over.
    if (event->type() == QEvent::ParentChange)
        if (ManagedTextFrame* frame = managedFrame()) frame->attachedToContainer();
    return handled;
}

void NativeTextViewContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    restack(true);
}

namespace {

// Sends a drag event to the text view at the matching position and copies back its answer.
// A copy the text view refuses travels up its parents, through the container: it is not sent again.
bool forwardingDrag = false;

template <typename Event>
void forward(QWidget* textView, QWidget* from, Event* event) {
    if (!textView || forwardingDrag) {
        event->ignore();
        return;
    }
    const QScopedValueRollback<bool> forwarding(forwardingDrag, true);
    const QPoint at = textView->mapFromGlobal(from->mapToGlobal(event->position().toPoint()));
    Event copy(at, event->possibleActions(), event->mimeData(), event->buttons(), event->modifiers());
    QApplication::sendEvent(textView, &copy);
    event->setDropAction(copy.dropAction());
    event->setAccepted(copy.isAccepted());
}

}  // namespace

void NativeTextViewContainer::dragEnterEvent(QDragEnterEvent* event) {
    forward(textView_.data(), this, event);
}

void NativeTextViewContainer::dragMoveEvent(QDragMoveEvent* event) {
    forward(textView_.data(), this, event);
}

void NativeTextViewContainer::dragLeaveEvent(QDragLeaveEvent*) {
    if (!textView_) return;
    QDragLeaveEvent copy;
    QApplication::sendEvent(textView_.data(), &copy);
}

void NativeTextViewContainer::dropEvent(QDropEvent* event) {
    forward(textView_.data(), this, event);
}

// Watches the header and everything in it (also what is added later) for drags, and hands them to the
// text view while the container takes drops; every other event passes.
class NativeTextViewContainer::HeaderDropCatcher : public QObject {
  public:
    HeaderDropCatcher(NativeTextViewContainer* container, QWidget* clip) : container_(container) {
        watch(clip);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watch(child);
            return false;
        }
        if (!widget || !container_ || !container_->acceptDrops()) return false;
        QWidget* text = container_->textView_.data();
        if (text && (widget == text || text->isAncestorOf(widget))) return false;
        switch (event->type()) {
            case QEvent::DragEnter:
                forward(text, widget, static_cast<QDragEnterEvent*>(event));
                return true;
            case QEvent::DragMove:
                forward(text, widget, static_cast<QDragMoveEvent*>(event));
                return true;
            case QEvent::Drop:
                forward(text, widget, static_cast<QDropEvent*>(event));
                return true;
            case QEvent::DragLeave:
                if (text) {
                    QDragLeaveEvent copy;
                    QApplication::sendEvent(text, &copy);
                }
                return true;
            default:
                return false;
        }
    }

  private:
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
    }

    QPointer<NativeTextViewContainer> container_;
};

void NativeTextViewContainer::installHeaderDropCatcher(QWidget* headerClip) {
    headerDropCatcher_.reset();
    if (headerClip) headerDropCatcher_ = std::make_unique<HeaderDropCatcher>(this, headerClip);
    updateDragRegistration();
}

}  // namespace tessaline
