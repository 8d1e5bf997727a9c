#include "Workspace/TeamMenuButton.hpp"

#include "Base/Texts.hpp"
#include "Design/Icons.hpp"
#include "Design/Theme.hpp"

#include <QPainter>

TeamMenuButton::TeamMenuButton(std::function<void()> toggled, std::function<void()> dismissed,
                               std::shared_ptr<MenuPresenter> presenter, QWidget* parent)
    : QAbstractButton(parent),
      dismissed_(std::move(dismissed)),
      anchor_(new TeamMenuAnchor(std::move(presenter), this)) {
    setFixedSize(sizeHint());
    setAccessibleName(QString::fromStdString(Texts::localized("More")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [toggled = std::move(toggled)] { toggled(); });
}

void TeamMenuButton::render(bool isOpen, std::vector<TeamMenuItem> items) {
    anchor_->update(isOpen, std::move(items), dismissed_);
}

// Only the glyph: no bezel; the whole rectangle takes the click.
void TeamMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    const QRectF glyph(QRectF(rect()).center() - QPointF(7, 7), QSizeF(14, 14));
    Icons::paint(painter, glyph, QStringLiteral("ellipsis"), Theme::inkSecondary.color());
}

void TeamMenuButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    anchor_->setGeometry(rect());
}
