#include "Window/StatusItemMenus.hpp"

#include "App/RootDerived.hpp"
#include "Base/Texts.hpp"
#include "Design/Theme.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon dot(std::uint32_t rgb) {
    QPixmap pixmap(12, 8);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::colorFromRGB(rgb));
    p.drawEllipse(QRectF(2, 0, 8, 8));
    return QIcon(pixmap);
}

}  // namespace

namespace StatusItemMenus {

std::vector<ListMenuEntry> listEntries(const AppFeature::State& state) {
    const auto counts = listCounts(state);
    std::vector<ListMenuEntry> out;
    auto add = [&](std::string title, const ReminderList& list) {
        ListMenuEntry e;
        e.title = std::move(title);
        e.identifier = "menuBarList." + list.key();
        e.list = list;
        e.checked = state.menuBar.list == list;
        if (const std::int64_t n = counts.value(list, 0); n > 0) e.count = n;
        out.push_back(std::move(e));
    };
    using K = ReminderList::Kind;
    add(Texts::localized("Today"), ReminderList::of(K::today));
    add(Texts::localized("Scheduled"), ReminderList::of(K::scheduled));
    add(Texts::localized("All"), ReminderList::of(K::all));
    bool first = true;
    for (const ReminderListModel& list : shownLists(state)) {
        add(list.name, ReminderList::userList(list.id));
        out.back().color = ListColors::rgb(list.color);
        out.back().separatorBefore = first;
        first = false;
    }
    return out;
}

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
        action->setCheckable(true);
        action->setChecked(e.checked);
        if (e.color) action->setIcon(dot(*e.color));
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
