#include "Base/TimeZoneWatcher.hpp"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kProperty = QStringLiteral("Timezone");

// What names the zone as the zone file stands: a link's target, else the file's inode, size and
// modification time. Empty while there is no such file.
std::string signatureOf(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    if (n > 0) return "link:" + std::string(target, static_cast<std::size_t>(n));
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return {};
    return "file:" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

// The zone a link into the zone database names ("…/zoneinfo/Europe/Berlin" names "Europe/Berlin").
std::string zoneOfLink(const QString& file) {
    const QString target = QFileInfo(file).symLinkTarget();
    const qsizetype at = target.lastIndexOf(QStringLiteral("zoneinfo/"));
    if (at < 0) return {};
    return target.mid(at + 9).toStdString();
}

}  // namespace

TimeZoneWatcher::TimeZoneWatcher(QString zoneFile, std::function<void(std::string)> changed)
    : zoneFile_(std::move(zoneFile)), changed_(std::move(changed)) {}

void TimeZoneWatcher::watch() {
    signature_ = signatureOf(zoneFile_);
    watcher_ = new QFileSystemWatcher(this);
    // Tools replace the file by renaming a new one over it: its folder tells of that.
    watcher_->addPath(QFileInfo(zoneFile_).absolutePath());
    // The file as well, for a zone copied into it in place.
    if (QFileInfo::exists(zoneFile_)) watcher_->addPath(zoneFile_);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { zoneFileMayHaveChanged(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { zoneFileMayHaveChanged(); });
}

void TimeZoneWatcher::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                        const QStringList& invalidated) {
    if (interface != kService) return;
    if (auto zone = changed.find(kProperty); zone != changed.end()) {
        changed_(zone->toString().toStdString());
    } else if (invalidated.contains(kProperty)) {
        changed_({});
    }
}

void TimeZoneWatcher::zoneFileMayHaveChanged() {
    // A replaced file leaves the watch: it is watched again once it is back.
    if (!watcher_->files().contains(zoneFile_) && QFileInfo::exists(zoneFile_)) watcher_->addPath(zoneFile_);
    std::string signature = signatureOf(zoneFile_);
    // Between a removal and the new file there is nothing to read yet.
    if (signature.empty() || signature == signature_) return;
    signature_ = std::move(signature);
    changed_(zoneOfLink(zoneFile_));
}
