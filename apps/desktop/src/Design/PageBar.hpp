// The 52-point bar over a full page: the back button, when the page has one, at the leading edge and the
// page's actions at the trailing edge, 16 points in from either side and 8 apart. It paints nothing of its
// own, so the page's colour shows through it in either appearance.
#pragma once

#include <QWidget>

#include <functional>

class BackButton;
class QHBoxLayout;

class PageBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 52;

    explicit PageBar(QWidget* parent = nullptr);

    // Puts the back button at the leading edge; `tapped` runs on each click. Returned for its name.
    BackButton* addBack(std::function<void()> tapped);
    // Appends an action at the trailing edge.
    void addTrailing(QWidget* action);
    // The row of the trailing actions: a page that redraws them empties and refills it.
    QHBoxLayout* trailing() const { return trailing_; }

  private:
    QHBoxLayout* row_;
    QHBoxLayout* trailing_;
};
