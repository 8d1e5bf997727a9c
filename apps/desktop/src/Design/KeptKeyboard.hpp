// The keyboard among the widgets a view is about to replace in a layout: taken off them before they go (so
// that Qt does not hand it to whatever comes next in the window, a field far from where the person looks),
// and given, once the new widgets show, to the new one of the same name, else to the nearest one in the same
// place, else to the fallback. It hands the keyboard over when it goes, at the end of the render that made
// it.
#pragma once

#include <QPointer>
#include <QString>

class QLayout;
class QWidget;

class KeptKeyboard {
  public:
    KeptKeyboard(QLayout* layout, QWidget* fallback);
    ~KeptKeyboard();
    KeptKeyboard(const KeptKeyboard&) = delete;
    KeptKeyboard& operator=(const KeptKeyboard&) = delete;

  private:
    QPointer<QWidget> owner_;  // the layout's widget
    QPointer<QWidget> fallback_;
    QLayout* layout_;
    QString name_;
    int index_ = -1;
};
