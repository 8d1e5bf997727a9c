#include "ReminderCard.hpp"

#include "Design/Elision.hpp"
#include "Design/TextWidth.hpp"
#include "Fonts.hpp"
#include "SuggestionStar.hpp"
#include "Theme.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont captionFont() {
    QFont font = Fonts::font(QStringLiteral("Geist Mono"), 10, QFont::Medium, Fonts::Fallback::mono);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

// The text as drawn: whole, or cut with an ellipsis.
QString drawElided(QPainter& painter, const QFont& font, const QRectF& line, const QString& text, int flags) {
    painter.setFont(font);
    const QString shown = Elision::elided(QFontMetricsF(font), text, line.width());
    painter.drawText(line, flags | Qt::TextSingleLine, shown);
    return shown;
}

}  // namespace

ReminderCard::ReminderCard(const QString& title, const QString& caption, std::uint32_t color, Mark mark,
                           std::function<void()> action, const Canhoto& canhoto, QWidget* parent)
    : QAbstractButton(parent),
      title_(title),
      caption_(caption),
      color_(color),
      mark_(mark),
      canhoto_(canhoto),
      width_(std::max(kWidth, 16 + TextWidth::of(captionFont(), caption) + 16 +
                                  static_cast<int>(std::ceil(canhoto.stub)))) {
    setFixedSize(width_, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(caption + QStringLiteral(", ") + title);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

QRectF ReminderCard::textColumn() const {
    return {0, 0, width_ - canhoto_.stub, kHeight};
}

QRectF ReminderCard::textArea() const {
    return textColumn().adjusted(16, 14, -16, -14);
}

qreal ReminderCard::perforationOpacity() const {
    return Theme::cardTextColor(color_) == QColor(Qt::white) ? 0.5 : 0.4;
}

bool ReminderCard::hitButton(const QPoint& pos) const {
    return canhoto_.path(QRectF(rect())).contains(pos);
}

void ReminderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QColor text = Theme::cardTextColor(color_);

    painter.fillPath(canhoto_.path(bounds), Theme::colorFromRGB(color_));
    painter.save();
    painter.setOpacity(perforationOpacity());
    QPen dashes(text, 1.3, Qt::CustomDashLine, Qt::RoundCap);
    dashes.setDashPattern({2 / 1.3, 4 / 1.3});  // in units of the pen's width
    painter.strokePath(CanhotoCut{canhoto_}.path(bounds), dashes);
    painter.restore();

    // Caption at the top, title at the bottom, the flexible space between them.
    const QRectF area = textArea();
    const QFont caption = captionFont();
    const QFont title = Theme::systemFont(15, QFont::DemiBold);
    painter.setPen(text);
    const qreal captionHeight = QFontMetricsF(caption).height();
    const qreal titleHeight = QFontMetricsF(title).height();
    // The caption carries the counts: it is meant to show whole.
    const QString shownCaption =
        drawElided(painter, caption, QRectF(area.left(), area.top(), area.width(), captionHeight), caption_,
                   Qt::AlignLeft | Qt::AlignTop);
    setProperty(Elision::kWholeProperty, shownCaption == caption_ ? QString() : caption_);
    drawElided(painter, title, QRectF(area.left(), area.bottom() - titleHeight, area.width(), titleHeight),
               title_, Qt::AlignLeft | Qt::AlignBottom);

    const QRectF stub(width_ - canhoto_.stub, 0, canhoto_.stub, kHeight);
    const QRectF markBox(stub.center().x() - 8, stub.center().y() - 8, 16, 16);
    if (mark_ == Mark::circle) {
        painter.setPen(QPen(text, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(markBox.adjusted(0.75, 0.75, -0.75, -0.75));
    } else {
        QPen star(text, 1.2);
        star.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(SuggestionStar{}.path(markBox), star);
    }
}
