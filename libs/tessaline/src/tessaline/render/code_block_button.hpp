// The copy button a host lays over a fenced code block: the fence's language in capitals and a copy glyph on
// a dark translucent pill, in the block's top-trailing corner. Copying is the host's action.
#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace tessaline {

struct CodeBlockSelection {
    int id = 0;   // the code-block token's index in the document's tokens
    QRectF rect;  // the block, in the scroll view's visible area
    std::optional<QString> language;
    QString code;
    friend bool operator==(const CodeBlockSelection&, const CodeBlockSelection&) = default;
};

class CodeBlockButton : public QAbstractButton {
  public:
    // Placed in `parent`, whose coordinates must be those of the visible area the rectangle is in.
    CodeBlockButton(CodeBlockSelection selection, double topInset, double trailingInset,
                    std::function<void()> onCopy, std::function<void(bool)> onHover = {},
                    QWidget* parent = nullptr);
    ~CodeBlockButton() override;

    const CodeBlockSelection& selection() const { return selection_; }
    // The label's text: the language in upper case, empty without one.
    QString languageLabel() const;
    QSize sizeHint() const override;
    // Where the button sits for a selection: its top-right corner `topInset` below the block's top and
    // `trailingInset` left of its right edge (right-to-left: of its left edge, mirrored).
    static QRect placement(const CodeBlockSelection& selection, double topInset, double trailingInset,
                           QSize size, Qt::LayoutDirection direction = Qt::LeftToRight);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void reportHover(bool hovering);

    CodeBlockSelection selection_;
    std::function<void(bool)> onHover_;
    bool hovering_ = false;
};

}  // namespace tessaline
