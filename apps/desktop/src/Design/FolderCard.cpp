#include "FolderCard.hpp"

#include "Base/Texts.hpp"

#include "Design/Elision.hpp"
#include "Picotado.hpp"
#include "Theme.hpp"

#include <QFontMetricsF>
#include <QPainter>

FolderCard::FolderCard(const QString& name, std::uint32_t color, int count, QWidget* parent)
    : QWidget(parent), name_(name), color_(color), count_(count) {
    setFixedSize(kWidth, kHeight);
    setAccessibleName(name + QStringLiteral(", ") + countText(count));
}

// "%n" (not "%Ln"): the count is written without grouping separators. The English source text has no
// singular of its own, so without a translation one note reads "1 note".
QString FolderCard::countText(int count) {
    const QString text = Texts::tr("%n notes", nullptr, count);
    if (count == 1 && text == QStringLiteral("1 notes")) return QStringLiteral("1 note");
    return text;
}

void FolderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(Picotado{7, 10, 2}.path(bounds), Theme::colorFromRGB(color_));

    const QColor text = Theme::cardTextColor(color_);
    const QRectF area = bounds.adjusted(16, 14, -16, -14);
    const QFont eyebrow = Theme::eyebrowFont();
    const QFont name = Theme::systemFont(15, QFont::DemiBold);
    painter.setPen(text);
    painter.setFont(eyebrow);
    const qreal eyebrowHeight = QFontMetricsF(eyebrow).height();
    painter.drawText(QRectF(area.left(), area.top(), area.width(), eyebrowHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, countText(count_));
    painter.setFont(name);
    const qreal nameHeight = QFontMetricsF(name).height();
    const QString shown = Elision::elided(QFontMetricsF(name), name_, area.width());
    painter.drawText(QRectF(area.left(), area.bottom() - nameHeight, area.width(), nameHeight),
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, shown);
}
