// A text with an action beside it (a note and its button): beside while the text keeps at least half the
// row, below the text, at its leading edge, when a longer translation would squeeze the text into a narrow
// column of a few words a line.
#pragma once

#include <QLayout>

class BesideOrBelow : public QLayout {
    Q_OBJECT
  public:
    // `text` and `action` become the layout's; `spacing` between them either way.
    BesideOrBelow(QLayoutItem* text, QLayoutItem* action, int spacing, QWidget* parent = nullptr);
    BesideOrBelow(QLayout* text, QWidget* action, int spacing);
    BesideOrBelow(QWidget* text, QWidget* action, int spacing);
    ~BesideOrBelow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // Whether the action stands beside the text in a row `width` wide.
    bool besideAt(int width) const;
    // Where the action stands beside the text: centred on it (the default) or at its top.
    void setActionAtTop(bool top) { actionAtTop_ = top; }

  private:
    int textHeight(QLayoutItem* item, int width) const;
    QLayoutItem* text_;
    QLayoutItem* action_;
    int gap_;
    bool actionAtTop_ = false;
};
