// Small drawing pieces of the reminder views: a chrome-less button and a glyph drawn by a function, a label
// cut to one line, and a colour word of these views resolved to the design system's roles.
#pragma once

#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"

#include <QAbstractButton>

#include <functional>

namespace ReminderColors {
inline constexpr const Theme::ThemeColor& field = Theme::surface;  // raised surface
inline constexpr const Theme::ThemeColor& wash = Theme::wash;      // field fill
inline constexpr const Theme::ThemeColor& well = Theme::page;
inline constexpr const Theme::ThemeColor& accentWash = Theme::accentTint;
inline constexpr const Theme::ThemeColor& accentSolid = Theme::accent;
}  // namespace ReminderColors

class PaintedButton : public QAbstractButton {
  public:
    using Paint = std::function<void(QPainter&, const PaintedButton&)>;

    PaintedButton(QSize size, Paint paint, QWidget* parent = nullptr);

    void setPaint(Paint paint) {
        paint_ = std::move(paint);
        update();
    }
    // Its one size from now on.
    void setSize(QSize size) {
        size_ = size;
        least_ = size;
        setFixedSize(size);
    }
    // Its size with room, and the least width it gives way to: its paint cuts a text to the width it gets.
    void setSize(QSize size, int leastWidth) {
        size_ = size;
        least_ = QSize(std::min(leastWidth, size.width()), size.height());
        setMinimumSize(least_);
        setMaximumSize(size_);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        updateGeometry();
    }
    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return least_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSize size_;
    QSize least_;
    Paint paint_;
};

// A glyph drawn by a function in a fixed box, hidden from accessibility and from the mouse.
class Glyph : public QWidget {
  public:
    Glyph(QSize size, std::function<void(QPainter&)> paint, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void(QPainter&)> paint_;
};

// A label on one line: a text wider than the label is cut at its end with "…". `text()` stays whole.
class OneLineLabel : public ThemeLabel {
  public:
    OneLineLabel(const QString& text, const QFont& font, const Theme::ThemeColor& color,
                 QWidget* parent = nullptr);

    // The text as drawn at the present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The cut is known as soon as the width is, drawn or not (a row scrolled out of sight).
    void resizeEvent(QResizeEvent* event) override;

  private:
    void noteCut();
    Theme::ThemeColor color_;
};
