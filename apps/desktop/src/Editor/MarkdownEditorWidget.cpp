#include "Editor/MarkdownEditorWidget.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using tessaline::MarkdownTextView;
using tessaline::Range;

namespace {

// Qt's own scroll area keeps the offset within the content; it only needs an offset that arrives before
// its first layout to wait for that layout.
class EditorScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    std::optional<double> pendingRestore;

    // The safe-area insets as margins around the visible area.
    void setSafeAreaInsets(const tessaline::SafeAreaInsets& insets) {
        const auto px = [](double v) { return int(std::lround(std::max(v, 0.0))); };
        setViewportMargins(px(insets.leading), px(insets.top), px(insets.trailing), px(insets.bottom));
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        if (!pendingRestore || viewport()->height() <= 0) return;
        QTimer::singleShot(0, this, [this] {
            if (!pendingRestore) return;
            verticalScrollBar()->setValue(int(std::lround(*std::exchange(pendingRestore, std::nullopt))));
        });
    }
};

}  // namespace

// The editor's parts: the widgets, the reconciler's memory and the port over them.
struct MarkdownEditorWidget::Stack : public TextViewPort {
    std::unique_ptr<QWidget> frame = std::make_unique<QWidget>();
    QVBoxLayout* frameLayout = new QVBoxLayout(frame.get());
    EditorScrollArea* scroll = new EditorScrollArea(frame.get());
    QWidget* content = new QWidget;
    QVBoxLayout* contentLayout = new QVBoxLayout(content);
    QPointer<MarkdownTextView> view = new MarkdownTextView(content);
    QPointer<QWidget> header;
    EditorSession session;
    std::optional<bool> appliedEditable;
    std::optional<tessaline::Color> appliedCaret;
    int rebuilds = 0;
    bool fits = false;
    QObject deferred;

    // The bindings and callbacks the editor keeps from the props it was made with.
    Binding<QString> text = Binding<QString>::constant({});
    Binding<bool> wikiLink = Binding<bool>::constant(false);
    std::function<void(const QString&)> onLinkClick;
    std::function<void(const tessaline::EditorView::SpellingServices&)> onSpellingChanged;
    std::optional<Binding<bool>> isFocused;

    Stack() {
        frameLayout->setContentsMargins(0, 0, 0, 0);
        frameLayout->setSpacing(0);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->setSpacing(0);
        // The text view is as tall as its text: either the editor grows with it, or the scroll area around
        // it scrolls it, with room below the last line.
        view->setFitsContent(fits);
        contentLayout->addWidget(view);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(content);
        frameLayout->addWidget(scroll);
    }

    void adopt(const EditorProps& props) {
        text = props.text;
        wikiLink = props.isWikiLinkActive;
        onLinkClick = props.onLinkClick;
        onSpellingChanged = props.onSpellCheckingPolicyChanged;
        installHooks();
    }

    // The coordinator is made again with each font: every hook goes on again.
    void installHooks() {
        auto& c = view->coordinator();
        c.onTextBindingWrite = [this](const QString& written) { text.set(written); };
        c.onWikiLinkActiveChange = [this](bool active) { wikiLink.set(active); };
        c.onSpellCheckingPolicyChanged = [this](const auto& policy) {
            if (onSpellingChanged) onSpellingChanged(policy);
        };
        view->onLinkClick = [this](const QString& link) {
            if (onLinkClick) onLinkClick(link);
        };
        if (isFocused) {
            const Binding<bool> focus = *isFocused;
            c.isFocused = tessaline::NativeTextViewCoordinator::FocusBinding{focus.get, focus.set};
        } else {
            c.isFocused.reset();
        }
    }

    // ---- TextViewPort ----
    bool hasTextView() const override { return !view.isNull(); }

