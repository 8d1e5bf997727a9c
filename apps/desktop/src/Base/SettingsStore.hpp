// The one typed settings file behind every preference client: $XDG_CONFIG_HOME/pelmoset/settings.json.
// It is read once, kept under a lock and usable from any thread; a write is committed to disk (a synced
// QSaveFile) before it returns, so a write is seen at once by every thread and survives a crash.
// Values keep their kind: a boolean, a number, a text, a list of texts or a date ({"$date": ms}). Reading a
// key as another kind than it holds gives the caller's default, as an absent key does.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore {
  public:
    // The process's store at the standard location; made on first use.
    static SettingsStore& shared();
    // The standard location: $XDG_CONFIG_HOME (else ~/.config) + "/pelmoset/settings.json".
    static QString standardPath();

    // Loads the file at path; a missing file is an empty store. A file that does not parse as a JSON object
    // is moved aside to "<path>.broken-<UTC time>" and logged, and the store starts empty.
    explicit SettingsStore(QString path);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const QString& path() const { return path_; }

    bool contains(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<QStringList> texts(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;

    bool boolean(const QString& key, bool fallback) const { return boolean(key).value_or(fallback); }
    double number(const QString& key, double fallback) const { return number(key).value_or(fallback); }

    // Each write returns whether it reached the disk; on failure the store keeps its earlier value and the
    // failure is logged.
    bool setBoolean(const QString& key, bool value);
    bool setNumber(const QString& key, double value);
    bool setText(const QString& key, const QString& value);
    bool setTexts(const QString& key, const QStringList& value);
    bool setDate(const QString& key, const QDateTime& value);
    bool remove(const QString& key);

    // The raw value under a key (what the benchmark compares against).
    QJsonValue value(const QString& key) const;

  private:
    bool write(const QString& key, const std::optional<QJsonValue>& value);
    void load();

    QString path_;
    mutable QMutex mutex_;
    QJsonObject values_;
};
