// Hears timedate1's property changes and the zone file's folder, on the thread it was moved to, and
// tells `changed` of each change of the zone.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <string>

class TimeZoneWatcher : public QObject {
    Q_OBJECT

  public:
    // `zone` is the zone named by the change, empty when it names none.
    TimeZoneWatcher(QString zoneFile, std::function<void(std::string zone)> changed);

    // On the watcher's thread: starts watching the zone file's folder and the file.
    void watch();

  public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

  private:
    void zoneFileMayHaveChanged();

    QString zoneFile_;
    std::function<void(std::string)> changed_;
    QFileSystemWatcher* watcher_ = nullptr;
    std::string signature_;
};
