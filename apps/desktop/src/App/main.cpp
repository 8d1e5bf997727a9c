// The desktop application's entry: the launch line, the appearance and faces, the main window, the event
// loop.
#include "App/BundleInfo.hpp"
#include "App/IssueReporting.hpp"
#include "App/Log.hpp"
#include "App/MainWindow.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"

#include <QApplication>

int main(int argc, char** argv) {
    // The tray panels and the recording marker place their own windows, which only X11 allows: under a
    // Wayland session the application runs through XWayland, and natively on Wayland only where no X display
    // exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    const std::string version = BundleInfo::main().versionOrZero();
    QApplication::setApplicationName("pelmoset");
    QApplication::setApplicationVersion(QString::fromStdString(version));
    QApplication::setDesktopFileName("pelmoset");

    IssueReporting::installLogReporter();
    Log::Logger("app").notice("pelmoset {} launching", Log::pub(version));

    Appearance::shared();
    Fonts::registerBundled();

    pelmoset::MainWindow window;
    window.show();
    return app.exec();
}
