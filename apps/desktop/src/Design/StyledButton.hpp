// A push button drawn in one of the design system's button styles: fixed height, the label's natural width
// plus the style's padding, rounded corners of 8 points.
#pragma once

#include "AccessibilityID.hpp"
#include "ButtonStyle.hpp"

#include <QAbstractButton>

class StyledButton : public QAbstractButton {
    Q_OBJECT
  public:
    StyledButton(const QString& title, const ButtonStyle& style, QWidget* parent = nullptr);
    StyledButton(const QString& title, const ButtonStyle& style, AccessibilityID id,
                 QWidget* parent = nullptr);

    const ButtonStyle& style() const { return style_; }
    void setButtonStyle(const ButtonStyle& style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Where the label is centred: the whole button unless a trailing mark takes part of it.
    virtual QRect labelRect() const { return rect(); }
    bool hitButton(const QPoint& pos) const override;

  private:
    ButtonStyle style_;
};
