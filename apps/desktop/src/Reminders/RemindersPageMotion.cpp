#include "Reminders/RemindersPageMotion.hpp"

#include "Design/ShownOpacityEffect.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

using Timing = RemindersPageMotion::Timing;

const char* const kFadeName = "remindersFade";
const char* const kFadingOut = "remindersFadingOut";

// A progress from 0 to 1 that waits `delay` milliseconds at 0, then runs the timing's curve.
class DelayedProgress : public QVariantAnimation {
  public:
    DelayedProgress(QObject* owner, const Timing& timing, int delay)
        : QVariantAnimation(owner), timing_(timing), delay_(delay) {}

  protected:
    QVariant interpolated(const QVariant&, const QVariant&, qreal linear) const override {
        const double elapsed = linear * (delay_ + timing_.milliseconds);
        const double local = std::clamp((elapsed - delay_) / std::max(1, timing_.milliseconds), 0.0, 1.0);
        return timing_.curve.valueForProgress(local);
    }

  private:
    Timing timing_;
    int delay_;
};

QVariantAnimation* progress(QObject* owner, const Timing& timing, int delay = 0) {
    if (delay > 0) {
        auto* animation = new DelayedProgress(owner, timing, delay);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(timing.milliseconds + delay);
        return animation;
    }
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(timing.milliseconds);
    animation->setEasingCurve(timing.curve);
    return animation;
}

// A part's place in the column: it holds its content at the content's full height and shows as much of it
// as its own height, which moves from where it stood to the content's height (from nothing for a new part).
class PartPlace : public QWidget {
  public:
    explicit PartPlace(QWidget* parent = nullptr) : QWidget(parent) {}

    QWidget* content() const { return content_; }

    void setContent(QWidget* content) {
        if (content == content_) return;
        if (content_) {
            content_->hide();
            content_->deleteLater();
        }
        content_ = content;
        content->setParent(this);
        content->show();
        placeContent();
        updateGeometry();
    }

    // The height it shows now, and the one it goes to.
    int shownHeight() const { return shownHeight(width()); }
    int fullHeight() const { return fullHeight(width()); }

    // Moves the shown height from `from` to the content's; fades in too. A part that comes `fromTop` shows
    // its content's bottom edge at its own, so that the content slides down into view.
    void reshape(int from, bool fades, const Timing& timing, bool fromTop = false, bool fromLeading = false,
                 int delay = 0) {
        if (animation_) animation_->stop();
        delete animation_;
        from_ = from;
        t_ = 0;
        fromTop_ = fromTop;
        fromLeading_ = fromLeading;
        if (fades) {
            if (!fade_) {
                fade_ = new ShownOpacityEffect(this);
                setGraphicsEffect(fade_);
            }
            fade_->setOpacity(0);
        }
        animation_ = progress(this, timing, delay);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            t_ = value.toDouble();
            if (fade_ && !flying_) fade_->setOpacity(std::max(fade_->opacity(), t_));
            if (fromLeading_) placeContent();
            updateGeometry();
        });
        connect(animation_, &QVariantAnimation::finished, this, [this] { settle(); });
        updateGeometry();
        animation_->start();
    }

    // Ends the motion where it was going.
    void settle() {
        if (animation_) {
            animation_->stop();
            animation_->deleteLater();
            animation_ = nullptr;
        }
        t_ = 1;
        fromTop_ = false;
        fromLeading_ = false;
        if (fade_ && !flying_) {
            setGraphicsEffect(nullptr);  // deletes it: nothing stays half transparent
            fade_ = nullptr;
        }
        placeContent();
        updateGeometry();
    }

    // While its picture flies to it, the place shows nothing.
    void setFlying(bool flying) {
        flying_ = flying;
        if (flying) {
            if (!fade_) {
                fade_ = new ShownOpacityEffect(this);
                setGraphicsEffect(fade_);
            }
            fade_->setOpacity(0);
        } else if (fade_ && animation_) {
            fade_->setOpacity(t_);
        } else if (fade_) {
            setGraphicsEffect(nullptr);
            fade_ = nullptr;
        }
    }
    QPointer<QWidget> flight;  // the picture flying to it, if any

    bool isMoving() const { return animation_ != nullptr || flight; }

    bool hasHeightForWidth() const override { return content_ && content_->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return shownHeight(width); }
    QSize sizeHint() const override {
        const int width = content_ ? content_->sizeHint().width() : 0;
        return {width, shownHeight(this->width() > 0 ? this->width() : width)};
    }
    QSize minimumSizeHint() const override {
        return {content_ ? content_->minimumSizeHint().width() : 0, sizeHint().height()};
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            placeContent();
            updateGeometry();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override { placeContent(); }

  private:
    // The height a layout would give the content: its hint within its minimum and maximum.
    int fullHeight(int width) const {
        if (!content_) return 0;
        const int hint = content_->hasHeightForWidth()
                             ? content_->heightForWidth(width)
                             : std::max(content_->sizeHint().height(), content_->minimumSizeHint().height());
        return std::max(std::min(hint, content_->maximumHeight()), content_->minimumHeight());
    }
    int shownHeight(int width) const {
        const int full = fullHeight(width);
        if (!animation_) return full;
        return static_cast<int>(std::lround(from_ + (full - from_) * t_));
    }
    void placeContent() {
        if (!content_) return;
        const int full = std::max(fullHeight(width()), 0);
        const int x = fromLeading_ && animation_
                          ? -static_cast<int>(std::lround(width() * (1.0 - std::clamp(t_, 0.0, 1.0))))
                          : 0;
        content_->setGeometry(x, fromTop_ && animation_ ? height() - full : 0, width(), full);
    }

    QPointer<QWidget> content_;
    QVariantAnimation* animation_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    bool flying_ = false;
    bool fromTop_ = false;
    bool fromLeading_ = false;
    int from_ = 0;
    double t_ = 1;
};

