// The text view's clipboard and drags: rich copy, paste from the best source on offer, moving a selection by
// drag, and drops of text, raw Markdown and (with a host hook) files.
#include "tessaline/editor/list_handler.hpp"
#include "tessaline/html_to_markdown.hpp"
#include "tessaline/rich_copy.hpp"
#include "tessaline/view/markdown_text_view.hpp"
#include "tessaline/view/paste_sources.hpp"
#include "tessaline/wiki_links.hpp"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUuid>

namespace tessaline {

QString MarkdownTextView::storageMarkdown(Range range) const {
    if (range.length <= 0 || range.end() > buffer_.length()) return {};
    const QString piece = buffer_.text().mid(range.location, range.length);
    if (coordinator_->configuration().rawSourceMode) return piece;
    const AttributeStore& store = buffer_.attributes();
    const auto idAt = [&store, range](qsizetype at) -> std::optional<QString> {
        const qsizetype i = range.location + at;
        if (i < 0 || i >= store.length()) return std::nullopt;
        const auto& attributes = store.attributesAt(i);
        const auto it = attributes.find(AttributeKey::WikiLinkID);
        if (it == attributes.end() || !std::holds_alternative<QString>(it->second)) return std::nullopt;
        return std::get<QString>(it->second);
    };
    return WikiLinkService::makeStorageState(piece, {}, idAt).first;
}

std::unique_ptr<QMimeData> MarkdownTextView::mimeDataFor(Range range) const {
    auto data = std::make_unique<QMimeData>();
    const auto& c = coordinator_->configuration().markdown;
    writeRichCopy(buffer_.text().mid(range.location, range.length), storageMarkdown(range), *data,
                  c.extensions, c.directiveDefinitions, c.directiveSettings);
    return data;
}

void MarkdownTextView::copy() {
    const Range sel = buffer_.selection();
    if (sel.length < 1) return;
    QApplication::clipboard()->setMimeData(mimeDataFor(sel).release());
}

void MarkdownTextView::cut() {
    const Range sel = buffer_.selection();
    if (sel.length < 1 || !buffer_.isEditable()) return;
    copy();
    buffer_.breakUndoCoalescing();
    buffer_.replace(sel, QString(), EditOrigin::Command);
    buffer_.setUndoActionName(tr("Cut"));
    buffer_.breakUndoCoalescing();
}

void MarkdownTextView::paste() {
    if (const QMimeData* data = QApplication::clipboard()->mimeData()) pasteFrom(*data);
}

bool MarkdownTextView::pasteFrom(const QMimeData& data) {
    if (!buffer_.isEditable()) return false;
    const QString name = tr("Paste");
    if (onPasteImage && data.hasImage()) {
        if (const auto markdown = onPasteImage(data); markdown && !markdown->isEmpty()) {
            if (const auto inserted = replaceProgrammatically(*markdown, buffer_.selection(), name)) {
                setSelection({inserted->end(), 0});
                scrollRangeToVisible({inserted->end(), 0});
            }
            return true;
        }
    }
    if (data.hasFormat(kRawMarkdownMimeType)) {
        const QString raw = normalizePastedText(QString::fromUtf8(data.data(kRawMarkdownMimeType)));
        if (!raw.isEmpty()) {
            pasteRawMarkdown(raw, name);
            return true;
        }
    }
    if (data.hasHtml()) {
        const QString html = data.html();
        if (htmlHasStructure(html)) {
            if (const auto converted = HTMLToMarkdownConverter::markdown(html)) {
                const QString text = normalizePastedText(*converted);
                if (!text.isEmpty()) {
                    insertPastedMarkdown(text, name);
                    return true;
                }
            }
        }
    }
    // Qt answers text() with the URL list when there is no text of its own.
    if (data.hasFormat(QStringLiteral("text/plain"))) {
        const QString text = normalizePastedText(data.text());
        if (!text.isEmpty()) {
            insertPastedMarkdown(text, name);
            return true;
        }
    }
    if (data.hasUrls()) {
        if (const auto contents = textFileContents(data.urls())) {
            const QString text = normalizePastedText(*contents);
            if (!text.isEmpty()) {
                insertPastedMarkdown(text, name);
                return true;
            }
        }
    }
    return false;
}

void MarkdownTextView::insertPastedMarkdown(const QString& text, const QString& actionName) {
    const Range sel = buffer_.selection();
    QString out = MarkdownListHandler::continueBlockquote(text, sel.location, buffer_.text());
    if (endsWithTableRow(out)) out += u'\n';
    insertPastedText(out, sel, actionName);
}

void MarkdownTextView::pasteRawMarkdown(const QString& text, const QString& actionName) {
    const Range sel = buffer_.selection();
    QString out = MarkdownListHandler::continueBlockquote(text, sel.location, buffer_.text());
    if (endsWithTableRow(out)) out += u'\n';
    if (out.contains(QLatin1String("[["))) {
        if (const auto inserted = replaceProgrammatically(out, sel, actionName)) {
            setSelection({inserted->end(), 0});
            scrollRangeToVisible({inserted->end(), 0});
            return;
        }
    }
    insertPastedText(out, sel, actionName);
}

void MarkdownTextView::insertPastedText(const QString& text, Range range, const QString& actionName) {
    buffer_.breakUndoCoalescing();
    coordinator_->setCurrentInput(InputKind::KeyDown);
    buffer_.replace(range, text, EditOrigin::Paste);
    coordinator_->setCurrentInput(InputKind::None);
    buffer_.setUndoActionName(actionName);
    buffer_.breakUndoCoalescing();
    scrollRangeToVisible({buffer_.selection().location, 0});
}

std::optional<Range> MarkdownTextView::replaceProgrammatically(const QString& text, Range range,
                                                               const QString& actionName) {
    const bool raw = coordinator_->configuration().rawSourceMode;
    QString display = text;
    WikiLinkService::Metadata links;
    if (!raw) std::tie(display, links) = WikiLinkService::makeDisplayState(text);
    buffer_.change.isProgrammaticEdit = true;
    buffer_.breakUndoCoalescing();
    if (!buffer_.shouldChangeText(range, display)) {
        buffer_.change.isProgrammaticEdit = false;
        return std::nullopt;
    }
    buffer_.replaceCharacters(range, display);
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        if (!it.value().id || it.value().id->isEmpty()) continue;
        const Range link{it.key().location, it.key().length};
        const qsizetype prefix = display.mid(link.location, 1) == u"!" ? 3 : 2;
        const qsizetype nameLength = link.length - prefix - 2;
        if (nameLength > 0)
            buffer_.attributes().addAttribute(AttributeKey::WikiLinkID, *it.value().id,
                                              {range.location + link.location + prefix, nameLength});
    }
    buffer_.didChangeText();
    buffer_.setUndoActionName(actionName);
    buffer_.breakUndoCoalescing();
    buffer_.change.isProgrammaticEdit = false;
    return Range{range.location, display.size()};
}

