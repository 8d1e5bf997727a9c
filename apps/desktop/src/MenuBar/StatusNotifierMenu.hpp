// The StatusNotifierItem's menu, exported as com.canonical.dbusmenu for the hosts that draw only exported
// menus (and offer no Quit otherwise): a flat list of entries, each a label and what choosing it does. The
// item's Menu property names its object.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

// One node of GetLayout's answer: (ia{sv}av), its children as variants of the same.
struct TrayMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<QDBusVariant> children;
};
// One item's properties in GetGroupProperties's answer: (ia{sv}).
struct TrayMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using TrayMenuItemPropertiesList = QList<TrayMenuItemProperties>;

QDBusArgument& operator<<(QDBusArgument& argument, const TrayMenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayMenuLayout& layout);
QDBusArgument& operator<<(QDBusArgument& argument, const TrayMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayMenuItemProperties& item);

Q_DECLARE_METATYPE(TrayMenuLayout)
Q_DECLARE_METATYPE(TrayMenuItemProperties)

struct TrayMenuEntry {
    QString label;
    std::function<void()> chosen;
};

class StatusNotifierMenu : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

  public:
    static constexpr const char* kPath = "/MenuBar";

    // Exported on `bus` at kPath.
    explicit StatusNotifierMenu(QDBusConnection bus, QObject* parent = nullptr);
    ~StatusNotifierMenu() override;

    // The entries, in order; their ids are their positions from 1 (0 is the root).
    void setEntries(std::vector<TrayMenuEntry> entries);

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

  public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   TrayMenuLayout& layout);
    TrayMenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    bool AboutToShow(int id);

  signals:
    void LayoutUpdated(uint revision, int parent);

  private:
    QVariantMap propertiesOf(int id) const;

    QDBusConnection bus_;
    bool exported_ = false;
    std::vector<TrayMenuEntry> entries_;
    uint revision_ = 1;
};
