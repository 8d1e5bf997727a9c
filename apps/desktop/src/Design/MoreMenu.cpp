#include "MoreMenu.hpp"

#include "Base/Texts.hpp"

#include "Icons.hpp"
#include "Theme.hpp"

#include <QMenu>
#include <QPainter>

MoreMenu::MoreMenu(QWidget* parent) : QToolButton(parent), menu_(new QMenu(this)) {
    setMenu(menu_);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFixedSize(30, 30);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(Texts::tr("More"));
    setCursor(Qt::PointingHandCursor);
}

// Only the glyph: no bezel, no indicator; the whole 30 by 30 rectangle takes the click.
void MoreMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF glyph(QRectF(rect()).center() - QPointF(7, 7), QSizeF(14, 14));
    Icons::paint(painter, glyph, QStringLiteral("ellipsis"), Theme::inkSecondary.color());
}
