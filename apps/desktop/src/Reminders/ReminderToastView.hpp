// The reminders toast: a check mark, the message on one line and one button ("Undo" or "See"). It reports
// the button and the pointer entering and leaving; which toast shows and for how long is the screen's.
#pragma once

#include "Reminders/ToastText.hpp"

#include <QWidget>

#include <functional>

class ReminderToastView : public QWidget {
  public:
    ReminderToastView(ToastText text, std::function<void()> act, std::function<void(bool)> hover,
                      QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    ToastText text_;
    std::function<void(bool)> hover_;
    QWidget* button_;
};
