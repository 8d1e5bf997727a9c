// An alert drawn by the design system, on the card that sheets share (DialogCard). Its cancelling button is
// the default: Escape presses it, and it takes the keyboard (the ring) when the alert opens; Return and Space
// press the button with the ring, so a confirming button only once Tab has reached it. Closed, it gives the
// keyboard back to what had it when it opened. A destructive confirming button
// reads in the danger colour. An alert that comes on its own (a notice the person did not ask for) while
// its window is in front opens beside what the person types: without the keyboard and without blocking the
// window, so the words go on into the field and a typed Space presses nothing; it takes the keyboard only
// when the person clicks it, and stays on screen until they answer it. An alert stands in front of its
// window: a window minimized or closed into the tray comes back before the alert shows.
#pragma once

#include <QMessageBox>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QLabel;
class ThemeLabel;

class AlertBox : public QMessageBox {
    Q_OBJECT
  public:
    explicit AlertBox(QWidget* parent = nullptr);

    // The title and the message, both plain text.
    void setTexts(const QString& title, const QString& message);
    // The confirming button; `pressed` runs when it is pressed, before the box closes and reports it.
    QAbstractButton* addConfirm(const QString& title, bool destructive, std::function<void()> pressed = {});
    // The one cancelling button: the default, Escape's and the first focus.
    QAbstractButton* addCancel(const QString& title);
    QAbstractButton* cancelButton() const { return cancel_; }
    // Opens the alert as `open()` does while its window is not in front, else beside the typing.
    void openOnItsOwn();

    void setVisible(bool visible) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void styleTexts();
    void bringHost();
    // The box's own label showing `shown`, other than `besides`.
    QLabel* boxLabel(const QString& shown, const QLabel* besides = nullptr) const;
    // Shows `text` in `ours`, in the place of the box's own label `theirs`, which stays hidden.
    void showIn(QPointer<ThemeLabel>& ours, QLabel* theirs, const QString& text, const QFont& font,
                bool title);

    // The title and the message as shown: the box's own labels break lines only between words, so a path
    // or a long name would run past the card's edge, cut mid-letter.
    QPointer<ThemeLabel> title_;
    QPointer<ThemeLabel> message_;
    QPointer<QAbstractButton> cancel_;
    QPointer<QWidget> opener_;  // what had the keyboard in the window when the alert opened
    bool aside_ = false;
};
