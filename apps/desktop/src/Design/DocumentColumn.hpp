// The reading column of full pages: content stacked at the top, 12 points apart, at most 640 points wide,
// with 32 points of padding on each side, centred in all the width offered. Its height is its content's at
// the column's width, and a change of the content's size reaches the layout around it.
#pragma once

#include <QWidget>

class QVBoxLayout;

class DocumentColumn : public QWidget {
    Q_OBJECT
  public:
    explicit DocumentColumn(QWidget* parent = nullptr);

    void addWidget(QWidget* content);
    // The column's frame inside a width and height: where the content goes.
    static QRect columnRect(int width, int height);

    QWidget* column() const { return column_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    static constexpr int kMaxWidth = 640;
    static constexpr int kPadding = 32;
    static constexpr int kSpacing = 12;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QWidget* column_;
    QVBoxLayout* stack_;
};