// ---- Drags ----

QString MarkdownTextView::dropFolder() {
    if (!dropDir_) {
        dropDir_ =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/TessalineDrop-XXXXXX"));
        if (!dropDir_->isValid()) {
            dropDir_.reset();
            return {};
        }
        QFile::setPermissions(dropDir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Removed at quit even when the view outlives the event loop.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { dropDir_.reset(); });
    }
    return dropDir_->path();
}

void MarkdownTextView::startSelectionDrag() {
    const Range sel = buffer_.selection();
    if (sel.length <= 0) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeDataFor(sel).release());
    draggedSelection_ = sel;
    drag->exec(buffer_.isEditable() ? (Qt::MoveAction | Qt::CopyAction) : Qt::CopyAction, Qt::MoveAction);
    draggedSelection_.reset();
    dropCaret_.reset();
    update();
}

namespace {

bool carriesText(const QMimeData* data) {
    return data && (data->hasFormat(kRawMarkdownMimeType) || data->hasFormat(QStringLiteral("text/plain")));
}

QList<QUrl> localFiles(const QMimeData* data) {
    QList<QUrl> out;
    if (!data) return out;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) out.push_back(url);
    return out;
}

}  // namespace

std::optional<Qt::DropAction> MarkdownTextView::dropActionFor(const QMimeData* data,
                                                              Qt::KeyboardModifiers modifiers,
                                                              bool internal) const {
    if (!buffer_.isEditable()) return std::nullopt;
    if (fileDrop && fileDrop->action) {
        const QList<QUrl> files = localFiles(data);
        if (!files.isEmpty()) {
            if (fileDrop->action(files, modifiers) == EditorFileDropAction::Refuse) return std::nullopt;
            return Qt::CopyAction;
        }
    }
    if (!localFiles(data).isEmpty() && !data->hasFormat(kRawMarkdownMimeType)) {
        // File drops need the host's hook; the app has none.
        return std::nullopt;
    }
    if (!carriesText(data)) return std::nullopt;
    return internal && !(modifiers & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction;
}

void MarkdownTextView::dragEnterEvent(QDragEnterEvent* event) {
    const auto action = dropActionFor(event->mimeData(), event->modifiers(), event->source() == this);
    if (!action) return event->ignore();
    event->setDropAction(*action);
    event->accept();
}

void MarkdownTextView::dragMoveEvent(QDragMoveEvent* event) {
    const auto action = dropActionFor(event->mimeData(), event->modifiers(), event->source() == this);
    if (!action) {
        dropCaret_.reset();
        update();
        return event->ignore();
    }
    dropCaret_ = indexAt(event->position());
    event->setDropAction(*action);
    event->accept();
    revealRect(caretRect(*dropCaret_));
    update();
}

void MarkdownTextView::dragLeaveEvent(QDragLeaveEvent*) {
    dropCaret_.reset();
    update();
}

void MarkdownTextView::dropEvent(QDropEvent* event) {
    dropCaret_.reset();
    update();
    const QMimeData* data = event->mimeData();
    const bool internal = event->source() == this && draggedSelection_;
    const auto action = dropActionFor(data, event->modifiers(), internal);
    if (!action) return event->ignore();
    qsizetype at = indexAt(event->position());
    const QString name = tr("Drop");

    if (fileDrop && fileDrop->action) {
        const QList<QUrl> files = localFiles(data);
        if (!files.isEmpty()) {
            const EditorFileDropAction what = fileDrop->action(files, event->modifiers());
            if (what == EditorFileDropAction::HandOff && fileDrop->handOff) fileDrop->handOff(files);
            if (what == EditorFileDropAction::Insert && fileDrop->markdown) {
                if (const auto markdown = fileDrop->markdown(files); markdown && !markdown->isEmpty()) {
                    if (const auto inserted = replaceProgrammatically(*markdown, {at, 0}, name))
                        setSelection({inserted->end(), 0});
                }
            }
            event->acceptProposedAction();
            return;
        }
    }

    QString text = data->hasFormat(kRawMarkdownMimeType) ? QString::fromUtf8(data->data(kRawMarkdownMimeType))
                                                         : data->text();
    if (text.isEmpty()) return event->ignore();
    if (internal && *action == Qt::MoveAction) {
        const Range from = *draggedSelection_;
        if (at >= from.location && at <= from.end()) return event->ignore();  // dropped onto itself
        // One undo step: the text leaves its place and arrives at the drop point.
        QUndoStack* stack = buffer_.undoStack();
        if (stack) stack->beginMacro(name);
        buffer_.breakUndoCoalescing();
        buffer_.replace(from, QString(), EditOrigin::Drop);
        if (at > from.location) at -= from.length;
        setSelection({at, 0});
        if (data->hasFormat(kRawMarkdownMimeType))
            pasteRawMarkdown(text, name);
        else
            insertPastedText(text, {at, 0}, name);
        if (stack) stack->endMacro();
        setSelection({at, buffer_.selection().location - at});
        event->setDropAction(Qt::CopyAction);  // the source must not delete again
        event->accept();
        return;
    }
    setSelection({at, 0});
    if (data->hasFormat(kRawMarkdownMimeType))
        pasteRawMarkdown(normalizePastedText(text), name);
    else
        insertPastedMarkdown(normalizePastedText(text), name);
    event->setDropAction(*action);
    event->accept();
}

}  // namespace tessaline
