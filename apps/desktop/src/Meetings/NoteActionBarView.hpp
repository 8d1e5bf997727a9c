// The floating bar under a meeting's panes: "Continue recording" and "Copy" in one capsule in the floating
// bar's look. The page decides which buttons show, whether they are enabled and what a press does; the bar
// keeps nothing.
#pragma once

#include "Design/BarButton.hpp"
#include "Design/FloatingBar.hpp"
#include "Meetings/NoteActionBar.hpp"

#include <functional>

class QHBoxLayout;

class NoteActionBarView : public FloatingBar {
    Q_OBJECT

  public:
    NoteActionBarView(std::function<void()> resume, std::function<void()> copy, QWidget* parent = nullptr);
    void setInputs(NoteActionBar::Parts parts, bool isResuming, bool canCopy);

  private:
    QHBoxLayout* row_;
    BarButton* resume_;
    QWidget* rule_;
    BarButton* copy_;
};