// A moved part's picture, flying over the column from where the part stood to where it stands now (read
// afresh at each frame, as the column's layout settles).
class FlyingPart : public QWidget {
  public:
    FlyingPart(QPixmap picture, QPoint from, PartPlace* place, QWidget* stage, const Timing& timing)
        : QWidget(stage), picture_(std::move(picture)), from_(from), place_(place) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("flying.") + place->objectName());
        resize(picture_.deviceIndependentSize().toSize());
        move(from);
        show();
        raise();
        place->setFlying(true);
        place->flight = this;
        auto* animation = progress(this, timing);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { follow(value.toDouble()); });
        connect(animation, &QVariantAnimation::finished, this, [this] {
            if (place_ && place_->flight == this) place_->setFlying(false);
            hide();
            deleteLater();
        });
        animation->start();
    }
    const QPixmap& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(QPoint(0, 0), picture_);
    }

  private:
    void follow(double t) {
        if (!place_ || !parentWidget()) return;
        const QPoint to = place_->mapTo(parentWidget(), QPoint(0, 0));
        move(from_ + (to - from_) * t);
        raise();  // over the column the page made since
    }

    QPixmap picture_;
    QPoint from_;
    QPointer<PartPlace> place_;
};

// A part that left: its last picture, fading while the space it held closes, and (unless motion is reduced)
// shrinking towards its top edge or moving out at it.
class LeavingPart : public QWidget {
  public:
    enum class Style { fades, shrinks, toTop, toRight, toLeading };
    LeavingPart(QPixmap picture, int height, Style style, QWidget* parent = nullptr)
        : QWidget(parent), picture_(std::move(picture)), height_(height), style_(style) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setProgress(double t) {
        t_ = t;
        // How far its picture has moved sideways and how opaque it is, for whoever looks on.
        setProperty("shift", style_ == Style::toRight     ? 40 * t_
                             : style_ == Style::toLeading ? -width() * t_
                                                          : 0.0);
        setProperty("opacity", 1.0 - t_);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override { return {0, static_cast<int>(std::lround(height_ * (1.0 - t_)))}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(1.0 - t_);
        if (style_ == Style::shrinks) {
            const double scale = 1.0 - 0.03 * t_;
            const double middle = width() / 2.0;
            p.translate(middle, 0);
            p.scale(scale, scale);
            p.translate(-middle, 0);
        } else if (style_ == Style::toTop) {
            // Its bottom edge stays with the closing space's: the rest passes out at the top.
            p.translate(0, -height_ * t_);
        } else if (style_ == Style::toRight) {
            p.translate(40 * t_, 0);
        } else if (style_ == Style::toLeading) {
            p.translate(-width() * t_, 0);
        }
        p.drawPixmap(QPoint(0, 0), picture_);
    }

  private:
    QPixmap picture_;
    int height_;
    Style style_;
    double t_ = 0;
};

// The content that was replaced, fading out over its successor.
class FadingPicture : public QWidget {
  public:
    FadingPicture(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(opacity_);
        p.drawPixmap(QPoint(0, 0), picture_);
    }

