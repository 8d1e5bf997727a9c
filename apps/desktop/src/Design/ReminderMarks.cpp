#include "Design/ReminderMarks.hpp"

#include "Base/Texts.hpp"
#include "Design/Appearance.hpp"
#include "Design/FocusRing.hpp"
#include "Design/Motion.hpp"
#include "Design/Theme.hpp"
#include "Shared/DueTexts.hpp"

#include <QLineF>
#include <QPainter>

#include <QTextBoundaryFinder>
#include <algorithm>

namespace ReminderGlyphs {

QPainterPath check() {
    QPainterPath p;
    p.moveTo(2, 5.2);
    p.lineTo(4.2, 7.3);
    p.lineTo(8, 3);
    return p;
}

QPainterPath sparkle() {
    static const QPointF points[] = {{7, 1.5},  {8.2, 5.8}, {12.5, 7}, {8.2, 8.2},
                                     {7, 12.5}, {5.8, 8.2}, {1.5, 7},  {5.8, 5.8}};
    QPainterPath p;
    p.moveTo(points[0]);
    for (std::size_t i = 1; i < std::size(points); ++i) p.lineTo(points[i]);
    p.closeSubpath();
    return p;
}

QPainterPath calendar() {
    QPainterPath p;
    p.addRoundedRect(QRectF(1.5, 2.5, 11, 10), 2, 2);
    p.moveTo(1.5, 5.5);
    p.lineTo(12.5, 5.5);
    p.moveTo(4.5, 1.2);
    p.lineTo(4.5, 3.5);
    p.moveTo(9.5, 1.2);
    p.lineTo(9.5, 3.5);
    return p;
}

QPainterPath bell() {
    QPainterPath p;
    p.moveTo(3.5, 10);
    p.lineTo(3.5, 6.5);
    p.arcTo(QRectF(3.5, 3, 7, 7), 180, -180);
    p.lineTo(10.5, 10);
    p.lineTo(11.5, 11);
    p.lineTo(2.5, 11);
    p.closeSubpath();
    p.moveTo(5.8, 12.3);
    p.arcTo(QRectF(5.8, 11.1, 2.4, 2.4), 180, 180);
    return p;
}

QPainterPath lock() {
    QPainterPath p;
    p.addRoundedRect(QRectF(1, 4.5, 8, 5.5), 1.2, 1.2);
    p.moveTo(3, 4.5);
    p.lineTo(3, 3.2);
    p.arcTo(QRectF(3, 1.2, 4, 4), 180, -180);
    p.lineTo(7, 4.5);
    return p;
}

QPainterPath arrow() {
    QPainterPath p;
    p.moveTo(2, 6);
    p.lineTo(9, 6);
    p.moveTo(6.5, 3.2);
    p.lineTo(9.3, 6);
    p.lineTo(6.5, 8.8);
    return p;
}

QPainterPath plus(qreal size, qreal inset) {
    QPainterPath p;
    p.moveTo(size / 2, inset);
    p.lineTo(size / 2, size - inset);
    p.moveTo(inset, size / 2);
    p.lineTo(size - inset, size / 2);
    return p;
}

void paintSparkle(QPainter& painter, QPointF origin, qreal size, const QColor& color) {
    painter.save();
    painter.translate(origin);
    painter.scale(size / 14, size / 14);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(sparkle(), QPen(color, 1.3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.restore();
}

void paintTeamGlyph(QPainter& painter, QPointF origin, const Team& team) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    if (team.isPersonal) {
        painter.strokePath(lock(),
                           QPen(Theme::inkSecondary.color(), 1.1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::colorFromRGB(team.color));
        painter.drawRoundedRect(QRectF(0, 2, 7, 7), 2, 2);
    }
    painter.restore();
}

}  // namespace ReminderGlyphs

std::string urgencyTitle(Urgency urgency) {
    switch (urgency) {
        case Urgency::low:
            return Texts::localized("Low urgency");
        case Urgency::medium:
            return Texts::localized("Medium urgency");
        case Urgency::high:
            return Texts::localized("High urgency");
    }
    return {};
}

std::string urgencyExplanation(Urgency urgency, const std::string& reason) {
    QString text = QString::fromStdString(reason);
    if (!text.isEmpty()) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        const qsizetype first = std::max<qsizetype>(1, graphemes.toNextBoundary());
        text = text.left(first).toLower() + text.mid(first);
    }
    const char* key = urgency == Urgency::low ? QT_TRANSLATE_NOOP("Pelmoset", "Low urgency because %@")
                      : urgency == Urgency::medium
                          ? QT_TRANSLATE_NOOP("Pelmoset", "Medium urgency because %@")
                          : QT_TRANSLATE_NOOP("Pelmoset", "High urgency because %@");
    return Texts::fill(key, {text.toStdString()});
}

ReminderCircle::ReminderCircle(bool isDone, bool isHovered, int size, std::function<void()> action,
                               QWidget* parent, std::function<bool()> reducesMotion)
    : QAbstractButton(parent),
      done_(isDone),
      hovered_(isHovered),
      progress_(isDone ? 1 : 0),
      reducesMotion_(std::move(reducesMotion)) {
    if (!reducesMotion_) reducesMotion_ = [] { return Appearance::shared().reducesMotion(); };
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, FocusRing::kCapsule);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    set(isDone, isHovered);
}

