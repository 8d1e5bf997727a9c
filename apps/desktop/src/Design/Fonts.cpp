#include "Fonts.hpp"

#include "Base/Log.hpp"

#include <QDir>
#include <QFontDatabase>
#include <QMutex>
#include <QSet>

namespace Fonts {
namespace {

QMutex& mutex() {
    static QMutex shared;
    return shared;
}

QFont::StyleHint hint(Fallback fallback) {
    switch (fallback) {
        case Fallback::serif:
            return QFont::Serif;
        case Fallback::mono:
            return QFont::Monospace;
        case Fallback::sansSerif:
            return QFont::SansSerif;
    }
    return QFont::AnyStyle;
}

QString fallbackFamily(Fallback fallback) {
    switch (fallback) {
        case Fallback::serif:
            return QStringLiteral("serif");
        case Fallback::mono:
            return QStringLiteral("monospace");
        case Fallback::sansSerif:
            return QStringLiteral("sans-serif");
    }
    return {};
}

bool& chineseInterface() {
    static bool chinese = false;
    return chinese;
}

// The system's face for Chinese text, a serif (Song, Ming) one first where the fallback is serif.
QString cjkFamily(Fallback fallback) {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (fallback == Fallback::serif) {
        for (const QString& name : families)
            if (name.contains(QStringLiteral("Serif"), Qt::CaseInsensitive) ||
                name.contains(QStringLiteral("Song"), Qt::CaseInsensitive) ||
                name.contains(QStringLiteral("Ming"), Qt::CaseInsensitive))
                return name;
    }
    for (const QString& name : families)
        if (!name.contains(QStringLiteral("Mono"), Qt::CaseInsensitive) || fallback == Fallback::mono)
            return name;
    return {};
}

}  // namespace

void setInterfaceLanguage(const QString& language) {
    chineseInterface() = language.startsWith(QStringLiteral("zh"));
}

void registerBundled() {
    static const bool registered = [] {
        const QDir fonts(QStringLiteral(":/fonts"));
        for (const QString& name : fonts.entryList(QDir::Files)) {
            if (QFontDatabase::addApplicationFont(fonts.filePath(name)) < 0)
                Log::Logger("app").error("font file {} did not load", Log::pub(name));
        }
        return true;
    }();
    (void)registered;
}

bool hasFamily(const QString& family) {
    registerBundled();
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont font(const QString& family, int pixelSize, QFont::Weight weight, Fallback fallback) {
    QFont made;
    if (hasFamily(family)) {
        made = QFont(family);
    } else {
        made = QFont(fallbackFamily(fallback));
        made.setStyleHint(hint(fallback));
        QMutexLocker lock(&mutex());
        static QSet<QString> reported;
        if (!reported.contains(family)) {
            reported.insert(family);
            Log::Logger("app").notice("font family {} is missing; using the system {} face", Log::pub(family),
                                      Log::pub(fallbackFamily(fallback)));
        }
    }
    if (chineseInterface()) {
        const QString cjk = cjkFamily(fallback);
        if (!cjk.isEmpty()) made.setFamilies({cjk, made.family()});
    }
    made.setPixelSize(pixelSize);
    made.setWeight(weight);
    return made;
}

}  // namespace Fonts