  private:
    QPixmap picture_;
    double opacity_ = 1;
};

// A picture of the toast with its shadow, standing in for it while it moves: at the toast's resting place,
// lowered by `drop` and drawn at `opacity`. While the toast comes, the toast itself waits hidden under it
// and sets the resting place; it shows once the picture has arrived.
class ToastPicture : public QWidget {
  public:
    struct Pose {
        double drop = 0;
        double opacity = 1;
    };

    ToastPicture(QPixmap picture, QRect rest, QWidget* stage) : QWidget(stage), rest_(rest) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setPicture(std::move(picture));
        show();
        raise();
    }

    void setPicture(QPixmap picture) {
        picture_ = std::move(picture);
        place();
        update();
    }
    QPointer<QWidget> reveals;  // the toast it stands in for while it comes
    const QPixmap& picture() const { return picture_; }
    Pose pose() const { return pose_; }
    void setPose(Pose pose) {
        pose_ = pose;
        place();
        update();
    }
    // Where the toast rests now.
    QRect rest() const { return reveals ? reveals->geometry() : rest_; }
    void setRest(QRect rest) { rest_ = rest; }

    // Moves from its pose to `to`, then shows the toast it reveals (if any) and deletes itself.
    void go(Pose to, const Timing& timing) {
        delete animation_;
        const Pose from = pose_;
        animation_ = progress(this, timing);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant& value) {
            const double t = value.toDouble();
            setPose({from.drop + (to.drop - from.drop) * t, from.opacity + (to.opacity - from.opacity) * t});
        });
        connect(animation_, &QVariantAnimation::finished, this, [this] {
            animation_->deleteLater();
            animation_ = nullptr;
            end();
        });
        animation_->start();
    }
    // Ends where it was going.
    void end() {
        if (ended_) return;
        ended_ = true;
        delete animation_;
        animation_ = nullptr;
        if (reveals) reveals->show();
        reveals = nullptr;
        if (gone) gone();
        gone = nullptr;
        hide();
        deleteLater();
    }
    std::function<void()> gone;  // told when it is gone
    bool ended() const { return ended_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(pose_.opacity);
        p.drawPixmap(QPoint(0, 0), picture_);
    }

  private:
    void place() {
        const QRect at = rest();
        const QSize size = picture_.deviceIndependentSize().toSize();
        const int reach = (size.width() - at.width()) / 2;
        setGeometry(QRect(at.topLeft() - QPoint(reach, reach), size)
                        .translated(0, static_cast<int>(std::lround(pose_.drop))));
    }

    QPixmap picture_;
    QRect rest_;
    Pose pose_;
    QPointer<QVariantAnimation> animation_;
    bool ended_ = false;
};

ToastPicture* asToastPicture(QWidget* widget) {
    return static_cast<ToastPicture*>(widget);
}

PartPlace* asPlace(QWidget* widget) {
    return static_cast<PartPlace*>(widget);
}

}  // namespace

// The column's spring: response 0.3 s, damping fraction 1.0 (no overshoot).
Timing RemindersPageMotion::column(bool reduced) {
    return Motion::spring(reduced, 0.3, 1.0);
}

// Another list: a spring of response 0.2 s and damping fraction 0.85.
Timing RemindersPageMotion::listChange(bool reduced) {
    return Motion::spring(reduced, 0.2, 0.85);
}

