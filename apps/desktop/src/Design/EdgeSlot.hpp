// The place of a banner or an error line that comes in from the top edge of its column and goes back there.
#pragma once

#include "Design/Motion.hpp"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// A place in a column whose content comes and goes with an edge transition: coming, the place opens from
// nothing to the content's height while the content moves in from the top edge and fades in; going, the
// same backwards, and the place hides at the end. Without movement (reduced motion) the place takes its
// height at once and the content only fades. The content keeps its identity while it comes and goes.
class EdgeSlot : public QWidget {
    Q_OBJECT
  public:
    explicit EdgeSlot(QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Replaces the content; the one before is retired.
    void setContent(QWidget* content);

    // Shows or hides the content, animated over `timing`; `moves` false fades it only.
    void setShown(bool shown, const Motion::Timing& timing, bool moves);
    // Shows or hides it at once.
    void setShownAtOnce(bool shown);
    bool isMoving() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int contentHeight(int width) const;
    int openHeight(int width) const;
    void place();
    void settle();

    QPointer<QWidget> content_;
    QPointer<QVariantAnimation> animation_;
    QPointer<QGraphicsOpacityEffect> fade_;
    bool shown_ = false;
    bool moves_ = true;
    qreal progress_ = 0;  // 0 closed and transparent, 1 open and opaque
};
