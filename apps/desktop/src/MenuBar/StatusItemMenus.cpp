#include "MenuBar/StatusItemMenus.hpp"

#include "Base/Texts.hpp"
#include "Design/Theme.hpp"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

namespace {

// Every entry's mark has the same two columns, so the titles line up: the check of the shown list, then a
// user list's colour dot. A style's own check boxes are not used: it draws an empty box beside every entry
// it is not given an icon for, and none beside the entries that have one.
QIcon mark(bool checked, std::optional<std::uint32_t> rgb) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    QPixmap pixmap(QSize(StatusItemMenus::kMarkWidth, StatusItemMenus::kMarkHeight) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (checked) {
        QPainterPath check;
        check.moveTo(1.5, 6);
        check.lineTo(4.5, 9);
        check.lineTo(10, 2.5);
        p.setPen(QPen(QApplication::palette().color(QPalette::Active, QPalette::WindowText), 1.6, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(check);
    }
    if (rgb) {
        // The list's dot: 8 points, in the 12 by 8 box of the second column, centred on the line.
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::colorFromRGB(*rgb));
        p.drawEllipse(QRectF(StatusItemMenus::kDotColumn + 2, 2, 8, 8));
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace

namespace StatusItemMenus {

const std::array<SnoozeMenuEntry, 3>& snoozeEntries() {
    static const std::array<SnoozeMenuEntry, 3> entries = {{
        //: How long to snooze a notice.
        {QT_TRANSLATE_NOOP("Pelmoset", "15 minutes"), NoticesFeature::Snooze::minutes15},
        {QT_TRANSLATE_NOOP("Pelmoset", "1 hour"), NoticesFeature::Snooze::hour},
        {QT_TRANSLATE_NOOP("Pelmoset", "Tomorrow"), NoticesFeature::Snooze::tomorrow},
    }};
    return entries;
}

QMenu* listMenu(const std::vector<ListMenuEntry>& entries, std::function<void(const ReminderList&)> picked) {
    auto* menu = new QMenu;
    menu->setObjectName("menuBarListMenu");
    for (const ListMenuEntry& e : entries) {
        if (e.separatorBefore) menu->addSeparator();
        QString text = QString::fromStdString(e.title);
        // Ampersands are the list's own characters, not mnemonics.
        text.replace('&', "&&");
        if (e.count) text += '\t' + QString::number(*e.count);
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromStdString(e.identifier));
        action->setIcon(mark(e.checked, e.color));
        // Read out as chosen; the menu draws no box of its own for it.
        action->setProperty("chosen", e.checked);
        QObject::connect(action, &QAction::triggered, menu, [picked, list = e.list] { picked(list); });
    }
    return menu;
}

QMenu* snoozeMenu(std::function<void(NoticesFeature::Snooze)> picked) {
    auto* menu = new QMenu;
    menu->setObjectName("noticeSnoozeMenu");
    for (const SnoozeMenuEntry& e : snoozeEntries()) {
        QAction* action = menu->addAction(QString::fromStdString(Texts::localized(e.title)));
        QObject::connect(action, &QAction::triggered, menu, [picked, snooze = e.snooze] { picked(snooze); });
    }
    return menu;
}

}  // namespace StatusItemMenus