QString RemindersPageMotion::leavingName(const QString& key) {
    return QStringLiteral("leaving.") + key;
}

RemindersPageMotion::RemindersPageMotion(std::function<bool()> reduced, QWidget* stage, QObject* parent)
    : QObject(parent), reduced_(std::move(reduced)), stage_(stage) {}

RemindersPageMotion::~RemindersPageMotion() = default;

void RemindersPageMotion::beginColumn(const std::vector<QString>& keys, const std::set<QString>& leaveAtOnce,
                                      bool animated, const std::map<QString, Leave>& exits) {
    animated_ = animated;
    exits_ = exits;
    current_ = std::set<QString>(keys.begin(), keys.end());
    placing_.clear();
    // A part that came back ends its leaving; it arrives anew. Without motion every leaving part goes now.
    for (auto it = leaving_.begin(); it != leaving_.end();) {
        if (!animated || current_.count(it->first) || !it->second.view) {
            delete it->second.view;
            it = leaving_.erase(it);
        } else {
            ++it;
        }
    }
    if (!animated) {
        for (auto& [key, place] : places_)
            if (place) {
                delete asPlace(place)->flight;
                asPlace(place)->setFlying(false);
                asPlace(place)->settle();
            }
    } else {
        flyMoved(keys);
    }
    for (size_t i = 0; i < placedOrder_.size(); ++i) {
        const QString& key = placedOrder_[i];
        if (current_.count(key) || leaving_.count(key)) continue;
        auto found = places_.find(key);
        if (found == places_.end()) continue;
        QWidget* place = found->second;
        places_.erase(found);
        if (!place) continue;
        if (!animated || leaveAtOnce.count(key)) {
            place->hide();
            place->deleteLater();
        } else {
            auto exit = exits_.find(key);
            leave(key, place, i == 0 ? QString() : placedOrder_[i - 1],
                  exit == exits_.end() ? Leave(defaultExit_) : exit->second);
        }
    }
    // A leaving part whose neighbour went without a trace stands after that neighbour's own neighbour.
    auto standing = [this](const QString& key) {
        return key.isEmpty() || current_.count(key) || leaving_.count(key);
    };
    for (auto& [key, part] : leaving_) {
        part.placed = false;
        while (!standing(part.anchor)) {
            auto at = std::find(placedOrder_.begin(), placedOrder_.end(), part.anchor);
            part.anchor = (at == placedOrder_.end() || at == placedOrder_.begin()) ? QString() : *(at - 1);
        }
    }
}

// The parts that stay but changed their order fly from their old place to the new one: all but a longest
// run of parts whose order held.
void RemindersPageMotion::flyMoved(const std::vector<QString>& keys) {
    if (!stage_) return;
    std::map<QString, size_t> before;
    for (size_t i = 0; i < placedOrder_.size(); ++i) before[placedOrder_[i]] = i;
    std::vector<QString> kept;
    std::vector<size_t> oldIndex;
    for (const QString& key : keys) {
        auto at = before.find(key);
        if (at == before.end() || !places_.count(key) || !places_[key]) continue;
        kept.push_back(key);
        oldIndex.push_back(at->second);
    }
    const std::vector<bool> held = Motion::keepsPlace(oldIndex);
    const Timing timing = column(reduced_());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (held[i]) continue;
        auto* place = asPlace(places_[kept[i]]);
        if (!place->isVisible() || place->height() <= 0) continue;
        QPixmap picture;
        QPoint from;
        if (auto* flying = static_cast<FlyingPart*>(place->flight.data())) {
            picture = flying->picture();
            from = flying->pos();
            delete flying;
        } else {
            picture = place->grab();
            from = place->mapTo(stage_, QPoint(0, 0));
        }
        new FlyingPart(picture, from, place, stage_, timing);
    }
}

