#include "MenuBar/StatusNotifierItem.hpp"

#include "Base/Log.hpp"
#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/PngFile.hpp"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

namespace {

const Log::Logger& statusNotifierLog() {
    static Log::Logger logger("menubar");
    return logger;
}

const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

TrayPixmap pixmapOf(const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    TrayPixmap out{argb.width(), argb.height(), {}};
    out.bytes.resize(static_cast<qsizetype>(argb.width()) * argb.height() * 4);
    auto* to = reinterpret_cast<quint32*>(out.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) *to++ = qToBigEndian(from[x]);
    }
    return out;
}

// An item's service name is unique on the bus: the process and a count.
QString nextServiceName() {
    static int count = 0;
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.pixmaps << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), serviceName_(nextServiceName()) {
    qDBusRegisterMetaType<TrayPixmap>();
    qDBusRegisterMetaType<TrayPixmaps>();
    qDBusRegisterMetaType<TrayToolTip>();
    if (!bus_.isConnected()) return;
    menu_ = new StatusNotifierMenu(bus_, this);
    if (!bus_.registerObject(kItemPath, this,
                             QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots |
                                 QDBusConnection::ExportAllSignals) ||
        !bus_.registerService(serviceName_)) {
        statusNotifierLog().error("the status notifier item could not be put on the bus: {}",
                                  Log::pub(bus_.lastError().message().toStdString()));
        return;
    }
    // A new owner is a new watcher (a host restarted, or replaced the name's owner at once): it knows no
    // items.
    watcher_ = new QDBusServiceWatcher(kWatcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                if (owner.isEmpty())
                    watcherGone();
                else
                    watcherAppeared();
            });
    // The signals of whichever process owns the watcher's name.
    for (const char* name : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus_.connect(kWatcherService, kWatcherPath, kWatcherService, QString::fromLatin1(name), this,
                     SLOT(readHosts()));
    if (bus_.interface()->isServiceRegistered(kWatcherService)) watcherAppeared();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (!bus_.isConnected()) return;
    bus_.unregisterService(serviceName_);
    bus_.unregisterObject(kItemPath);
}

void StatusNotifierItem::watcherAppeared() {
    hasWatcher_ = true;
    registered_ = false;
    hostRegistered_ = false;
    ++generation_;
    retryMs_ = kFirstRetryMs;
    registerWithWatcher();
    readHosts();
    if (hostChanged) hostChanged();
}

// A watcher that does not answer, or answers no, has no host: nothing would show the icon.
void StatusNotifierItem::readHosts() {
    if (!hasWatcher_) return;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromLatin1(kWatcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation = generation_](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (!hasWatcher_ || generation != generation_) return;
                const QDBusPendingReply<QDBusVariant> reply = *done;
                const bool hosted = !reply.isError() && reply.value().variant().toBool();
                if (hosted == hostRegistered_) return;
                hostRegistered_ = hosted;
                statusNotifierLog().info("the status notifier watcher {} a host",
                                         Log::pub(hosted ? "has" : "has no"));
                if (hostChanged) hostChanged();
            });
}

void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation = generation_](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (!hasWatcher_ || generation != generation_) return;
                const QDBusPendingReply<> reply = *done;
                if (reply.isError()) {
                    retryLater(reply.error());
                    return;
                }
                registered_ = true;
                statusNotifierLog().info("status notifier item registered");
                readHosts();
                if (hostChanged) hostChanged();
            });
}

// The error's name says why (UnknownObject: the watcher's object is not there yet; ServiceUnknown: it
// went); its message is often empty.
void StatusNotifierItem::retryLater(const QDBusError& error) {
    statusNotifierLog().error("the status notifier watcher refused the item: {} {}; trying again in {} ms",
                              Log::pub(error.name().toStdString()), Log::pub(error.message().toStdString()),
                              Log::pub(retryMs_));
    QTimer::singleShot(retryMs_, this, [this, generation = generation_] {
        if (hasWatcher_ && !registered_ && generation == generation_) registerWithWatcher();
    });
    retryMs_ = std::min(retryMs_ * 2, kLastRetryMs);
}

void StatusNotifierItem::watcherGone() {
    if (!hasWatcher_) return;
    hasWatcher_ = false;
    ++generation_;
    registered_ = false;
    hostRegistered_ = false;
    statusNotifierLog().info("the status notifier watcher left the bus");
    if (hostChanged) hostChanged();
}

void StatusNotifierItem::setIcon(int state, std::optional<ColorScheme> scheme, const QString& toolTip) {
    TrayPixmaps pixmaps;
    for (int side : MenuBarIcon::kSquareSides)
        pixmaps.append(pixmapOf(MenuBarIcon::square(state, scheme, side)));
    iconName_ = MenuBarIcon::themedName(state);
    pixmaps_ = std::move(pixmaps);
    writeThemeFolder(state, scheme);
    const bool tipChanged = toolTip != toolTip_;
    toolTip_ = toolTip;
    emit NewIcon();
    if (tipChanged) emit NewToolTip();
}

// The themed name resolves in a folder of our own laid out as the hicolor theme; rewritten on each change.
void StatusNotifierItem::writeThemeFolder(int state, std::optional<ColorScheme> scheme) {
    if (!themeFolder_) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        themeFolder_ = std::make_unique<QTemporaryDir>((runtime.isEmpty() ? QDir::tempPath() : runtime) +
                                                       QStringLiteral("/pelmoset-tray-XXXXXX"));
        if (!themeFolder_->isValid()) {
            statusNotifierLog().error("no folder for the tray icon's theme");
            themeFolder_.reset();
            return;
        }
    }
    for (int side : MenuBarIcon::kSquareSides) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/status").arg(themeFolder_->path()).arg(side);
        QDir().mkpath(folder);
        if (!PngFile::write(MenuBarIcon::square(state, scheme, side), folder + "/" + iconName_ + ".png"))
            statusNotifierLog().error("the tray icon's {}-pixel picture was not written", Log::pub(side));
    }
}

QString StatusNotifierItem::iconThemePath() const {
    return themeFolder_ ? themeFolder_->path() : QString();
}

TrayToolTip StatusNotifierItem::toolTip() const {
    return {iconName_, {}, toolTip_, activity_};
}

void StatusNotifierItem::setMenu(std::vector<TrayMenuEntry> entries) {
    if (menu_) menu_->setEntries(std::move(entries));
}

void StatusNotifierItem::setActivity(bool recording, const QString& text) {
    const bool statusChanged = recording != recording_;
    const bool textChanged = text != activity_;
    recording_ = recording;
    activity_ = text;
    if (statusChanged) emit NewStatus(status());
    if (textChanged) emit NewToolTip();
}

void StatusNotifierItem::Activate(int x, int y) {
    if (!activated) return;
    // Hosts that do not know where the icon is send 0, 0.
    activated(x == 0 && y == 0 ? std::nullopt : std::optional<QPoint>(QPoint(x, y)));
}

void StatusNotifierItem::SecondaryActivate(int x, int y) {
    Activate(x, y);
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    if (!contextMenuRequested) {
        Activate(x, y);
        return;
    }
    contextMenuRequested(x == 0 && y == 0 ? std::nullopt : std::optional<QPoint>(QPoint(x, y)));
}

void StatusNotifierItem::Scroll(int, const QString&) {}
