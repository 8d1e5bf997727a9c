#include "ThemeLabel.hpp"

#include "Design/Elision.hpp"
#include "Design/PlainText.hpp"
#include "Design/TextWidth.hpp"
#include "Design/ThemeBinding.hpp"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

ThemeLabel::ThemeLabel(const QString& text, const QFont& font, const Theme::ThemeColor& color,
                       QWidget* parent)
    : QLabel(parent), color_(color) {
    // Its texts are names, titles and server texts: never read as markup. A view that styles its own
    // text asks for rich text and escapes what it shows.
    setTextFormat(Qt::PlainText);
    setText(text);
    // Inside a button a label would take the button's text role; this one always draws in its colour.
    setForegroundRole(QPalette::WindowText);
    setFont(font);
    applyAlignment();
    applyColor();
    // Subclasses draw their own text from the palette: it follows the scheme before any paint.
    ThemeBinding::onSchemeChange(this, [this] { applyColor(); });
}

void ThemeLabel::setText(const QString& text) {
    QLabel::setText(wordWrap() ? text : Elision::bounded(text, kWidestLine));
}

ThemeLabel* ThemeLabel::eyebrow(const QString& text, const Theme::ThemeColor& color, QWidget* parent) {
    return new ThemeLabel(text, Theme::eyebrowFont(), color, parent);
}

void ThemeLabel::setColor(const Theme::ThemeColor& color) {
    color_ = color;
    applyColor();
}

void ThemeLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    applyAlignment();
}

// Made absolute in the label's own layout direction, so the text's direction no longer turns it.
void ThemeLabel::applyAlignment() {
    QLabel::setAlignment(QStyle::visualAlignment(layoutDirection(), alignment_) | Qt::AlignAbsolute);
}

void ThemeLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) applyAlignment();
    QLabel::changeEvent(event);
}

void ThemeLabel::applyColor() {
    const QColor resolved = color_.color();
    if (palette().color(QPalette::WindowText) == resolved) return;
    QPalette shown = palette();
    shown.setColor(QPalette::WindowText, resolved);
    shown.setColor(QPalette::Text, resolved);
    setPalette(shown);
}

void ThemeLabel::setElided(bool elided) {
    elided_ = elided;
    updateGeometry();
    update();
}

void ThemeLabel::setBreaksLongWords(bool breaks) {
    breaksWords_ = breaks;
    setWordWrap(true);
    updateGeometry();
    update();
}

std::unique_ptr<QTextDocument> ThemeLabel::laidOut(int width) const {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(font());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    if (textFormat() == Qt::RichText)
        document->setHtml(text());
    else
        document->setPlainText(text());
    document->setTextWidth(std::max(1, width));
    return document;
}

int ThemeLabel::laidOutHeight(int width) const {
    const int line = QFontMetrics(font()).lineSpacing();
    return std::max(line, static_cast<int>(std::ceil(laidOut(width)->size().height())));
}

void ThemeLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // The cut is known as soon as the width is, drawn or not (a row scrolled out of sight).
    if (elided_) {
        const bool fits = TextWidth::of(font(), text()) <= contentsRect().width();
        setProperty(Elision::kProperty, fits ? QString() : text());
    }
    if (!breaksWords_) return;
    const int before = placed_ ? laidOutHeight(event->oldSize().width()) : -1;
    placed_ = true;
    // A layout that asks for the height by the hint (not by the width) asks again at the width it gave.
    if (laidOutHeight(event->size().width()) != before) updateGeometry();
}

QSize ThemeLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    if (breaksWords_) {
        const QMargins around = contentsMargins();
        const int width = placed_ ? this->width() : hint.width();
        return {hint.width(),
                laidOutHeight(width - around.left() - around.right()) + around.top() + around.bottom()};
    }
    // A one-line text asks for its real advance: at its own size the paint below never elides it.
    if (elided_) {
        const QMargins around = contentsMargins();
        const int needed = TextWidth::of(font(), text()) + around.left() + around.right() + 2 * margin();
        hint.setWidth(std::max(hint.width(), needed));
    }
    return hint;
}

QSize ThemeLabel::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    if (breaksWords_) {
        const QMargins around = contentsMargins();
        return {TextWidth::of(font(), QStringLiteral("W")) * 3 + around.left() + around.right(),
                QFontMetrics(font()).lineSpacing() + around.top() + around.bottom()};
    }
    return elided_ ? QSize(TextWidth::of(font(), QStringLiteral("…")) * 3, hint.height()) : hint;
}

int ThemeLabel::heightForWidth(int width) const {
    if (breaksWords_) {
        const QMargins around = contentsMargins();
        return laidOutHeight(std::min(width, maximumWidth()) - around.left() - around.right()) +
               around.top() + around.bottom();
    }
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
}

// The appearance may have changed since the last paint; the palette follows before the text is drawn.
void ThemeLabel::paintEvent(QPaintEvent* event) {
    applyColor();
    if (breaksWords_) {
        QPainter painter(this);
        const QRect box = contentsRect();
        const std::unique_ptr<QTextDocument> document = laidOut(box.width());
        painter.translate(box.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        context.clip = QRectF(0, 0, box.width(), box.height());
        document->documentLayout()->draw(&painter, context);
        return;
    }
    if (!elided_ || TextWidth::of(font(), text()) <= contentsRect().width()) {
        if (elided_ && !toolTip().isEmpty()) setToolTip(QString());
        if (elided_) setProperty(Elision::kProperty, QString());
        QLabel::paintEvent(event);
        return;
    }
    if (toolTip().isEmpty()) setToolTip(PlainText::toolTip(text()));
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    painter.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine,
                     Elision::elide(this, fontMetrics(), text(), box.width()));
}