void RemindersPageMotion::leave(const QString& key, QWidget* place, const QString& anchor, Leave exit) {
    const bool reduced = reduced_();
    // A part that leaves in flight leaves as its flying picture showed it.
    auto* flying = static_cast<FlyingPart*>(asPlace(place)->flight.data());
    auto style = LeavingPart::Style::shrinks;
    switch (reduced ? Exit::fades : exit.exit) {
        case Exit::shrinks:
            style = LeavingPart::Style::shrinks;
            break;
        case Exit::toTop:
            style = LeavingPart::Style::toTop;
            break;
        case Exit::toRight:
            style = LeavingPart::Style::toRight;
            break;
        case Exit::toLeading:
            style = LeavingPart::Style::toLeading;
            break;
        case Exit::fades:
            style = LeavingPart::Style::fades;
            break;
    }
    auto* view = new LeavingPart(flying ? flying->picture() : place->grab(), place->height(), style);
    delete flying;
    view->setObjectName(leavingName(key));
    place->hide();
    place->deleteLater();
    auto* animation = progress(view, column(reduced), exit.delay);
    connect(animation, &QVariantAnimation::valueChanged, view,
            [view](const QVariant& value) { view->setProgress(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, key, view] {
        auto it = leaving_.find(key);
        if (it != leaving_.end() && it->second.view == view) leaving_.erase(it);
        view->hide();
        view->deleteLater();
    });
    leaving_[key] = Leaving{view, anchor, false};
    animation->start();
}

QWidget* RemindersPageMotion::place(const QString& key, QWidget* content, Arrival arrival) {
    placing_.push_back(key);
    const Timing timing = column(animated_ ? reduced_() : false);
    auto found = places_.find(key);
    if (found == places_.end() || !found->second) {
        auto* made = new PartPlace;
        made->setObjectName(QStringLiteral("place.") + key);
        made->setContent(content);
        places_[key] = made;
        if (animated_)
            made->reshape(0, arrival.fades, timing, arrival.fromTop && !reduced_(),
                          arrival.fromLeading && !reduced_(), arrival.delay);
        return made;
    }
    auto* kept = asPlace(found->second);
    const bool changed = kept->content() != content;
    const int from = kept->shownHeight();
    kept->setContent(content);
    if (animated_ && changed && (arrival.fadesAgain || (arrival.heightMoves && kept->fullHeight() != from)))
        kept->reshape(from, arrival.fadesAgain, timing);
    return kept;
}

void RemindersPageMotion::leavingAfter(const QString& key, QBoxLayout* column) {
    for (auto& [leavingKey, part] : leaving_) {
        if (part.placed || part.anchor != key || !part.view) continue;
        part.placed = true;
        column->addWidget(part.view);
        part.view->show();
        placing_.push_back(leavingKey);
        leavingAfter(leavingKey, column);
    }
}

void RemindersPageMotion::endColumn(QBoxLayout* column) {
    for (auto& [key, part] : leaving_) {
        if (part.placed || !part.view) continue;
        part.placed = true;
        column->addWidget(part.view);
        part.view->show();
        placing_.push_back(key);
    }
    const std::set<QString> used(placing_.begin(), placing_.end());
    for (auto it = places_.begin(); it != places_.end();) {
        if (!used.count(it->first)) {
            if (it->second) {
                it->second->hide();
                it->second->deleteLater();
            }
            it = places_.erase(it);
        } else {
            ++it;
        }
    }
    placedOrder_ = placing_;
}

void RemindersPageMotion::reset() {
    for (auto& [key, part] : leaving_) delete part.view;
    leaving_.clear();
    for (auto& [key, place] : places_)
        if (place) {
            delete asPlace(place)->flight;
            place->hide();
            place->deleteLater();
        }
    places_.clear();
    placedOrder_.clear();
}

QWidget* RemindersPageMotion::placeOf(const QString& key) const {
    auto found = places_.find(key);
    return found == places_.end() ? nullptr : found->second.data();
}

void RemindersPageMotion::endCrossFade() {
    if (crossAnimation_) {
        crossAnimation_->stop();
        delete crossAnimation_;
    }
    delete crossPicture_;
    if (crossContent_) crossContent_->setGraphicsEffect(nullptr);
}

void RemindersPageMotion::crossFade(QWidget* viewport, QWidget* content, const QPixmap& before,
                                    Timing timing) {
    endCrossFade();
    auto* picture = new FadingPicture(before, viewport);
    picture->setObjectName(QStringLiteral("remindersCrossFade"));
    picture->show();
    picture->raise();
    auto* effect = new ShownOpacityEffect(content);
    effect->setOpacity(0);
    content->setGraphicsEffect(effect);
    crossPicture_ = picture;
    crossContent_ = content;
    auto* animation = progress(this, timing);
    crossAnimation_ = animation;
    connect(animation, &QVariantAnimation::valueChanged, picture, [picture, effect](const QVariant& value) {
        const double t = value.toDouble();
        picture->setOpacity(1.0 - t);
        effect->setOpacity(t);
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        crossAnimation_->deleteLater();
        crossAnimation_ = nullptr;
        endCrossFade();
    });
    animation->start();
}

void RemindersPageMotion::scrollTo(QScrollArea* area, QWidget* target) {
    if (scroll_) {
        scroll_->stop();
        delete scroll_;
    }
    QScrollBar* bar = area->verticalScrollBar();
    const int start = bar->value();
    QPointer<QScrollArea> held = area;
    QPointer<QWidget> row = target;
    // The least movement from where the scroll started that shows the whole row.
    auto goal = [held, row, start]() -> int {
        if (!held || !row || !held->widget()) return start;
        const int top = row->mapTo(held->widget(), QPoint(0, 0)).y();
        const int bottom = top + row->height();
        const int shown = held->viewport()->height();
        int to = start;
        if (top < start) {
            to = top;
        } else if (bottom > start + shown) {
            to = std::min(top, bottom - shown);
        }
        return std::clamp(to, held->verticalScrollBar()->minimum(), held->verticalScrollBar()->maximum());
    };
    auto* animation = progress(this, column(reduced_()));
    scroll_ = animation;
    connect(animation, &QVariantAnimation::valueChanged, area, [bar, start, goal](const QVariant& value) {
        bar->setValue(static_cast<int>(std::lround(start + (goal() - start) * value.toDouble())));
    });
    connect(animation, &QVariantAnimation::finished, this, [this, bar, goal, held] {
        if (held) bar->setValue(goal());
        scroll_->deleteLater();
        scroll_ = nullptr;
    });
    animation->start();
}

void RemindersPageMotion::fade(QWidget* widget, bool shown, std::function<void()> hidden) {
    if (shown == (widget->isVisibleTo(widget->parentWidget()) && !isFadingOut(widget))) return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    const double from = effect ? effect->opacity() : (shown ? 0.0 : 1.0);
    if (auto* running =
            widget->findChild<QVariantAnimation*>(QString::fromLatin1(kFadeName), Qt::FindDirectChildrenOnly))
        delete running;
    if (!effect) {
        effect = new ShownOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(from);
    widget->setProperty(kFadingOut, !shown);
    if (shown) widget->show();
    auto* animation = new QVariantAnimation(widget);
    animation->setObjectName(QString::fromLatin1(kFadeName));
    faded_.erase(std::remove(faded_.begin(), faded_.end(), nullptr), faded_.end());
    if (std::find(faded_.begin(), faded_.end(), widget) == faded_.end()) faded_.push_back(widget);
    const Timing timing = column(reduced_());
    animation->setStartValue(from);
    animation->setEndValue(shown ? 1.0 : 0.0);
    const double distance = std::abs((shown ? 1.0 : 0.0) - from);
    animation->setDuration(std::max(1, static_cast<int>(std::lround(timing.milliseconds * distance))));
    animation->setEasingCurve(timing.curve);
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, widget, [widget, shown, animation, hidden] {
        widget->setGraphicsEffect(nullptr);
        widget->setProperty(kFadingOut, false);
        animation->deleteLater();
        if (shown) return;
        widget->hide();
        if (hidden) hidden();
    });
    animation->start();
}

void RemindersPageMotion::setShown(QWidget* widget, bool shown) {
    if (auto* running =
            widget->findChild<QVariantAnimation*>(QString::fromLatin1(kFadeName), Qt::FindDirectChildrenOnly))
        delete running;
    if (qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect())) widget->setGraphicsEffect(nullptr);
    widget->setProperty(kFadingOut, false);
    widget->setVisible(shown);
}

