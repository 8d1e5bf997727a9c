#include "MenuBar/StatusNotifierMenu.hpp"

#include "Base/Log.hpp"

#include <QDBusError>
#include <QDBusMetaType>
#include <QTimer>

namespace {

const Log::Logger& menuLog() {
    static const Log::Logger logger("menubar");
    return logger;
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const TrayMenuLayout& layout) {
    argument.beginStructure();
    argument << layout.id << layout.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const QDBusVariant& child : layout.children) argument << child;
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayMenuLayout& layout) {
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    layout.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        layout.children.append(child);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const TrayMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

StatusNotifierMenu::StatusNotifierMenu(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    qDBusRegisterMetaType<TrayMenuLayout>();
    qDBusRegisterMetaType<TrayMenuItemProperties>();
    qDBusRegisterMetaType<TrayMenuItemPropertiesList>();
    if (!bus_.isConnected()) return;
    exported_ = bus_.registerObject(kPath, this,
                                    QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllSignals);
    if (!exported_)
        menuLog().error("the tray menu could not be put on the bus: {}",
                        Log::pub(bus_.lastError().message().toStdString()));
}

StatusNotifierMenu::~StatusNotifierMenu() {
    if (exported_) bus_.unregisterObject(kPath);
}

void StatusNotifierMenu::setEntries(std::vector<TrayMenuEntry> entries) {
    entries_ = std::move(entries);
    emit LayoutUpdated(++revision_, 0);
}

QVariantMap StatusNotifierMenu::propertiesOf(int id) const {
    if (id == 0) return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    if (id < 1 || id > static_cast<int>(entries_.size())) return {};
    return {{QStringLiteral("label"), entries_[static_cast<std::size_t>(id - 1)].label},
            {QStringLiteral("enabled"), true},
            {QStringLiteral("visible"), true}};
}

uint StatusNotifierMenu::GetLayout(int parentId, int recursionDepth, const QStringList&,
                                   TrayMenuLayout& layout) {
    layout = TrayMenuLayout{parentId, propertiesOf(parentId), {}};
    if (parentId == 0 && recursionDepth != 0) {
        for (int id = 1; id <= static_cast<int>(entries_.size()); ++id)
            layout.children.append(
                QDBusVariant(QVariant::fromValue(TrayMenuLayout{id, propertiesOf(id), {}})));
    }
    return revision_;
}

TrayMenuItemPropertiesList StatusNotifierMenu::GetGroupProperties(const QList<int>& ids, const QStringList&) {
    TrayMenuItemPropertiesList out;
    for (int id : ids) out.append({id, propertiesOf(id)});
    return out;
}

QDBusVariant StatusNotifierMenu::GetProperty(int id, const QString& name) {
    return QDBusVariant(propertiesOf(id).value(name));
}

void StatusNotifierMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (eventId != QStringLiteral("clicked") || id < 1 || id > static_cast<int>(entries_.size())) return;
    // After the call's answer: the choice may quit, or replace the entries.
    QTimer::singleShot(0, this, [this, id] {
        if (id <= static_cast<int>(entries_.size()) && entries_[static_cast<std::size_t>(id - 1)].chosen)
            entries_[static_cast<std::size_t>(id - 1)].chosen();
    });
}

bool StatusNotifierMenu::AboutToShow(int) {
    return false;
}
