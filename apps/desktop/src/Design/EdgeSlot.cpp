#include "Design/EdgeSlot.hpp"

#include "Design/ShownOpacityEffect.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

EdgeSlot::EdgeSlot(QWidget* content, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    hide();
    if (content) setContent(content);
}

void EdgeSlot::setContent(QWidget* content) {
    if (content == content_) return;
    if (content_) {
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = content;
    if (!content) return;
    content->setParent(this);
    content->show();
    if (fade_) {
        // The fade follows the content.
        fade_ = new ShownOpacityEffect(content);
        fade_->setOpacity(progress_);
        content->setGraphicsEffect(fade_);
    }
    place();
    updateGeometry();
}

bool EdgeSlot::isMoving() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void EdgeSlot::setShownAtOnce(bool shown) {
    if (animation_) animation_->stop();
    shown_ = shown;
    progress_ = shown ? 1 : 0;
    settle();
}

void EdgeSlot::setShown(bool shown, const Motion::Timing& timing, bool moves) {
    if (shown == shown_) return;  // there, or on its way
    shown_ = shown;
    moves_ = moves;
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress_ = value.toReal();
            if (fade_) fade_->setOpacity(progress_);
            updateGeometry();
            place();
        });
        connect(animation_, &QVariantAnimation::finished, this, [this] { settle(); });
    }
    animation_->stop();
    animation_->setDuration(timing.milliseconds);
    animation_->setEasingCurve(timing.curve);
    animation_->setStartValue(progress_);
    animation_->setEndValue(shown ? 1.0 : 0.0);
    if (content_) {
        if (!fade_) {
            fade_ = new ShownOpacityEffect(content_);
            content_->setGraphicsEffect(fade_);
        }
        fade_->setOpacity(progress_);
        // Going, it lets clicks through to what will be there; coming, it takes them at once.
        content_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    }
    show();
    updateGeometry();
    place();
    animation_->start();
}

void EdgeSlot::settle() {
    if (content_) {
        content_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        if (fade_) content_->setGraphicsEffect(nullptr);
    }
    fade_ = nullptr;
    setVisible(shown_);
    updateGeometry();
    place();
}

int EdgeSlot::contentHeight(int width) const {
    if (!content_) return 0;
    const int forWidth = content_->hasHeightForWidth() ? content_->heightForWidth(width) : -1;
    return std::max(forWidth >= 0 ? forWidth : content_->sizeHint().height(),
                    content_->minimumSizeHint().height());
}

int EdgeSlot::openHeight(int width) const {
    const int full = contentHeight(width);
    if (!moves_ && (isMoving() || shown_)) return full;
    return static_cast<int>(std::lround(progress_ * full));
}

QSize EdgeSlot::sizeHint() const {
    const int width = content_ ? content_->sizeHint().width() : 0;
    return {width, openHeight(this->width() > 0 ? this->width() : width)};
}

QSize EdgeSlot::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

int EdgeSlot::heightForWidth(int width) const {
    return openHeight(width);
}

void EdgeSlot::place() {
    if (!content_) return;
    const int full = contentHeight(width());
    // Moving in from the top edge: the content's bottom shows first at the place's bottom.
    const int top = moves_ ? height() - full : 0;
    content_->setGeometry(0, std::min(top, 0), width(), full);
}

void EdgeSlot::resizeEvent(QResizeEvent*) {
    place();
}

bool EdgeSlot::event(QEvent* event) {
    // The content's size changed: so does the place's.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}
