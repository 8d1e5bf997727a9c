// The reminders toast: a check mark, the message on one line and one button ("Undo" or "See"). It reports
// the button and the pointer entering and leaving; which toast shows and for how long is the screen's.
#pragma once

#include "Reminders/ToastText.hpp"

#include <QPixmap>
#include <QWidget>

#include <functional>

class ReminderToastView : public QWidget {
  public:
    ReminderToastView(ToastText text, std::function<void()> act, std::function<void(bool)> hover,
                      QWidget* parent = nullptr);

    QSize sizeHint() const override;
    const ToastText& text() const { return text_; }

    // How far the shadow reaches beyond the toast's edges.
    static constexpr int shadowReach = 32;
    // The toast as it shows, its shadow included, on a transparent picture reaching `shadowReach` beyond
    // each edge: what stands in for it while it moves.
    QPixmap picture() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    ToastText text_;
    std::function<void(bool)> hover_;
    QWidget* button_;
};
