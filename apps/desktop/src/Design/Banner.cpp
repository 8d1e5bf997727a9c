#include "Banner.hpp"

#include "Base/Texts.hpp"

#include "IconView.hpp"
#include "Icons.hpp"
#include "TextWidth.hpp"
#include "ThemeLabel.hpp"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFontSize = 12;

// The banner's action: its title underlined in the banner's text colour, never wrapped or cut.
class BannerActionButton : public QAbstractButton {
  public:
    BannerActionButton(const QString& title, const Theme::ThemeColor& color, QWidget* parent)
        : QAbstractButton(parent), color_(color) {
        setText(title);
        QFont shown = Theme::systemFont(kFontSize, QFont::Medium);
        shown.setUnderline(true);
        setFont(shown);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {TextWidth::of(font(), text()) + 2, metrics.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(color_.color());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    Theme::ThemeColor color_;
};

// The close button: the "xmark" symbol at 10 points.
class BannerCloseButton : public QAbstractButton {
  public:
    BannerCloseButton(const Theme::ThemeColor& color, QWidget* parent)
        : QAbstractButton(parent), color_(color) {
        setAccessibleName(Texts::tr("Close"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(16, 16);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Icons::paint(painter, QRectF(3, 3, 10, 10), QStringLiteral("xmark"), color_.color());
    }

  private:
    Theme::ThemeColor color_;
};

}  // namespace

Banner::Banner(Tone tone, const QString& systemImage, const QString& text, std::optional<Action> action,
               std::optional<Dismiss> dismiss, QWidget* parent)
    : QWidget(parent), tone_(tone) {
    const Theme::ThemeColor color = foreground(tone);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);

    auto* symbol = new IconView(systemImage, color, QSize(16, 16), this);
    symbol->setGlyphSize(13);
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* label = new ThemeLabel(text, Theme::systemFont(kFontSize, QFont::Medium), color, this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QSizePolicy wide = label->sizePolicy();  // keeps the height-for-width that wrapping set
    wide.setHorizontalPolicy(QSizePolicy::Expanding);
    label->setSizePolicy(wide);
    row->addWidget(label, 1, Qt::AlignVCenter);

    if (action) {
        auto* button = new BannerActionButton(action->title, color, this);
        Accessibility::apply(button, action->id, action->title);
        QObject::connect(button, &QAbstractButton::clicked, this, [perform = action->perform] {
            if (perform) perform();
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    if (dismiss) {
        auto* close = new BannerCloseButton(color, this);
        Accessibility::apply(close, dismiss->id, Texts::tr("Close"));
        QObject::connect(close, &QAbstractButton::clicked, this, [perform = dismiss->perform] {
            if (perform) perform();
        });
        row->addWidget(close, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

Theme::ThemeColor Banner::foreground(Tone tone) {
    return tone == Tone::info ? Theme::accentInk : Theme::ink;
}

Theme::ThemeColor Banner::background(Tone tone) {
    switch (tone) {
        case Tone::info:
            return Theme::accentTint;
        case Tone::attention:
            return Theme::gold;
        case Tone::neutral:
            return Theme::wash;
    }
    return Theme::wash;
}

qreal Banner::backgroundOpacity(Tone tone) {
    return tone == Tone::attention ? 0.2 : 1.0;
}

void Banner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(backgroundOpacity(tone_));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, background(tone_).color());
}
