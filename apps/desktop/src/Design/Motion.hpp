// The motions of the pages and their reduced forms. Each motion has a full form (a spring or a curve) and,
// when the desktop asks for less motion, a 0.15 s ease-in-out; transitions that move a view then only fade
// it. Nothing here takes input away from a view that is coming or staying: only a view that is going lets
// clicks through while it goes.
#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace Motion {

struct Timing {
    int milliseconds = 150;
    QEasingCurve curve;
};

// The desktop's reduce-motion setting (the appearance portal's "enable-animations" off).
bool reducesMotion();

// 0.15 s ease-in-out: every motion's reduced form.
Timing reduced();
// A critically damped spring with a response of 0.3 s: banners, errors, panes, the AI note's state.
Timing page(bool reduce);
// A spring with a response of 0.2 s and a damping fraction of 0.85: chips.
Timing chip(bool reduce);
// A cubic curve through (0.2, 0) and (0, 1) over 0.35 s: a floating bar coming and going.
Timing bar(bool reduce);

// Fades `widget` in from transparent; the effect goes when the fade ends.
void fadeIn(QWidget* widget, const Timing& timing);
// Fades `widget` out, letting clicks through meanwhile, then runs `done` (which hides or retires it).
void fadeOut(QWidget* widget, const Timing& timing, std::function<void()> done);
// Ends a fade of `widget` where it stands, without running its `done`.
void stopFade(QWidget* widget);
// Shows or hides `widget` with a fade over `timing`, or at once when not `animated`; one still fading out
// comes back.
void setShown(QWidget* widget, bool shown, const Timing& timing, bool animated);

}  // namespace Motion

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
    bool isShown() const { return shown_; }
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
