// The desktop application's entry: one instance per user (a later launch forwards its link and exits), the
// launch line, the interface language, the appearance and faces, then the application itself.
#include "Base/BundleInfo.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"
#include "Recording/ProcessEnd.hpp"
#include "Window/Application.hpp"
#include "Window/LaunchLanguage.hpp"
#include "Window/SingleInstance.hpp"

#include "CoreInterface.hpp"

#include <QApplication>

#include <chrono>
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

    int code = 0;
    {
        Application application(std::move(instance));
        application.start();
        code = app.exec();
        // No call to the server holds the teardown: the calls under way end now, later ones at once.
        client_core::endEveryCall();
    }
    // Before anything static goes: a capture still running stops and hands over its last blocks, then the
    // core's threads (sync, events, upload, live transcription) end with the core objects that run them,
    // and are waited for.
    if (!ProcessEnd::closeCore(std::chrono::seconds(10)))
        Log::Logger("app").error("the core's threads did not end before the exit");
    return code;
}