    void applyHeader(QWidget* given, double collapsedHeight, bool expanded, bool) override {
        if (header != given) {
            if (header && header->parent() == content) {
                contentLayout->removeWidget(header);
                header->hide();
            }
            header = given;
            if (header) {
                contentLayout->insertWidget(0, header);
                header->show();
            }
        }
        if (header) header->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : int(collapsedHeight));
    }

    void requestFocus(bool focused) override { view->requestFocus(focused); }

    void setInputs(const EditorProps& props) override {
        view->onPasteImage = props.onPasteImage;
        view->fileDrop = props.fileDrop;
        view->isCursorExcluded = props.isCursorExcluded;
        view->setPlaceholder(props.placeholder.value_or(QString()));
        isFocused = props.isFocused;
        installHooks();
    }

    bool fitsContent() const override { return fits; }
    void setFitsContent(bool value) override {
        fits = value;
        view->setFitsContent(value);
        if (value) {
            scroll->takeWidget();
            scroll->hide();
            frameLayout->addWidget(content);
            content->show();
        } else {
            frameLayout->removeWidget(content);
            scroll->setWidget(content);
            scroll->show();
        }
    }

    EditorProps::Scrollers scrollers() const override {
        const bool vertical = scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        const bool horizontal = scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        const bool autohides = scroll->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded ||
                               scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        return {vertical, horizontal, autohides};
    }
    void setScrollers(const EditorProps::Scrollers& s) override {
        const auto policy = [&](bool shown) {
            return !shown        ? Qt::ScrollBarAlwaysOff
                   : s.autohides ? Qt::ScrollBarAsNeeded
                                 : Qt::ScrollBarAlwaysOn;
        };
        scroll->setVerticalScrollBarPolicy(policy(s.vertical));
        scroll->setHorizontalScrollBarPolicy(policy(s.horizontal));
    }

    void updateContentHeight() override {
        view->updateContentHeight();
        view->updateGeometry();
        content->updateGeometry();
        if (fits) return;
        // The scroll range follows the new height now, not at the next layout pass, so an offset set right
        // after a rebuild is not clamped to the old text's height.
        if (QLayout* layout = content->layout()) layout->activate();
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(scroll, &request);
    }

    const tessaline::EditorConfiguration& configuration() const override { return view->configuration(); }
    void setConfiguration(const tessaline::EditorConfiguration& c) override { view->setConfiguration(c); }
    void setServices(const tessaline::EditorConfiguration& c) override {
        view->setServices(c.markdown.services, c.nameForID);
    }
    void clearUndoHistory() override {
        if (QUndoStack* stack = view->coordinator().undoStack(view->buffer())) stack->clear();
    }
    void setEditable(bool editable) override {
        if (view->isEditable() != editable) view->setEditable(editable);
    }
    // The coordinator colours the caret by what it stands in; this only changes with editability or the
    // theme's caret colour (a new appearance).
    void setCaretColor(const tessaline::Color& color) override {
        if (appliedEditable == view->isEditable() && appliedCaret == color) return;
        appliedEditable = view->isEditable();
        appliedCaret = color;
        view->setInsertionPointColor(color);
    }
    void applyInlineReplacement(const tessaline::InlineReplacementRequest& r) override {
        view->coordinator().applyInlineReplacement(r);
    }
    void applyDirectiveCompletion(const tessaline::DirectiveCompletionRequest& r) override {
        view->coordinator().insertDirectiveCompletion(r);
    }

    QString lastSyncedText() const override { return view->coordinator().lastSyncedText(); }
    void leaveDocument(const std::optional<QString>& id) override {
        auto& c = view->coordinator();
        view->buffer().breakUndoCoalescing();
        c.recordUndoBaseline(id, view->markdown());
        if (id) c.rememberLeftSelection(*id, view->selection(), c.lastSyncedText());
    }
    void enterDocument(const QString& id) override {
        auto& c = view->coordinator();
        c.documentId = id;
        c.touchUndoRecency(id);
    }
    void recordUndoBaseline(const QString& id) override {
        view->coordinator().recordUndoBaseline(id, view->markdown());
    }
    std::optional<Range> takeLeftSelection(const QString& id, const QString& t) override {
        return view->coordinator().takeLeftSelection(id, t);
    }
    void setFont(const QString& name, double size) override {
        const std::optional<QString> id = view->coordinator().documentId;
        view->setBaseFont(name, size);
        view->coordinator().documentId = id;
        installHooks();
    }
    void rebuild(const QString& storage, std::optional<Range> selection) override {
        ++rebuilds;
        view->setMarkdown(storage, selection);
    }

    double scrollOffset() const override { return fits ? 0 : scroll->verticalScrollBar()->value(); }
    void scrollTo(double y) override {
        if (!fits) scroll->verticalScrollBar()->setValue(int(std::lround(y)));
    }
    double visibleHeight() const override {
        if (!frame->isVisible()) return 0;
        return fits ? view->height() : scroll->viewport()->height();
    }
    void scheduleRestore(double y) override {
        if (!fits) scroll->pendingRestore = y;
    }

    void setCallbacks(const EditorProps& p) override {
        auto& c = view->coordinator();
        c.onCaretRectChange = p.onCaretRectChange;
        c.onTextMutation = p.onTextMutation;
        c.onBuildContextMenu = p.onBuildContextMenu;
        c.onInlineSelectionChange = p.onInlineSelectionChange;
        c.onInlinePreviewKey = p.onInlinePreviewKey;
        c.onDirectiveCompletion = p.onDirectiveCompletion;
        view->onCodeBlockSelectionChange = p.onCodeBlockSelectionChange;
    }
    void reportCodeBlocks() override {
        defer([view = view] {
            if (view) view->reportCodeBlockSelections();
        });
    }
    void defer(std::function<void()> work) override { QTimer::singleShot(0, &deferred, std::move(work)); }
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

