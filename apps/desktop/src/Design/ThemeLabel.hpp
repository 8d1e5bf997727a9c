// A label drawn in a theme colour that follows the appearance in effect. Its text is data (a name, a title)
// as often as not, so it stands where the interface's direction puts it: a plain QLabel would turn its
// alignment around for a text that starts with a right-to-left letter.
#pragma once

#include "Theme.hpp"

#include <QLabel>

#include <memory>

class QTextDocument;

class ThemeLabel : public QLabel {
    Q_OBJECT
  public:
    ThemeLabel(const QString& text, const QFont& font, const Theme::ThemeColor& color,
               QWidget* parent = nullptr);

    // The small upper-case label above titles and on cards: eyebrowFont in the given colour.
    static ThemeLabel* eyebrow(const QString& text, const Theme::ThemeColor& color,
                               QWidget* parent = nullptr);

    // Hides QLabel's: a one-line text is kept only as far as a line as wide as any screen shows it (with an
    // ellipsis where it was cut), so a title of any length costs that line to measure and draw.
    void setText(const QString& text);
    // The widest line a one-line label keeps its text for.
    static constexpr qreal kWidestLine = 16384;

    void setColor(const Theme::ThemeColor& color);
    // The alignment in the interface's direction (leading and trailing as the window reads), whatever the
    // direction of the text; the label starts at its leading edge until told otherwise. It hides QLabel's,
    // which turns by the text.
    void setAlignment(Qt::Alignment alignment);
    // A one-line text that may be cut short with an ellipsis when its place is narrower than the text; the
    // whole text is then its tool tip.
    void setElided(bool elided);
    // A wrapped text that breaks a word longer than its line (a long compound, a link) rather than widen
    // its place past the row's edge.
    void setBreaksLongWords(bool breaks);
    bool breaksLongWords() const { return breaksWords_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A wrapped text's height at the width it is drawn at: a layout asks at the width it offers, which a
    // maximum width may cut, and the lines that the narrower width adds would be cut off.
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The wrapped text laid out in `width`, and its height.
    std::unique_ptr<QTextDocument> laidOut(int width) const;
    int laidOutHeight(int width) const;
    void applyColor();
    void applyAlignment();
    Theme::ThemeColor color_;
    bool elided_ = false;
    bool breaksWords_ = false;
    bool placed_ = false;  // given a width by its layout
    Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignVCenter;
};
