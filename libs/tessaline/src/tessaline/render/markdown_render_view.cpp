#include "tessaline/render/markdown_render_view.hpp"

#include "tessaline/render/markdown_painter.hpp"
#include "tessaline/render/markdown_styler.hpp"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace tessaline {

MarkdownRenderView::MarkdownRenderView(QWidget* parent)
    : QWidget(parent), layout_(std::make_unique<MarkdownLayout>(&text_, &store_)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout_->setPalette(palette());
    WideTableHost host;
    host.textView = this;
    host.store = &store_;
    host.boundingRect = [this](Range range) {
        QRectF united;
        for (const QRectF& r : layout_->runRects(range)) united = united.isNull() ? r : united.united(r);
        return united;
    };
    host.containerOrigin = [this] {
        return QPointF(configuration_.textInsets.horizontal, configuration_.textInsets.vertical);
    };
    host.containerWidth = [this] { return layout_->width(); };
    host.readingWidth = [] { return std::optional<double>(); };  // the column is not centred here
    host.setCaret = [this](qsizetype at) { setCaret(at); };
    overlays_ = std::make_unique<WideTableOverlays>(std::move(host));
}

MarkdownRenderView::~MarkdownRenderView() = default;

void MarkdownRenderView::setConfiguration(const MarkdownEditorConfiguration& configuration) {
    configuration_ = configuration;
    restyle({{0, text_.size()}});
}

void MarkdownRenderView::setFont(const QString& family, double size) {
    fontFamily_ = family;
    fontSize_ = size;
    restyle({{0, text_.size()}});
}

void MarkdownRenderView::setMarkdown(const QString& text) {
    text_ = text;
    overlays_->removeAll();  // another document; saved offsets stay
    store_.reset(text_.size());
    layout_->relayout();
    restyle({{0, text_.size()}});
}

namespace {

// The paragraph around a position, from its blank-line-separated block's start to its end.
Range blockAround(const QString& text, qsizetype at) {
    if (at < 0) return {0, 0};
    at = std::min(at, text.size());
    qsizetype s = at, e = at;
    while (s > 0 && !(text[s - 1] == u'\n' && s >= 2 && text[s - 2] == u'\n')) --s;
    while (e < text.size() && !(text[e] == u'\n' && e + 1 < text.size() && text[e + 1] == u'\n')) ++e;
    return {s, std::min(e + 1, text.size()) - s};
}

}  // namespace

void MarkdownRenderView::setCaret(qsizetype caret) {
    if (caret == caret_) return;
    const Range before = blockAround(text_, caret_), after = blockAround(text_, caret);
    caret_ = caret;
    restyle({before, after});
}

void MarkdownRenderView::setSelection(std::optional<Range> selection) {
    selection_ = selection;
    update();
}

void MarkdownRenderView::restyle(std::vector<Range> scopes) {
    MarkdownStyler::StyleRequest request;
    request.text = &text_;
    request.scopes = std::move(scopes);
    request.fontName = fontFamily_;
    request.fontSize = fontSize_;
    request.caret = caret_;
    request.selection = selection_;
    request.configuration = &configuration_;
    request.layoutWidth = columnWidth(width());
    request.palette = palette();
    const TextAttributes base = MarkdownStyler::applyStyles(request, store_);
    baseFont_ = std::get<FontSpec>(base.at(AttributeKey::Font));
    layout_->setCodeBandColor(
        configuration_.services.syntaxHighlighter
            ? std::optional(configuration_.services.syntaxHighlighter->backgroundColor())
            : std::nullopt);
    layout_->setWidth(columnWidth(width()));
    layout_->restyled(MarkdownStyler::normalizedScopeRanges(request.scopes));
    layout_->paragraphs();  // all laid out: this view has no slices of its own
    overlays_->requestUpdate();
    updateGeometry();
    update();
}

double MarkdownRenderView::columnWidth(double width) const {
    const double column = width - 2 * configuration_.textInsets.horizontal;
    return std::max(configuration_.readingWidth ? std::min(*configuration_.readingWidth, column) : column,
                    20.0);
}

QSize MarkdownRenderView::sizeHint() const {
    return {640, heightForWidth(640)};
}

int MarkdownRenderView::heightForWidth(int width) const {
    if (std::abs(columnWidth(width) - layout_->width()) > 0.5)
        return int(std::ceil(layout_->heightAt(columnWidth(width)) + 2 * configuration_.textInsets.vertical));
    return int(std::ceil(layout_->height() + 2 * configuration_.textInsets.vertical));
}

void MarkdownRenderView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const QPointF origin(configuration_.textInsets.horizontal, configuration_.textInsets.vertical);
    MarkdownPainter pass(*layout_, store_, text_, configuration_, baseFont_);
    if (selection_ && selection_->length > 0) pass.setSelections({*selection_});
    pass.paint(painter, origin, QRectF(event->rect()).translated(-origin));
}

void MarkdownRenderView::resizeEvent(QResizeEvent*) {
    const double column = columnWidth(width());
    if (std::abs(column - layout_->width()) >= 0.5) {
        restyle({{0, text_.size()}});  // tables fit the new width
    } else {
        layout_->setWidth(column);
    }
    overlays_->update(true);
}

void MarkdownRenderView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        layout_->setPalette(palette());
        layout_->relayout();
        restyle({{0, text_.size()}});  // table pictures resolve their rules against the palette
    }
    QWidget::changeEvent(event);
}

}  // namespace tessaline