bool RemindersPageMotion::isFadingOut(const QWidget* widget) {
    return widget->property(kFadingOut).toBool();
}

bool RemindersPageMotion::isMoving() const {
    if (crossAnimation_ || scroll_ || !leaving_.empty()) return true;
    for (const auto& picture : toastPictures_)
        if (picture && !asToastPicture(picture)->ended()) return true;
    for (const auto& [key, place] : places_)
        if (place && asPlace(place)->isMoving()) return true;
    for (const auto& widget : faded_)
        if (widget &&
            widget->findChild<QVariantAnimation*>(QString::fromLatin1(kFadeName), Qt::FindDirectChildrenOnly))
            return true;
    return false;
}

const QString RemindersPageMotion::toastComingName = QStringLiteral("remindersToastComing");
const QString RemindersPageMotion::toastChangingName = QStringLiteral("remindersToastChanging");
const QString RemindersPageMotion::toastGoingName = QStringLiteral("remindersToastGoing");

// Below the bottom edge: lowered by the whole distance from its resting place to the page's bottom.
static double belowTheEdge(const QWidget* toast) {
    return toast->parentWidget() ? toast->parentWidget()->height() - toast->y() : toast->height();
}

void RemindersPageMotion::toastComes(QWidget* toast, QPixmap picture) {
    if (toastComing_) asToastPicture(toastComing_)->end();
    const bool reduced = reduced_();
    auto* made = new ToastPicture(std::move(picture), toast->geometry(), toast->parentWidget());
    made->setObjectName(toastComingName);
    made->reveals = toast;
    toast->hide();
    made->setPose({reduced ? 0.0 : belowTheEdge(toast), 0.0});
    toastComing_ = made;
    toastPictures_.erase(std::remove(toastPictures_.begin(), toastPictures_.end(), nullptr),
                         toastPictures_.end());
    toastPictures_.push_back(made);
    made->go({0.0, 1.0}, column(reduced));
}

