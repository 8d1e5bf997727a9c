// The floating bar under a meeting's panes: "Continue recording" and "Copy" in one capsule of card colour
// with a soft shadow and a hairline outline. The page decides which buttons show, whether they are enabled
// and what a press does; the bar keeps nothing.
#pragma once

#include "Meetings/NoteActionBar.hpp"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;

class NoteActionBarView : public QWidget {
    Q_OBJECT

  public:
    NoteActionBarView(std::function<void()> resume, std::function<void()> copy, QWidget* parent = nullptr);
    void setInputs(NoteActionBar::Parts parts, bool isResuming, bool canCopy);

    QAbstractButton* resumeButton() const { return resume_; }
    QAbstractButton* copyButton() const { return copy_; }

    // The bar's chrome around a row: the capsule, its shadow and its outline (the recording pill's too).
    static void paintFloatingBar(QPainter& painter, const QRectF& capsule);
    static constexpr int kShadowMargin = 16;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QHBoxLayout* row_;
    QAbstractButton* resume_;
    QWidget* rule_;
    QAbstractButton* copy_;
};
