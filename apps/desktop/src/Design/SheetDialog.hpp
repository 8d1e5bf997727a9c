// A sheet: one view on the card alerts share (DialogCard), as large as the view asks within the window it
// opens over (24 points clear of its edges), with nothing around it but the card's hairline edge. Escape
// closes it as a dialog's does. The keyboard stays in the view: at its first field as it opens, and with the
// control after one that goes.
#pragma once

#include <QDialog>

class SheetDialog : public QDialog {
    Q_OBJECT
  public:
    SheetDialog(QWidget* content, QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
