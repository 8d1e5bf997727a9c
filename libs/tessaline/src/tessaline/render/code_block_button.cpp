#include "tessaline/render/code_block_button.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessaline {

namespace {

constexpr double kSpacing = 6;
constexpr double kPadX = 8;
constexpr double kPadY = 4;
constexpr double kRadius = 6;
constexpr double kGlyph = 10;

QFont labelFont() {
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

CodeBlockButton::CodeBlockButton(CodeBlockSelection selection, double topInset, double trailingInset,
                                 std::function<void()> onCopy, std::function<void(bool)> onHover,
                                 QWidget* parent)
    : QAbstractButton(parent), selection_(std::move(selection)), onHover_(std::move(onHover)) {
    setObjectName(QStringLiteral("codeBlockCopyButton"));
    setAccessibleName(QStringLiteral("Copy code"));
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [copy = std::move(onCopy)] {
        if (copy) copy();
    });
    setGeometry(placement(selection_, topInset, trailingInset, sizeHint(), layoutDirection()));
}

CodeBlockButton::~CodeBlockButton() {
    if (hovering_) reportHover(false);
}

QString CodeBlockButton::languageLabel() const {
    return selection_.language ? selection_.language->toUpper() : QString();
}

QSize CodeBlockButton::sizeHint() const {
    const QString label = languageLabel();
    const QFontMetricsF metrics(labelFont());
    double width = kGlyph, height = std::max(kGlyph, metrics.height());
    if (!label.isEmpty()) width += metrics.horizontalAdvance(label) + kSpacing;
    return {int(std::ceil(width + 2 * kPadX)), int(std::ceil(height + 2 * kPadY))};
}

QRect CodeBlockButton::placement(const CodeBlockSelection& selection, double topInset, double trailingInset,
                                 QSize size, Qt::LayoutDirection direction) {
    const QRectF r = selection.rect;
    const double x =
        direction == Qt::RightToLeft ? r.left() + trailingInset : r.right() - trailingInset - size.width();
    return {int(std::round(x)), int(std::round(r.top() + topInset)), size.width(), size.height()};
}

void CodeBlockButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(pill, kRadius, kRadius);
    painter.fillPath(path, QColor(0, 0, 0, int(std::round(255 * (isDown() ? 0.45 : 0.3)))));
    const QColor ink(255, 255, 255, int(std::round(255 * 0.8)));
    double x = kPadX;
    const QString label = languageLabel();
    if (!label.isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(ink);
        const QFontMetricsF metrics(labelFont());
        painter.drawText(QPointF(x, (pill.height() - metrics.height()) * 0.5 + metrics.ascent()), label);
        x += metrics.horizontalAdvance(label) + kSpacing;
    }
    // The copy glyph: two overlapping sheets.
    const double top = (pill.height() - kGlyph) * 0.5;
    painter.setPen(QPen(ink, 1.1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(x + 3, top, kGlyph - 3, kGlyph - 3), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(x, top + 3, kGlyph - 3, kGlyph - 3), 1.5, 1.5);
}

void CodeBlockButton::enterEvent(QEnterEvent* event) {
    reportHover(true);
    QAbstractButton::enterEvent(event);
}

void CodeBlockButton::leaveEvent(QEvent* event) {
    reportHover(false);
    QAbstractButton::leaveEvent(event);
}

void CodeBlockButton::hideEvent(QHideEvent* event) {
    reportHover(false);
    QAbstractButton::hideEvent(event);
}

void CodeBlockButton::reportHover(bool hovering) {
    hovering_ = hovering;
    if (onHover_) onHover_(hovering);
}

}  // namespace tessaline
