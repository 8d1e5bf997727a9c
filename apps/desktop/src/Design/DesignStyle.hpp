// The design system over the platform's widget style, for the stock widgets views use as they are: thin
// scroll bars without arrows (a capsule handle over a trough in the page's own wash, dark under the dark
// scheme) and menus whose section titles stand in a row of their own, clear of the menu's frame, small and
// in the muted ink; a menu bar with the keyboard marks the title it is at; the tool bars' and menu bar's
// extension buttons show the set's chevrons (Fusion's are image files, whose reading loads every image format
// plugin the system has). Everything else is Fusion's.
#pragma once

#include <QProxyStyle>

class DesignStyle : public QProxyStyle {
    Q_OBJECT
  public:
    DesignStyle();

    // The application's style from now on; once, after QApplication and before the first window.
    static void install();

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override;
};
