#include "Design/UrgencyMark.hpp"

#include "Design/Appearance.hpp"
#include "Design/Motion.hpp"
#include "Design/PlainText.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/Theme.hpp"

#include <QPainter>
#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr QRectF kBars[] = {{1.5, 3, 3, 9}, {5.5, 1.5, 3, 11}, {9.5, 3, 3, 9}};

QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

void paintBar(QPainter& painter, QPointF origin, int index, const QColor& color) {
    painter.setBrush(color);
    painter.drawRoundedRect(kBars[index].translated(origin), 1.5, 1.5);
}

}  // namespace

UrgencyMark::UrgencyMark(std::function<bool()> reducesMotion, QWidget* parent)
    : QWidget(parent), reducesMotion_(std::move(reducesMotion)) {
    if (!reducesMotion_) reducesMotion_ = [] { return Appearance::shared().reducesMotion(); };
    setFixedSize(14, 14);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QColor UrgencyMark::restingColor(int index, std::optional<Urgency> urgency) {
    if (!urgency || index > static_cast<int>(*urgency)) return Theme::rule.color();
    switch (*urgency) {
        case Urgency::low:
            return Theme::accentSoft.color();
        case Urgency::medium:
            return Theme::accent.color();
        case Urgency::high:
            return Theme::danger.color();
    }
    return Theme::rule.color();
}

void UrgencyMark::paint(QPainter& painter, QPointF origin, std::optional<Urgency> urgency) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) paintBar(painter, origin, i, restingColor(i, urgency));
    painter.restore();
}

QColor UrgencyMark::barColor(int index) const {
    const Bar& bar = bars_[static_cast<std::size_t>(index)];
    const QColor to = restingColor(index, urgency_);
    return bar.t >= 1 ? to : mix(bar.from, to, bar.t);
}

bool UrgencyMark::isMoving() const {
    return std::any_of(bars_.begin(), bars_.end(), [](const Bar& bar) { return !bar.animation.isNull(); });
}

void UrgencyMark::set(std::optional<Urgency> urgency, const std::string& reason) {
    setToolTip(PlainText::toolTip(QString::fromStdString(reason)));
    setAccessibleName(urgency ? QString::fromStdString(urgencyTitle(*urgency)) : QString());
    if (shownOnce_ && urgency == urgency_) return;
    const bool moves = shownOnce_ && isVisible();
    std::array<QColor, 3> before;
    for (int i = 0; i < 3; ++i) before[static_cast<std::size_t>(i)] = barColor(i);
    urgency_ = urgency;
    shownOnce_ = true;
    const bool reduced = reducesMotion_();
    for (int i = 0; i < 3; ++i) {
        Bar& bar = bars_[static_cast<std::size_t>(i)];
        if (bar.animation) bar.animation->stop();
        delete bar.animation;
        bar.from = before[static_cast<std::size_t>(i)];
        bar.t = 1;
        if (!moves || bar.from == restingColor(i, urgency_)) continue;
        bar.t = 0;
        const Motion::Timing timing = Motion::spring(reduced, 0.2, 0.85);
        auto* group = new QSequentialAnimationGroup(this);
        if (!reduced && i > 0) group->addPause(40 * i);
        auto* change = new QVariantAnimation(group);
        change->setStartValue(0.0);
        change->setEndValue(1.0);
        change->setDuration(timing.milliseconds);
        change->setEasingCurve(timing.curve);
        connect(change, &QVariantAnimation::valueChanged, this, [this, i](const QVariant& value) {
            bars_[static_cast<std::size_t>(i)].t = value.toDouble();
            update();
        });
        group->addAnimation(change);
        connect(group, &QAbstractAnimation::finished, this, [this, i] {
            bars_[static_cast<std::size_t>(i)].t = 1;
            update();
        });
        bar.animation = group;
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    update();
}

void UrgencyMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) paintBar(p, {}, i, barColor(i));
}
