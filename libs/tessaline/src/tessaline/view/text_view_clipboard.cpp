// The text view's clipboard and drags: rich copy, paste from the best source on offer, moving a selection by
// drag, and drops of text, raw Markdown and (with a host hook) files.
#include "tessaline/editor/list_handler.hpp"
#include "tessaline/html_to_markdown.hpp"
#include "tessaline/rich_copy.hpp"
#include "tessaline/view/markdown_text_view.hpp"
#include "tessaline/view/paste_sources.hpp"
#include "tessaline/view/pasteboard_image_reader.hpp"
#include "tessaline/wiki_links.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFutureWatcher>
#include <QMimeData>
#include <QPromise>
#include <QThreadPool>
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

namespace {

// HTML from this size on is converted away from the main thread, so recording and autosave go on meanwhile.
constexpr qsizetype kBackgroundPasteConversion = 64 * 1024;

// Pasted Markdown as it goes in at `location` of `current`: inside a quote it goes on quoting, and a table
// at its end gets the line break that ends it.
QString pastedMarkdown(const QString& text, qsizetype location, const QString& current) {
    QString out = MarkdownListHandler::continueBlockquote(text, location, current);
    if (endsWithTableRow(out)) out += u'\n';
    return out;
}

// Whether the clipboard holds a pasteable image, worked out once per change of the clipboard.
PasteboardImageReader::ClipboardImageCache& clipboardImages() {
    static PasteboardImageReader::ClipboardImageCache cache(QApplication::clipboard());
    return cache;
}

}  // namespace

// Converts on the thread pool and inserts the result once, at the selection of that moment; the plain text
// stands in when the HTML converts to nothing. A view gone by then inserts nothing (the watcher goes with
// it), nor does a paste overtaken by a newer one. The pool also parses the note as the paste will leave it,
// for the text and selection of the paste's moment: when they still stand, the insertion takes that parse
// and the main thread does not parse the pasted text again.
void MarkdownTextView::pasteConvertedLater(const QString& html, const QString& plain, const QString& name) {
    struct Converted {
        QString text;  // as converted, for an insertion at another selection
        std::optional<PreparedParse> prepared;
    };
    auto promise = std::make_shared<QPromise<Converted>>();
    auto* watcher = new QFutureWatcher<Converted>(this);
    const Range selection = buffer_.selection();
    NativeTextViewCoordinator::ParseBase base = coordinator_->parseBase();
    const QString before = base.text;
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, name, html, before, selection, serial = pasteSerial_] {
                Converted converted =
                    watcher->future().resultCount() > 0 ? watcher->future().result() : Converted{};
                watcher->deleteLater();
                if (!buffer_.isEditable() || serial != pasteSerial_) return;
                const QString& text = converted.text;
                if (!text.isEmpty()) {
                    // Nothing changed since the paste: the insertion is the one parsed on the pool.
                    const QString& now = buffer_.text();
                    if (converted.prepared && now.constData() == before.constData() &&
                        now.size() == before.size() && buffer_.selection() == selection) {
                        const QString inserted = converted.prepared->inserted;
                        coordinator_->offerParse(std::move(*converted.prepared));
                        return insertPastedText(inserted, selection, name);
                    }
                    return insertPastedMarkdown(text, name);
                }
                // Neither converted nor offered as text: the plain-text paste, here on the main thread.
                if (const QString shown = plainTextOfHtml(html).trimmed(); !shown.isEmpty())
                    insertPastedText(shown, buffer_.selection(), name);
            });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, html, plain, selection, base = std::move(base)] {
        Converted out;
        if (const auto converted = HTMLToMarkdownConverter::markdown(html))
            out.text = normalizePastedText(*converted);
        if (out.text.isEmpty()) out.text = normalizePastedText(plain);
        if (!out.text.isEmpty()) {
            const QString inserted = pastedMarkdown(out.text, selection.location, base.text);
            out.prepared =
                DocumentParseState::prepare(base.parse, base.text, selection, inserted, base.registry);
        }
        promise->addResult(std::move(out));
        promise->finish();
    });
}

void MarkdownTextView::paste() {
    if (const QMimeData* data = QApplication::clipboard()->mimeData()) pasteFrom(*data);
}

