// Pages of which only the current one shows and counts: the stack's size is that page's, so a tall page
// elsewhere makes no room, and no scroll bar, for a short one. (A QStackedWidget answers the tallest page's
// minimum and height for a width, whatever page shows.)
#pragma once

#include <QWidget>

#include <vector>

class PageStack : public QWidget {
  public:
    explicit PageStack(QWidget* parent = nullptr);

    void addWidget(QWidget* page);
    void setCurrentIndex(int index);
    int currentIndex() const { return current_; }
    QWidget* currentWidget() const { return pages_.empty() ? nullptr : pages_[std::size_t(current_)]; }
    int count() const { return int(pages_.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    std::vector<QWidget*> pages_;
    int current_ = 0;
};
