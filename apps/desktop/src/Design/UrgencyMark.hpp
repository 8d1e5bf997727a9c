// The mark of an urgency: three upright bars in a 14 by 14 square, lit from the left by the level (low one
// bar, medium two, high three) in the level's colour, the rest in the rule colour. A change of level moves
// each bar's colour in turn from the left (a spring started 0, 0.04 and 0.08 s after the change), or all
// together with the short ease under reduced motion. Its tooltip is the reason, as written; its accessible
// name the level's name.
#pragma once

#include "Shared/ListColor.hpp"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAbstractAnimation;
class QPainter;

class UrgencyMark : public QWidget {
  public:
    // `reducesMotion`: whether changes should only ease; when empty, the desktop's wish (Appearance).
    explicit UrgencyMark(std::function<bool()> reducesMotion = {}, QWidget* parent = nullptr);

    // Shows `urgency` (none lights no bar) with `reason` as the tooltip. A change of level while the mark is
    // shown moves the bars' colours; otherwise they take it at once.
    void set(std::optional<Urgency> urgency, const std::string& reason);
    std::optional<Urgency> urgency() const { return urgency_; }
    // The colour bar `index` shows now.
    QColor barColor(int index) const;
    bool isMoving() const;

    // The bars of `urgency` at rest, in a 14 by 14 square at `origin`.
    static void paint(QPainter& painter, QPointF origin, std::optional<Urgency> urgency);
    // The colour of bar `index` at rest for `urgency`.
    static QColor restingColor(int index, std::optional<Urgency> urgency);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Bar {
        QColor from;
        double t = 1;  // from `from` (0) to the resting colour of the level (1)
        QPointer<QAbstractAnimation> animation;
    };

    std::function<bool()> reducesMotion_;
    std::optional<Urgency> urgency_;
    bool shownOnce_ = false;
    std::array<Bar, 3> bars_;
};
