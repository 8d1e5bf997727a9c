// A read-only live preview of a note: styles the source into its attribute store, lays it out and paints it.
// The caret only decides which construct shows its syntax.
#pragma once

#include "tessaline/render/editor_configuration.hpp"
#include "tessaline/render/markdown_layout.hpp"
#include "tessaline/render/wide_table_overlay.hpp"

#include <QWidget>

#include <memory>

namespace tessaline {

class MarkdownRenderView : public QWidget {
    Q_OBJECT

  public:
    explicit MarkdownRenderView(QWidget* parent = nullptr);
    ~MarkdownRenderView() override;

    void setConfiguration(const MarkdownEditorConfiguration& configuration);
    void setFont(const QString& family, double size);
    void setMarkdown(const QString& text);
    const QString& markdown() const { return text_; }
    // The caret moves: only the paragraphs around its old and new place are restyled.
    void setCaret(qsizetype caret);
    qsizetype caret() const { return caret_; }
    void setSelection(std::optional<Range> selection);

    const AttributeStore& attributes() const { return store_; }
    const WideTableOverlays& wideTableOverlays() const { return *overlays_; }
    const MarkdownLayout& textLayout() const { return *layout_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void restyle(std::vector<Range> scopes);
    double columnWidth(double width) const;

    MarkdownEditorConfiguration configuration_;
    QString fontFamily_;
    double fontSize_ = 14;
    QString text_;
    AttributeStore store_;
    std::unique_ptr<MarkdownLayout> layout_;
    std::unique_ptr<WideTableOverlays> overlays_;
    qsizetype caret_ = -1;
    std::optional<Range> selection_;
    FontSpec baseFont_;
};

}  // namespace tessaline
