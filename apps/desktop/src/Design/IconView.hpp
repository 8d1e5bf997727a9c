// One symbol of the icon set, drawn in a theme colour that follows the appearance.
#pragma once

#include "Theme.hpp"

#include <QWidget>

class IconView : public QWidget {
    Q_OBJECT
  public:
    IconView(const QString& name, const Theme::ThemeColor& color, QSize size, QWidget* parent = nullptr);

    void setColor(const Theme::ThemeColor& color);
    // The glyph's size inside the widget; the widget may be larger (the glyph is centred).
    void setGlyphSize(qreal side);

    QSize sizeHint() const override { return size_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    Theme::ThemeColor color_;
    QSize size_;
    qreal glyph_;
};
