// The separated block at the foot of a page that explains a destructive action and offers it: a full-width
// hairline, 20 points of space, the wrapping explanation and the action in the destructive style.
#pragma once

#include <QWidget>

class StyledButton;

class DestructiveBlock : public QWidget {
    Q_OBJECT
  public:
    // The block takes the action and restyles it as destructive.
    DestructiveBlock(const QString& explanation, StyledButton* action, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
