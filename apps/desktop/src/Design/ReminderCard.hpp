// A clickable ticket cut to a Canhoto: a caption over a title on the body, a ring or a star on the stub, and
// a dashed perforation between them, all in the text colour that reads on the card's colour.
#pragma once

#include "Canhoto.hpp"

#include <QAbstractButton>

#include <cstdint>
#include <functional>

class ReminderCard : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Mark { circle, sparkle };

    ReminderCard(const QString& title, const QString& caption, std::uint32_t color, Mark mark,
                 std::function<void()> action, const Canhoto& canhoto = {}, QWidget* parent = nullptr);

    // At least kWidth wide, wider where the caption needs it: its counts always show whole.
    QSize sizeHint() const override { return {width_, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The text column's frame and the part of it that holds text (inside the 16-point paddings).
    QRectF textColumn() const;
    QRectF textArea() const;
    // The perforation's opacity: 0.5 on white text, 0.4 on dark.
    qreal perforationOpacity() const;

    static constexpr int kWidth = 206;
    static constexpr int kHeight = 110;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Only the ticket's shape takes clicks: a click in a bite misses the card.
    bool hitButton(const QPoint& pos) const override;

  private:
    QString title_;
    QString caption_;
    std::uint32_t color_;
    Mark mark_;
    Canhoto canhoto_;
    int width_;
};
