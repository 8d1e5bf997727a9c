#include "Design/BarButton.hpp"

#include "Design/Icons.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"

#include <QPainter>

namespace {

constexpr int kBlockHeight = 32;
constexpr int kBlockPadding = 12;
constexpr qreal kBlockRadius = 8;
constexpr int kPlainHeight = 40;
constexpr int kPlainPadding = 16;

struct GlyphMetrics {
    int width;
    int gap;
};

GlyphMetrics metrics(BarButton::Glyph glyph) {
    switch (glyph) {
        case BarButton::Glyph::none:
            return {0, 0};
        case BarButton::Glyph::stopSquare:
            return {9, 6};
        case BarButton::Glyph::recordDot:
        case BarButton::Glyph::spinner:
            return {9, 8};
        case BarButton::Glyph::copy:
            return {14, 7};
    }
    return {0, 0};
}

}  // namespace

BarButton::BarButton(const QString& text, Style style, Glyph glyph, QWidget* parent)
    : QAbstractButton(parent), style_(style), glyph_(glyph) {
    setText(text);
    setFont(Theme::systemFont(13, style == Style::filled ? QFont::DemiBold : QFont::Medium));
    if (isBlock()) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    spin_.setInterval(80);
    connect(&spin_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
    if (glyph == Glyph::spinner) spin_.start();
}

BarButton::BarButton(const QString& text, Style style, Glyph glyph, AccessibilityID id, QWidget* parent)
    : BarButton(text, style, glyph, parent) {
    Accessibility::apply(this, id, text);
}

void BarButton::setGlyph(Glyph glyph) {
    glyph_ = glyph;
    glyph == Glyph::spinner ? spin_.start() : spin_.stop();
    update();
}

void BarButton::setDimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    update();
}

int BarButton::glyphSpan() const {
    const GlyphMetrics m = metrics(glyph_);
    return m.width + m.gap;
}

QSize BarButton::sizeHint() const {
    const int content = glyphSpan() + TextWidth::of(font(), text());
    return isBlock() ? QSize(content + 2 * kBlockPadding, kBlockHeight)
                     : QSize(content + 2 * kPlainPadding, kPlainHeight);
}

void BarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (dimmed_)
        p.setOpacity(0.5);
    else if (dimsWhilePressed_ && isDown())
        p.setOpacity(0.6);
    const QRectF r = QRectF(rect());
    if (isBlock()) {
        const Theme::ThemeColor& fill = style_ == Style::filled     ? Theme::brand
                                        : style_ == Style::outlined ? Theme::raisedSurface
                                                                    : Theme::wash;
        p.setPen(Qt::NoPen);
        p.setBrush(fill.color());
        p.drawRoundedRect(r, kBlockRadius, kBlockRadius);
        if (style_ != Style::filled) {
            p.setPen(QPen(Theme::hairline.color(), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kBlockRadius - 0.5, kBlockRadius - 0.5);
        }
    }
    const QColor ink = style_ == Style::filled ? QColor(Qt::white) : Theme::ink.color();
    const int textWidth = TextWidth::of(font(), text());
    const qreal mid = r.height() / 2;
    qreal x = isBlock() ? (r.width() - (glyphSpan() + textWidth)) / 2 : kPlainPadding;
    switch (glyph_) {
        case Glyph::none:
            break;
        case Glyph::stopSquare:
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(x, mid - 4.5, 9, 9), 2, 2);
            break;
        case Glyph::recordDot:
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::danger.color());
            p.drawEllipse(QRectF(x, mid - 4.5, 9, 9));
            break;
        case Glyph::spinner:
            p.save();
            p.translate(x + 4.5, mid);
            for (int i = 0; i < 12; ++i) {
                QColor stroke = Theme::inkSecondary.color();
                stroke.setAlphaF(0.15 + 0.85 * ((12 + i - step_) % 12) / 11.0);
                p.setPen(QPen(stroke, 1.2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(0, -2.2), QPointF(0, -4.4));
                p.rotate(30);
            }
            p.restore();
            break;
        case Glyph::copy:
            Icons::paint(p, QRectF(x, mid - 7, 14, 14), QStringLiteral("doc.on.doc"), ink);
            break;
    }
    x += glyphSpan();
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, 0, textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
