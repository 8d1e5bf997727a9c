#include "Design/RollingText.hpp"

#include "Design/Elision.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// The first run of digits in `text` as a number.
std::optional<qlonglong> firstNumber(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && !text[start].isDigit()) ++start;
    qsizetype end = start;
    while (end < text.size() && text[end].isDigit()) ++end;
    if (end == start) return std::nullopt;
    bool ok = false;
    const qlonglong value = text.mid(start, end - start).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

void drawLine(QPainter& p, qreal x, const QRectF& box, qreal dy, const QString& text) {
    if (text.isEmpty()) return;
    p.drawText(QRectF(x, box.top() + dy, 1e4, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace

RollingText::RollingText(QWidget* owner)
    : QObject(owner), owner_(owner), animation_(new QVariantAnimation(this)) {
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this] { owner_->update(); });
    connect(animation_, &QAbstractAnimation::finished, this, [this] { owner_->update(); });
}

void RollingText::roll(const QString& from, const QString& to, const Motion::Timing& timing, bool reduced) {
    if (from == to || !owner_->isVisible()) {
        if (from != to) animation_->stop();
        return;
    }
    const auto before = firstNumber(from), after = firstNumber(to);
    up_ = !before || !after || *after >= *before;
    from_ = from;
    reduced_ = reduced;
    animation_->stop();
    animation_->setDuration(timing.milliseconds);
    animation_->setEasingCurve(timing.curve);
    animation_->start();
}

bool RollingText::isRolling() const {
    return animation_->state() != QAbstractAnimation::Stopped;
}

void RollingText::paint(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                        const QColor& color, Qt::Alignment align, qreal travel, const QRectF& clip) const {
    const QFontMetricsF metrics(font);
    const bool centred = align & Qt::AlignHCenter;
    p.save();
    p.setFont(font);
    p.setPen(color);
    if (!isRolling()) {
        const QString shown = Elision::elided(metrics, text, box.width());
        p.drawText(box, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                   shown);
        p.restore();
        return;
    }
    // What both texts start and end with stands; only the part between rolls.
    const QString& from = from_;
    qsizetype head = 0;
    const qsizetype shorter = std::min(from.size(), text.size());
    while (head < shorter && from[head] == text[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && from[from.size() - 1 - tail] == text[text.size() - 1 - tail]) ++tail;
    const QString prefix = text.left(head), suffix = text.right(tail);
    const QString leaving = from.mid(head, from.size() - head - tail);
    const QString coming = text.mid(head, text.size() - head - tail);

    const qreal t = std::clamp(animation_->currentValue().toDouble(), 0.0, 1.0);
    const auto lerp = [t](qreal a, qreal b) { return a + (b - a) * t; };
    const auto startOf = [&](const QString& s) {
        return centred ? box.center().x() - metrics.horizontalAdvance(s) / 2 : box.left();
    };
    const qreal x = lerp(startOf(from), startOf(text));
    const qreal middle = x + metrics.horizontalAdvance(prefix);
    const qreal shift = reduced_ ? 0 : travel * (up_ ? 1 : -1);
    const qreal opacity = p.opacity();
    p.setClipRect(clip, Qt::IntersectClip);
    drawLine(p, x, box, 0, prefix);
    p.setOpacity(opacity * (1 - t));
    drawLine(p, middle, box, -shift * t, leaving);
    p.setOpacity(opacity * t);
    drawLine(p, middle, box, shift * (1 - t), coming);
    p.setOpacity(opacity);
    drawLine(p, middle + lerp(metrics.horizontalAdvance(leaving), metrics.horizontalAdvance(coming)), box, 0,
             suffix);
    p.restore();
}
