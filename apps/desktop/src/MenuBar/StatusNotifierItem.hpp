// The application's StatusNotifierItem on a session bus, our own over QtDBus: the item object with its icon
// (a themed name, the icon theme folder that holds it, and the pictures at the hosts' sizes), registered with
// the org.kde.StatusNotifierWatcher whenever one is on the bus, again each time the name gets a new owner (a
// restarted host). A refused registration is tried again after a growing pause, for as long as that watcher
// stays: a watcher owns its name before it exports its object, so the first answer may be UnknownObject.
// A watcher alone shows nothing: whether a host (the bar that draws the items) is registered with it is read
// from IsStatusNotifierHostRegistered when the watcher comes, when it takes the item and whenever it says a
// host came or went. Activate and ContextMenu report the point the host gave (none when it gave 0, 0).
#pragma once

#include "MenuBar/StatusNotifierMenu.hpp"

#include <QDBusObjectPath>

#include "Design/Appearance.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QDBusServiceWatcher;

// One picture of IconPixmap: width, height and ARGB32 in network byte order.
struct TrayPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using TrayPixmaps = QList<TrayPixmap>;

// ToolTip: icon name, pictures, title, text.
struct TrayToolTip {
    QString iconName;
    TrayPixmaps pixmaps;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip);

Q_DECLARE_METATYPE(TrayPixmap)
Q_DECLARE_METATYPE(TrayToolTip)

class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(TrayPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(TrayPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(TrayPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(TrayToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

  public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kItemPath = "/StatusNotifierItem";
    // The pause before the first retry of a refused registration; each next one doubles, up to the last.
    static constexpr int kFirstRetryMs = 250;
    static constexpr int kLastRetryMs = 30000;

    explicit StatusNotifierItem(QDBusConnection bus, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // The watcher accepted the item.
    bool isRegistered() const { return registered_; }
    // The watcher says a host is registered with it: a bar shows its items.
    bool isHostRegistered() const { return hasWatcher_ && hostRegistered_; }

    void setIcon(int state, std::optional<ColorScheme> scheme, const QString& toolTip);
    // The tooltip's text, and whether the item needs attention (a recording runs).
    void setActivity(bool recording, const QString& text);
    // The entries of the menu the item exports (StatusNotifierMenu).
    void setMenu(std::vector<TrayMenuEntry> entries);

    // The host's click, at the point it gave.
    std::function<void(std::optional<QPoint>)> activated;
    // The host's request for the item's menu (the right button), at the point it gave; unset, it is a click.
    std::function<void(std::optional<QPoint>)> contextMenuRequested;
    // The watcher appeared, went, or took the item, or a host came to it or left it.
    std::function<void()> hostChanged;

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("pelmoset"); }
    QString title() const { return QStringLiteral("pelmoset"); }
    // NeedsAttention while recording.
    QString status() const {
        return recording_ ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
    }
    int windowId() const { return 0; }
    QString iconThemePath() const;
    QString iconName() const { return iconName_; }
    TrayPixmaps iconPixmap() const { return pixmaps_; }
    QString empty() const { return {}; }
    TrayPixmaps noPixmaps() const { return {}; }
    TrayToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(StatusNotifierMenu::kPath); }

  public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

  signals:
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private slots:
    // Not exported: the bus sees only the public slots.
    void readHosts();

  private:
    void watcherAppeared();
    void watcherGone();
    void registerWithWatcher();
    void retryLater(const QDBusError& error);
    void writeThemeFolder(int state, std::optional<ColorScheme> scheme);

    QDBusConnection bus_;
    QString serviceName_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool hasWatcher_ = false;
    bool registered_ = false;
    bool hostRegistered_ = false;
    bool recording_ = false;
    QString activity_;
    StatusNotifierMenu* menu_ = nullptr;
    // Counts the watchers seen: an answer or a retry meant for an earlier one is dropped.
    int generation_ = 0;
    int retryMs_ = kFirstRetryMs;
    QString iconName_;
    TrayPixmaps pixmaps_;
    QString toolTip_;
    std::unique_ptr<QTemporaryDir> themeFolder_;
};