MarkdownEditorWidget::MarkdownEditorWidget(EditorProps props, QWidget* parent)
    : QWidget(parent), stack_(std::make_unique<Stack>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Stack& s = *stack_;
    s.view->setConfiguration(props.configuration);
    s.session.recordFingerprints(props.configuration.markdown.services);
    s.view->setBaseFont(props.fontName, props.fontSize);
    s.session.fontName = props.fontName;
    s.session.fontSize = props.fontSize;
    s.view->setEditable(props.isEditable);
    s.scroll->setSafeAreaInsets(props.configuration.markdown.safeAreaInsets);
    s.frame->setParent(this);
    s.frame->setSizePolicy(sizePolicy());
    layout->addWidget(s.frame.get());
    s.frame->show();
    s.adopt(props);
    if (props.onTextViewReady && s.view) props.onTextViewReady(*s.view);
    apply(std::move(props));
}

MarkdownEditorWidget::~MarkdownEditorWidget() {
    dismantle();
}

void MarkdownEditorWidget::dismantle() {
    Stack& s = *stack_;
    s.session.expirePendingScrollRestore(s.now());
    if (s.session.documentId && !s.session.pendingScrollRestoreDocumentId && s.session.onPersistScrollOffset)
        s.session.onPersistScrollOffset(*s.session.documentId, s.scrollOffset());
}

EditorReconciler::End MarkdownEditorWidget::apply(EditorProps props) {
    return EditorReconciler::apply(stack_->session, props, *stack_);
}

tessaline::MarkdownTextView* MarkdownEditorWidget::textView() const {
    return stack_->view;
}

const EditorSession& MarkdownEditorWidget::session() const {
    return stack_->session;
}

int MarkdownEditorWidget::rebuilds() const {
    return stack_->rebuilds;
}

QSize MarkdownEditorWidget::sizeHint() const {
    return stack_->frame->sizeHint();
}

QSize MarkdownEditorWidget::minimumSizeHint() const {
    return stack_->fits ? stack_->frame->minimumSizeHint() : QSize(100, 40);
}

bool MarkdownEditorWidget::hasHeightForWidth() const {
    return stack_->fits;
}

int MarkdownEditorWidget::heightForWidth(int width) const {
    if (!stack_->fits) return -1;
    const int header = stack_->header ? stack_->header->sizeHint().height() : 0;
    return stack_->view->heightForWidth(width) + header;
}
