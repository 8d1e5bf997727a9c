#include "Meetings/NoteTitleField.hpp"

#include "Design/Theme.hpp"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

NoteTitleField::NoteTitleField(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizePolicy(policy);
    connect(this, &QTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!settingText_) emit textEdited(toPlainText());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    fitHeight();
}

void NoteTitleField::setText(const QString& text) {
    if (text == toPlainText()) return;
    settingText_ = true;
    setPlainText(text);
    settingText_ = false;
}

int NoteTitleField::lineCount() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    return std::max(1, lines);
}

// The height of the first one or two lines: a line's height from the font, so an empty field is as tall as
// a title of one line.
int NoteTitleField::shownHeight() const {
    const QFontMetricsF metrics(font());
    const int lines = std::clamp(lineCount(), 1, kMaximumLines);
    return static_cast<int>(std::ceil(lines * metrics.lineSpacing()));
}

void NoteTitleField::fitHeight() {
    const int height = shownHeight() + contentsMargins().top() + contentsMargins().bottom();
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
}

QSize NoteTitleField::sizeHint() const {
    return {QTextEdit::sizeHint().width(), shownHeight()};
}

QSize NoteTitleField::minimumSizeHint() const {
    return {0, shownHeight()};
}

void NoteTitleField::keyPressEvent(QKeyEvent* event) {
    // A title has no line breaks: Return leaves the text as it is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit returnPressed();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void NoteTitleField::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char(' '));
    text.replace(QChar(0x2028), QLatin1Char(' '));
    insertPlainText(text);
}

void NoteTitleField::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    fitHeight();
}

// Away from the keyboard a title longer than two lines is read from its start, its second line cut with an
// ellipsis over the page's colour.
void NoteTitleField::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (hasFocus() || lineCount() <= kMaximumLines) return;
    const QTextBlock first = document()->firstBlock();
    const QTextLayout* layout = first.layout();
    if (!layout || layout->lineCount() < kMaximumLines) return;
    const QTextLine last = layout->lineAt(kMaximumLines - 1);
    const QPointF origin = document()->documentLayout()->blockBoundingRect(first).topLeft() -
                           QPointF(0, verticalScrollBar()->value());
    const QRectF line = last.rect().translated(origin);
    const QFontMetricsF metrics(font());
    const QString ellipsis = QStringLiteral("\u2026");
    const qreal end = std::min<qreal>(line.left() + last.naturalTextWidth(), viewport()->width());
    const QRectF cover(std::max<qreal>(line.left(), end - metrics.horizontalAdvance(ellipsis) - 2),
                       line.top(), viewport()->width(), line.height());
    QPainter painter(viewport());
    painter.fillRect(cover, Theme::page.color());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(cover, Qt::AlignLeft | Qt::AlignVCenter, ellipsis);
}

void NoteTitleField::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void NoteTitleField::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitHeight();
}
