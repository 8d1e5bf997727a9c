// The desktop application's entry: one instance per user (a later launch forwards its link and exits), the
// launch line, the interface language, the appearance and faces, then the application itself.
#include "App/Application.hpp"
#include "App/BundleInfo.hpp"
#include "App/IssueReporting.hpp"
#include "App/LaunchLanguage.hpp"
#include "App/Log.hpp"
#include "App/SettingsStore.hpp"
#include "App/SingleInstance.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    // Before any window: a launch that finds the application running hands its link over and ends.
    std::unique_ptr<SingleInstance> instance = SingleInstance::claim(argc, argv);
    if (!instance) return 0;

    // The tray panels and the recording marker place their own windows, which only X11 allows: under a
    // Wayland session the application runs through XWayland, and natively on Wayland only where no X display
    // exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    const std::string version = BundleInfo::main().shortVersion.value_or("unknown");
    QApplication::setApplicationName("pelmoset");
    QApplication::setApplicationVersion(QString::fromStdString(version));
    QApplication::setDesktopFileName("pelmoset");

    IssueReporting::installLogReporter();
    Log::Logger("app").info("pelmoset {} launching", Log::pub(version));

    LaunchLanguage::apply(SettingsStore::shared());
    Appearance::shared();
    Fonts::registerBundled();

    Application application(std::move(instance));
    application.start();
    return app.exec();
}
