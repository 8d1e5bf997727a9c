#include "Design/ReminderPaint.hpp"

#include "Design/Elision.hpp"

#include <QPainter>

PaintedButton::PaintedButton(QSize size, Paint paint, QWidget* parent)
    : QAbstractButton(parent), size_(size), least_(size), paint_(std::move(paint)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PaintedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    if (paint_) paint_(painter, *this);
}

Glyph::Glyph(QSize size, std::function<void(QPainter&)> paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Glyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p);
}

OneLineLabel::OneLineLabel(const QString& text, const QFont& font, const Theme::ThemeColor& color,
                           QWidget* parent)
    : ThemeLabel(text, font, color, parent), color_(color) {
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString OneLineLabel::shownText() const {
    const QRect box = contentsRect();
    return Elision::elided(fontMetrics(), text(), box.width());
}

QSize OneLineLabel::minimumSizeHint() const {
    return {0, ThemeLabel::minimumSizeHint().height()};
}

void OneLineLabel::noteCut() {
    const QString shown = shownText();
    setProperty(Elision::kProperty, shown == text() ? QString() : text());
}

void OneLineLabel::resizeEvent(QResizeEvent* event) {
    ThemeLabel::resizeEvent(event);
    noteCut();
}

void OneLineLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(color_.color());
    p.setFont(font());
    const QString shown = shownText();
    setProperty(Elision::kProperty, shown == text() ? QString() : text());
    p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}
