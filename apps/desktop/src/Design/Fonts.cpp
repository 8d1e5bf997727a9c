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

}  // namespace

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
    made.setPixelSize(pixelSize);
    made.setWeight(weight);
    return made;
}

}  // namespace Fonts
