// A layout that sets its children side by side at their own size hints, in order, and starts a new line
// whenever the next child would not fit in the width, like words in a paragraph. Lines are flush left and
// top-aligned; the spacing is the gap within a line and between lines. Nothing is cached: every pass asks
// each child again.
#pragma once

#include <QLayout>
#include <QSizeF>

#include <limits>
#include <optional>
#include <vector>

struct FlowLine {
    std::vector<int> children;  // positions in the child list, in order
    qreal width = 0;            // the children's widths and the spacing between them
    qreal height = 0;           // the tallest child's
    friend bool operator==(const FlowLine&, const FlowLine&) = default;
};

// A child joins the last line when that line's width + spacing + its width is at most `maxWidth`; otherwise it
// opens a line of its own (the first child always does, whatever its width).
std::vector<FlowLine> flowLines(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing);

// The size the children need: the proposed width itself when there is one (infinite stays infinite), else
// the widest line's (0 without children); the lines' heights plus the spacing between them.
QSizeF flowSize(const std::vector<QSizeF>& sizes, std::optional<qreal> width, qreal spacing);

// The top-left corner of each child, lines from `origin` down, children left to right.
std::vector<QPointF> flowPositions(const std::vector<QSizeF>& sizes, qreal width, qreal spacing,
                                   QPointF origin = {});

class FlowLayout : public QLayout {
  public:
    explicit FlowLayout(qreal spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One line: the width the children need without breaking.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    std::vector<QSizeF> childSizes() const;

    qreal spacing_;
    std::vector<QLayoutItem*> items_;
};
