#include "Meetings/NoteTitleField.hpp"

#include "Design/Theme.hpp"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char(' '));
    text.replace(QChar(0x2028), QLatin1Char(' '));
    return text;
}

// Moves a cut that falls between the two halves of a surrogate pair to after the pair.
qsizetype onCharacter(const QString& text, qsizetype at) {
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at + 1;
    return at;
}

}  // namespace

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
    // An edit while the whole of a long title is selected replaces all of it, the part outside the window
    // too. It runs before `textChanged`, so the edit reported is the new title.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (settingText_ || !wholeSelected_ || (removed == 0 && added == 0)) return;
        wholeSelected_ = false;
        head_.clear();
        tail_.clear();
    });
    connect(this, &QTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!settingText_) emit textEdited(text());
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!wholeSelected_ || settingText_) return;
        const QTextCursor cursor = textCursor();
        if (cursor.selectionStart() != 0 || cursor.selectionEnd() != documentLength()) wholeSelected_ = false;
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (settingText_ || moveQueued_) return;
        moveQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                moveQueued_ = false;
                moveWindowIfNeeded();
            },
            Qt::QueuedConnection);
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    fitHeight();
}

QString NoteTitleField::text() const {
    if (!hasHidden()) return toPlainText();
    return head_ + toPlainText() + tail_;
}

qsizetype NoteTitleField::documentLength() const {
    return std::max(0, document()->characterCount() - 1);
}

void NoteTitleField::setText(const QString& text) {
    const QString shown = toPlainText();
    if (text.size() == head_.size() + shown.size() + tail_.size() && text.startsWith(head_) &&
        text.endsWith(tail_) && QStringView(text).mid(head_.size(), shown.size()) == shown)
        return;
    if (text.size() <= kWindow) {
        head_.clear();
        tail_.clear();
        wholeSelected_ = false;
        settingText_ = true;
        setPlainText(text);
        settingText_ = false;
        return;
    }
    showAround(text, 0, 0);
}

void NoteTitleField::showAround(const QString& full, qsizetype caret, qsizetype anchor) {
    caret = std::clamp<qsizetype>(caret, 0, full.size());
    qsizetype start =
        std::clamp<qsizetype>(caret - kWindow / 2, 0, std::max<qsizetype>(0, full.size() - kWindow));
    start = onCharacter(full, start);
    const qsizetype end = onCharacter(full, std::min(full.size(), start + kWindow));
    head_ = full.left(start);
    tail_ = full.mid(end);
    wholeSelected_ = false;
    settingText_ = true;
    setPlainText(full.mid(start, end - start));
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(std::clamp<qsizetype>(anchor - start, 0, end - start)));
    cursor.setPosition(int(std::clamp<qsizetype>(caret - start, 0, end - start)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    settingText_ = false;
}

// A caret near an edge with title beyond it, or a document grown past three windows by typing, takes a new
// window around the caret.
void NoteTitleField::moveWindowIfNeeded() {
    if (wholeSelected_) return;
    const QTextCursor cursor = textCursor();
    const qsizetype length = documentLength();
    const qsizetype at = cursor.position();
    const bool nearStart = !head_.isEmpty() && at < kEdge;
    const bool nearEnd = !tail_.isEmpty() && at > length - kEdge;
    if (!nearStart && !nearEnd && length <= 3 * kWindow) return;
    const qsizetype offset = head_.size();
    showAround(text(), offset + at, offset + cursor.anchor());
    ensureCursorVisible();
}

qsizetype NoteTitleField::caretPosition() const {
    return head_.size() + textCursor().position();
}

void NoteTitleField::setCaretPosition(qsizetype position) {
    const qsizetype inDocument = position - head_.size();
    if (inDocument >= 0 && inDocument <= documentLength()) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(int(inDocument));
        setTextCursor(cursor);
        return;
    }
    showAround(text(), position, position);
}

void NoteTitleField::selectWholeTitle() {
    selectAll();
    wholeSelected_ = hasHidden();
}

int NoteTitleField::lineCount() const {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    // Title beyond the window takes lines of its own.
    if (hasHidden()) lines = std::max(lines, kMaximumLines + 1);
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
    if (hasHidden()) {
        if (event->matches(QKeySequence::SelectAll)) {
            event->accept();
            selectWholeTitle();
            return;
        }
        const bool toStart = event->matches(QKeySequence::MoveToStartOfDocument);
        const bool toEnd = event->matches(QKeySequence::MoveToEndOfDocument);
        if ((toStart && !head_.isEmpty()) || (toEnd && !tail_.isEmpty())) {
            event->accept();
            const QString full = text();
            const qsizetype at = toStart ? 0 : full.size();
            showAround(full, at, at);
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void NoteTitleField::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    const QString text = oneLine(source->text());
    const QTextCursor cursor = textCursor();
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    if (!wholeSelected_ && documentLength() - selected + text.size() <= 2 * kWindow) {
        insertPlainText(text);
        return;
    }
    // A paste that would outgrow the window: the new title made at once, the window around the caret after
    // the pasted text.
    QString full;
    qsizetype caret = 0;
    if (wholeSelected_) {
        full = text;
        caret = text.size();
    } else {
        const QString shown = toPlainText();
        full = head_ + shown.left(cursor.selectionStart()) + text + shown.mid(cursor.selectionEnd()) + tail_;
        caret = head_.size() + cursor.selectionStart() + text.size();
    }
    showAround(full, caret, caret);
    document()->clearUndoRedoStacks();
    ensureCursorVisible();
    fitHeight();
    emit textEdited(this->text());
}

QMimeData* NoteTitleField::createMimeDataFromSelection() const {
    if (!wholeSelected_) return QTextEdit::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(text());
    return data;
}

// The menu's "Select All" takes the whole title as the keys do. It selects the document, which holds a
// window of the title; no other entry selects all of a document that was not already selected.
void NoteTitleField::contextMenuEvent(QContextMenuEvent* event) {
    QPointer<QMenu> menu = createStandardContextMenu(event->pos());
    if (!menu) return;
    const bool wasWhole = selectsWholeDocument();
    const QAction* chosen = menu->exec(event->globalPos());
    if (chosen && !wasWhole && selectsWholeDocument()) selectWholeTitle();
    if (menu) menu->deleteLater();
}

bool NoteTitleField::selectsWholeDocument() const {
    const QTextCursor cursor = textCursor();
    return documentLength() > 0 && cursor.selectionStart() == 0 && cursor.selectionEnd() == documentLength();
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

// Away from the keyboard the title reads from its start.
void NoteTitleField::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    if (!head_.isEmpty()) showAround(text(), 0, 0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void NoteTitleField::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitHeight();
}
