// The desktop application's entry: the launch line, the main window, the event loop.
#include "LaunchLog.hpp"
#include "MainWindow.hpp"

#include <QApplication>

int main(int argc, char** argv) {
    // The tray panels and the recording marker place their own windows, which only X11 allows: under a
    // Wayland session the application runs through XWayland, and natively on Wayland only where no X display
    // exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName("pelmoset");
    QApplication::setApplicationVersion(PELMOSET_VERSION);
    QApplication::setDesktopFileName("pelmoset");

    pelmoset::logLaunch(PELMOSET_VERSION);

    pelmoset::MainWindow window;
    window.show();
    return app.exec();
}