bool MarkdownTextView::pasteFrom(const QMimeData& data) {
    coordinator_->finishLoading();
    if (!buffer_.isEditable()) return false;
    ++pasteSerial_;
    const QString name = tr("Paste");
    if (onPasteImage && PasteboardImageReader::canPasteImage(data)) {
        if (const auto markdown = onPasteImage(data); markdown && !markdown->isEmpty()) {
            insertMarkdownBlock(*markdown, name);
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
            if (html.size() >= kBackgroundPasteConversion) {
                pasteConvertedLater(
                    html, data.hasFormat(QStringLiteral("text/plain")) ? data.text() : QString(), name);
                return true;
            }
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
    // Last the plain-text paste: HTML offered without text of its own, which the converter declined.
    if (data.hasHtml()) {
        const QString text = plainTextOfHtml(data.html()).trimmed();
        if (!text.isEmpty()) {
            insertPastedText(text, buffer_.selection(), name);
            return true;
        }
    }
    return false;
}

bool MarkdownTextView::canPaste() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return false;
    if (onPasteImage && clipboardImages().canPasteImage()) return true;
    if (data->hasFormat(kRawMarkdownMimeType) || data->hasFormat(QStringLiteral("text/plain")) ||
        data->hasHtml())
        return true;
    return data->hasUrls() && textFileContents(data->urls()).has_value();
}

void MarkdownTextView::insertPastedMarkdown(const QString& text, const QString& actionName) {
    const Range sel = buffer_.selection();
    insertPastedText(pastedMarkdown(text, sel.location, buffer_.text()), sel, actionName);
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
    if (std::exchange(suppressAutoRevealOnce, false)) return;
    // The scroll range takes the new height first, so a paste longer than the screen reveals its end; a
    // second pass follows the width the new scroll bar left.
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scrollRangeToVisible({buffer_.selection().location, 0});
    }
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

bool offersImage(const QMimeData* data) {
    return data->hasFormat(QStringLiteral("image/png")) || data->hasFormat(QStringLiteral("image/tiff")) ||
           data->hasImage();
}

bool offersRichText(const QMimeData* data) {
    return data->hasFormat(QStringLiteral("text/rtf")) ||
           data->hasFormat(QStringLiteral("application/rtf")) || data->hasFormat(kRawMarkdownMimeType);
}

// A dragged picture's file name: the last path part of the first URL on offer, without its extension.
QString pictureName(const QMimeData* data) {
    QString name;
    if (!data->urls().isEmpty()) {
        const QString last = data->urls().front().path().section(u'/', -1, -1, QString::SectionSkipEmpty);
        name = last.contains(u'.') ? last.section(u'.', 0, -2) : last;
    }
    name.replace(u'/', u'-').replace(u':', u'-');
    if (name.isEmpty() || name == u"/") name = QStringLiteral("Image");
    return name + QStringLiteral(".png");
}

}  // namespace

std::optional<MarkdownTextView::DraggedFiles> MarkdownTextView::draggedFiles(const QMimeData* data) const {
    if (!fileDrop || !data) return std::nullopt;
    const QList<QUrl> files = localFiles(data);
    if (!files.isEmpty() && files.size() == data->urls().size()) return DraggedFiles{files, false};
    // Image data without a file of its own (a picture dragged from a web page) becomes one file, written
    // when it is dropped; pictures of rich text stay with the text.
    if (offersImage(data) && !offersRichText(data)) {
        const QString planned =
            QDir(QDir::tempPath()).filePath(QStringLiteral("TessalineDrop/") + pictureName(data));
        return DraggedFiles{{QUrl::fromLocalFile(planned)}, true};
    }
    return std::nullopt;
}

