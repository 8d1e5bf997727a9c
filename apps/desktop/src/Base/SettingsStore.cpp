#include "SettingsStore.hpp"

#include "Log.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace {

const Log::Logger& settingsStoreLog() {
    static const Log::Logger settings("settings");
    return settings;
}

const QString kDateKey = QStringLiteral("$date");

std::optional<QDateTime> dateOf(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    if (object.size() != 1 || !object.value(kDateKey).isDouble()) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(object.value(kDateKey).toDouble()), Qt::UTC);
}

}  // namespace

SettingsStore& SettingsStore::shared() {
    static SettingsStore store(standardPath());
    return store;
}

QString SettingsStore::standardPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/pelmoset/settings.json");
}

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) {
    load();
}

void SettingsStore::load() {
    QFile file(path_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        settingsStoreLog().error("settings file {} could not be read: {}", Log::pub(path_),
                                 Log::pub(file.errorString()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        values_ = document.object();
        return;
    }
    // Kept for whoever wants to look at it; the store starts empty rather than lose it by overwriting.
    const QString aside = path_ + QStringLiteral(".broken-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    const bool moved = QFile::rename(path_, aside);
    settingsStoreLog().error(
        "settings file {} does not parse ({}); {} {}", Log::pub(path_),
        Log::pub(error.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                         : error.errorString()),
        Log::pub(std::string_view(moved ? "moved aside to" : "could not be moved aside to")),
        Log::pub(aside));
}

bool SettingsStore::contains(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return values_.contains(key);
}

QJsonValue SettingsStore::value(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return values_.value(key);
}

std::optional<bool> SettingsStore::boolean(const QString& key) const {
    const QJsonValue found = value(key);
    if (!found.isBool()) return std::nullopt;
    return found.toBool();
}

std::optional<double> SettingsStore::number(const QString& key) const {
    const QJsonValue found = value(key);
    if (!found.isDouble()) return std::nullopt;
    return found.toDouble();
}

std::optional<QString> SettingsStore::text(const QString& key) const {
    const QJsonValue found = value(key);
    if (!found.isString()) return std::nullopt;
    return found.toString();
}

std::optional<QStringList> SettingsStore::texts(const QString& key) const {
    const QJsonValue found = value(key);
    if (!found.isArray()) return std::nullopt;
    QStringList list;
    for (const QJsonValue& entry : found.toArray()) {
        if (!entry.isString()) return std::nullopt;
        list << entry.toString();
    }
    return list;
}

std::optional<QDateTime> SettingsStore::date(const QString& key) const {
    return dateOf(value(key));
}

bool SettingsStore::setBoolean(const QString& key, bool value) {
    return write(key, QJsonValue(value));
}

bool SettingsStore::setNumber(const QString& key, double value) {
    return write(key, QJsonValue(value));
}

bool SettingsStore::setText(const QString& key, const QString& value) {
    return write(key, QJsonValue(value));
}

bool SettingsStore::setTexts(const QString& key, const QStringList& value) {
    return write(key, QJsonValue(QJsonArray::fromStringList(value)));
}

bool SettingsStore::setDate(const QString& key, const QDateTime& value) {
    return write(key, QJsonObject{{kDateKey, static_cast<double>(value.toMSecsSinceEpoch())}});
}

bool SettingsStore::remove(const QString& key) {
    return write(key, std::nullopt);
}

// The new contents go to a temporary file that is synced and renamed over the old one, all under the lock, so
// writers from several threads commit one after another and a reader never sees a value that is not on disk.
bool SettingsStore::write(const QString& key, const std::optional<QJsonValue>& value) {
    QMutexLocker lock(&mutex_);
    QJsonObject next = values_;
    if (value)
        next.insert(key, *value);
    else
        next.remove(key);
    if (next == values_ && QFile::exists(path_)) return true;

    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        settingsStoreLog().error("settings folder for {} could not be made", Log::pub(path_));
        return false;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        settingsStoreLog().error("settings file {} could not be opened: {}", Log::pub(path_),
                                 Log::pub(file.errorString()));
        return false;
    }
    const QByteArray bytes = QJsonDocument(next).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        settingsStoreLog().error("settings file {} could not be written: {}", Log::pub(path_),
                                 Log::pub(file.errorString()));
        file.cancelWriting();
        return false;
    }
    values_ = std::move(next);
    return true;
}