void ReminderCircle::set(bool isDone, bool isHovered) {
    const bool changed = isDone != done_;
    done_ = isDone;
    hovered_ = isHovered;
    setAccessibleName(done_ ? Texts::tr("Reopen") : Texts::tr("Complete"));
    if (changed) {
        if (isVisible()) {
            run(progress_);
        } else {
            if (animation_) animation_->stop();
            delete animation_;
            progress_ = done_ ? 1 : 0;
        }
    }
    update();
}

void ReminderCircle::animateFrom(bool wasDone) {
    if (wasDone != done_) run(wasDone ? 1 : 0);
}

void ReminderCircle::run(double from) {
    const double to = done_ ? 1 : 0;
    if (animation_) animation_->stop();
    delete animation_;
    progress_ = from;
    reduced_ = reducesMotion_();
    const Motion::Timing timing = Motion::spring(reduced_, 0.35, 0.75);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(timing.milliseconds);
    animation->setEasingCurve(timing.curve);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, to] {
        progress_ = to;
        update();
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

double ReminderCircle::discScale() const {
    if (reduced_) return 1;
    return 0.5 + 0.5 * std::max(0.0, progress_);
}

bool ReminderCircle::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= width() * width() / 4.0;
}

void ReminderCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown()) p.setOpacity(0.6);
    const qreal base = p.opacity();
    const QRectF frame(rect());
    const QPointF box = frame.center() - QPointF(5, 5);
    const double t = std::clamp(progress_, 0.0, 1.0);
    // The ring and the hover's pale check fade out as the circle completes.
    if (t < 1) {
        p.setOpacity(base * (1 - t));
        p.setPen(QPen(hovered_ && !done_ ? Theme::accent.color() : Theme::inkFaint.color(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(frame.adjusted(0.75, 0.75, -0.75, -0.75));
        if (hovered_ && !done_) {
            QColor pale = Theme::accent.color();
            pale.setAlphaF(0.45);
            p.strokePath(ReminderGlyphs::check().translated(box),
                         QPen(pale, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    if (t <= 0) return;
    // The disc fades in, scaled about its centre; the white check draws itself from its first point.
    p.setOpacity(base * t);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::accent.color());
    const double scale = discScale();
    const QSizeF disc = frame.size() * scale;
    p.drawEllipse(QRectF(frame.center() - QPointF(disc.width() / 2, disc.height() / 2), disc));
    p.setOpacity(base);
    const QPainterPath check = ReminderGlyphs::check().translated(box);
    QPainterPath drawn;
    if (t >= 1) {
        drawn = check;
    } else {
        // The path's two strokes, cut at the fraction `t` of their length.
        const qreal length = check.length();
        const qreal cut = check.percentAtLength(length * t);
        drawn.moveTo(check.pointAtPercent(0));
        const QPointF corner = check.elementAt(1);
        if (check.percentAtLength(QLineF(check.elementAt(0), corner).length()) <= cut) drawn.lineTo(corner);
        drawn.lineTo(check.pointAtPercent(cut));
    }
    p.strokePath(drawn, QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