std::optional<QUrl> MarkdownTextView::receiveImageData(const QMimeData* data, const QUrl& planned) {
    const std::optional<QByteArray> png = PasteboardImageReader::imageData(*data);
    if (!png) return std::nullopt;
    const QString root = dropFolder();
    if (root.isEmpty()) return std::nullopt;
    // Each drop gets a folder of its own, so pictures of the same name do not replace each other.
    const QString folder = root + QStringLiteral("/TessalineDrop-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(folder)) return std::nullopt;
    QFile file(folder + u'/' + planned.fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(*png) != png->size())
        return std::nullopt;
    file.close();
    return QUrl::fromLocalFile(file.fileName());
}

DropTarget MarkdownTextView::dropTarget(QPointF point) const {
    const qsizetype e = indexAt(point);
    const qsizetype n = buffer_.length();
    if (n == 0) return {e, std::nullopt};
    const AttributeStore& store = buffer_.attributes();
    const TextAttributes& at = store.attributesAt(std::min(n - 1, e));
    const auto found = at.find(AttributeKey::RenderedBlockRange);
    if (found == at.end() || !std::holds_alternative<Range>(found->second)) return {e, std::nullopt};
    const Range block = std::get<Range>(found->second);
    if (block.length <= 0 || block.end() > n) return {e, std::nullopt};
    bool snaps = false;
    for (const AttributeRun& run : store.runs(block)) {
        const auto latex = run.attributes.find(AttributeKey::LatexIsBlock);
        const bool isBlockLatex = latex != run.attributes.end() &&
                                  std::holds_alternative<bool>(latex->second) &&
                                  std::get<bool>(latex->second);
        if (isBlockLatex || run.attributes.count(AttributeKey::ScrollableBlockNaturalWidth)) snaps = true;
    }
    if (!snaps) return {e, std::nullopt};
    // The upper half of the drawn block drops before it, the lower half after it (before its line break);
    // the caret is one base line tall at that edge of the picture.
    QRectF drawn;
    for (const QRectF& r : layout_->runRects(block)) drawn = drawn.isNull() ? r : drawn.united(r);
    if (drawn.isNull()) return {e, std::nullopt};
    drawn.translate(textOrigin());
    const bool after = point.y() >= drawn.center().y();
    const qsizetype t =
        after ? block.end() - (buffer_.text()[block.end() - 1] == u'\n' ? 1 : 0) : block.location;
    const double h = std::ceil(lineHeight());
    return {t, QRectF(caretRect(t).left(), after ? drawn.bottom() - h : drawn.top(), 0, h)};
}

bool MarkdownTextView::insertDroppedFiles(const QList<QUrl>& urls, qsizetype location) {
    if (urls.isEmpty() || !fileDrop || !fileDrop->markdown) return false;
    const auto markdown = fileDrop->markdown(urls);
    if (!markdown || markdown->isEmpty()) return false;
    setFocus(Qt::OtherFocusReason);
    setSelection({std::min(location, buffer_.length()), 0});
    insertMarkdownBlock(*markdown, tr("Drop"));
    return true;
}

void MarkdownTextView::insertMarkdownBlock(const QString& text, const QString& actionName) {
    const Range sel = buffer_.selection();
    const QString& current = buffer_.text();
    QString block = text;
    if (sel.location > 0 && current[sel.location - 1] != u'\n') block.prepend(u'\n');
    if (sel.end() < current.size() && current[sel.end()] != u'\n') block.append(u'\n');
    if (const auto inserted = replaceProgrammatically(block, sel, actionName)) {
        setSelection({inserted->end(), 0});
        scrollRangeToVisible({inserted->end(), 0});
    }
}

std::optional<Qt::DropAction> MarkdownTextView::dropActionFor(const QMimeData* data,
                                                              Qt::KeyboardModifiers modifiers,
                                                              bool internal) const {
    if (!buffer_.isEditable()) return std::nullopt;
    if (fileDrop && fileDrop->action) {
        if (const auto files = draggedFiles(data)) {
            if (fileDrop->action(files->urls, modifiers) == EditorFileDropAction::Refuse) return std::nullopt;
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
    dropCaretRect_.reset();
    if (!action) {
        dropCaret_.reset();
        update();
        return event->ignore();
    }
    const auto files = fileDrop && fileDrop->action ? draggedFiles(event->mimeData()) : std::nullopt;
    if (files) {
        // Files handed to the host show no drop point; inserted ones snap beside rendered blocks.
        dropCaret_.reset();
        if (fileDrop->action(files->urls, event->modifiers()) == EditorFileDropAction::Insert) {
            const DropTarget target = dropTarget(event->position());
            dropCaret_ = target.location;
            dropCaretRect_ = target.caret;
        }
    } else {
        dropCaret_ = indexAt(event->position());
    }
    event->setDropAction(*action);
    event->accept();
    if (dropCaret_) revealRect(dropCaretRect_.value_or(caretRect(*dropCaret_)));
    update();
}

void MarkdownTextView::dragLeaveEvent(QDragLeaveEvent*) {
    dropCaret_.reset();
    dropCaretRect_.reset();
    update();
}

void MarkdownTextView::dropEvent(QDropEvent* event) {
    coordinator_->finishLoading();
    dropCaret_.reset();
    dropCaretRect_.reset();
    update();
    const QMimeData* data = event->mimeData();
    const bool internal = event->source() == this && draggedSelection_;
    const auto action = dropActionFor(data, event->modifiers(), internal);
    if (!action) return event->ignore();
    qsizetype at = indexAt(event->position());
    const QString name = tr("Drop");

    if (const auto files = fileDrop && fileDrop->action ? draggedFiles(data) : std::nullopt) {
        const EditorFileDropAction what = fileDrop->action(files->urls, event->modifiers());
        QList<QUrl> urls = files->urls;
        if (files->isImageData) {
            const auto received = receiveImageData(data, urls.front());
            if (!received) return event->ignore();
            urls = {*received};
        }
        if (what == EditorFileDropAction::HandOff && fileDrop->handOff) fileDrop->handOff(urls);
        if (what == EditorFileDropAction::Insert)
            insertDroppedFiles(urls, dropTarget(event->position()).location);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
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
