#include "Workspace/TeamMenuButton.hpp"

#include "Base/Texts.hpp"
#include "Design/Icons.hpp"
#include "Design/Theme.hpp"
#include "Sidebar/SidebarModel.hpp"

#include <QPainter>

TeamMenuButton::TeamMenuButton(Send send, Team team, TeamMenu::Place place,
                               std::shared_ptr<MenuPresenter> presenter, QWidget* parent)
    : QAbstractButton(parent),
      send_(std::move(send)),
      team_(std::move(team)),
      place_(place),
      anchor_(new TeamMenuAnchor(std::move(presenter), this)) {
    setFixedSize(sizeHint());
    setAccessibleName(QString::fromStdString(Texts::localized("More")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        send_(AppFeature::TeamMenuToggled{TeamMenu{team_.id, place_}});
    });
}

std::vector<TeamMenuItem> teamMenuItems(const Team& team,
                                        const std::function<void(AppFeature::Action)>& send) {
    std::vector<TeamMenuItem> items;
    for (const SidebarModel::TeamMenuEntry& entry : SidebarModel::teamMenuEntries(team)) {
        const AppFeature::Action action = SidebarModel::teamMenuAction(entry, team.id);
        items.push_back({QString::fromStdString(entry.title), QString::fromStdString(entry.identifier),
                         [send, action] { send(action); }});
    }
    return items;
}

void TeamMenuButton::render(const std::optional<TeamMenu>& open) {
    anchor_->update(open == TeamMenu{team_.id, place_}, teamMenuItems(team_, send_),
                    [send = send_] { send(AppFeature::TeamMenuDismissed{}); });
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
