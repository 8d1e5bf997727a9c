// A perforated card with a folder's note count over its name, in the text colour that reads on its colour.
// It has no action of its own; the page that shows it makes it clickable.
#pragma once

#include <QWidget>

#include <cstdint>

class FolderCard : public QWidget {
    Q_OBJECT
  public:
    FolderCard(const QString& name, std::uint32_t color, int count, QWidget* parent = nullptr);

    // The localised "%n notes" for a count, before the upper-case style is applied.
    static QString countText(int count);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    static constexpr int kWidth = 198;
    static constexpr int kHeight = 84;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    std::uint32_t color_;
    int count_;
};
