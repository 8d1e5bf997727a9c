#include "XdgAutostartEntry.hpp"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace XdgAutostartEntry {

QString standardFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

// Inside double quotes, `"`, `` ` ``, `$` and `\` take a backslash; then the value's own escaping doubles
// every backslash, and `%` becomes `%%` so no field code is read into the path.
QString quotedExec(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

QString contents(const QString& exec) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=pelmoset\n"
               "Comment=Meeting recorder and notes\n"
               "Exec=%1 %2\n"
               "Icon=pelmoset\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedExec(exec), QString::fromLatin1(kLoginArgument));
}

bool isInstalled(const QString& folder) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    return text.contains(QStringLiteral("[Desktop Entry]")) &&
           !text.contains(QStringLiteral("\nHidden=true"));
}

std::optional<QString> install(const QString& folder, const QString& exec) {
    if (!QDir().mkpath(folder)) return QStringLiteral("the folder %1 could not be made").arg(folder);
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const QByteArray bytes = contents(exec).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) return file.errorString();
    return std::nullopt;
}

std::optional<QString> uninstall(const QString& folder) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(kFileName)));
    if (!file.exists() || file.remove()) return std::nullopt;
    return file.errorString();
}

}  // namespace XdgAutostartEntry
