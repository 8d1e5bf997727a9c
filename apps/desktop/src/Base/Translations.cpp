#include "Base/Translations.hpp"

#include "Base/AppLocale.hpp"
#include "Base/Log.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

#include <memory>

namespace Translations {

QString catalogue(const QString& language) {
    if (!AppLocale::isSupported(language) || language == QLatin1String("en")) return {};
    QString name = language;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QStringLiteral(":/translations/pelmoset_%1.qm").arg(name);
}

bool install(const QString& language) {
    // Lives as long as the application reads it.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString path = catalogue(language);
    if (path.isEmpty()) return false;
    auto translator = std::make_unique<QTranslator>();
    if (!QFileInfo::exists(path) || !translator->load(path)) {
        Log::Logger("app").error("the {} interface catalogue did not load; the interface stays in English",
                                 Log::pub(language.toStdString()));
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

}  // namespace Translations
