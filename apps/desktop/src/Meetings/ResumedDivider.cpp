#include "Meetings/ResumedDivider.hpp"

#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kPadding = 6;
constexpr int kDividerGap = 10;

}  // namespace

namespace ResumedDivider {

int height() {
    return QFontMetrics(Theme::eyebrowFont()).height() + 2 * kPadding;
}

void paint(QPainter& painter, const QRect& row, const QString& label) {
    const QFont& font = Theme::eyebrowFont();
    // The eyebrow font upper-cases the label as it draws it.
    const int labelWidth = TextWidth::of(font, label.toUpper()) + 1;
    const int ruleWidth = std::max((row.width() - labelWidth - 2 * kDividerGap) / 2, 0);
    const int middle = row.center().y();
    painter.save();
    painter.fillRect(QRect(row.left(), middle, ruleWidth, 1), Theme::rule.color());
    painter.fillRect(QRect(row.right() + 1 - ruleWidth, middle, ruleWidth, 1), Theme::rule.color());
    painter.setFont(font);
    painter.setPen(Theme::inkSecondary.color());
    painter.drawText(QRect(row.left() + ruleWidth + kDividerGap, row.top(), labelWidth, row.height()),
                     Qt::AlignCenter, label);
    painter.restore();
}

}  // namespace ResumedDivider