void RemindersPageMotion::toastReplaced(QWidget* before, QWidget* after, QPixmap beforePicture,
                                        QPixmap afterPicture) {
    toastPictures_.erase(std::remove(toastPictures_.begin(), toastPictures_.end(), nullptr),
                         toastPictures_.end());
    if (toastComing_ && asToastPicture(toastComing_)->reveals == before) {
        auto* coming = asToastPicture(toastComing_);
        coming->reveals = after;
        after->hide();
        coming->setPicture(std::move(afterPicture));
        return;
    }
    for (auto& picture : toastPictures_)
        if (picture && picture->objectName() == toastChangingName) asToastPicture(picture)->end();
    auto* made = new ToastPicture(std::move(beforePicture), before->geometry(), after->parentWidget());
    made->setObjectName(toastChangingName);
    after->show();
    made->raise();
    toastPictures_.push_back(made);
    made->go({0.0, 0.0}, column(reduced_()));
}

void RemindersPageMotion::toastGoes(QWidget* toast, QPixmap picture, std::function<void()> gone) {
    const bool reduced = reduced_();
    for (auto& changing : toastPictures_)
        if (changing && changing->objectName() == toastChangingName) asToastPicture(changing)->end();
    ToastPicture* going = nullptr;
    if (toastComing_ && asToastPicture(toastComing_)->reveals == toast) {
        // A toast still coming turns back from where it is.
        going = asToastPicture(toastComing_);
        going->setRest(toast->geometry());
        going->reveals = nullptr;
        toastComing_ = nullptr;
    } else {
        going = new ToastPicture(std::move(picture), toast->geometry(), toast->parentWidget());
        toastPictures_.push_back(going);
    }
    going->setObjectName(toastGoingName);
    going->gone = std::move(gone);
    toast->hide();
    going->go({reduced ? going->pose().drop : belowTheEdge(toast), 0.0}, column(reduced));
}

void RemindersPageMotion::endToast() {
    const auto pictures = toastPictures_;
    toastPictures_.clear();
    toastComing_ = nullptr;
    for (const auto& picture : pictures)
        if (picture) asToastPicture(picture)->end();
}
