#include "Base/AppActivationClient.hpp"

#include <feature/dependencies.hpp>

#include <QApplication>
#include <QWidget>

namespace {

void bringForward(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

AppActivationClient AppActivationClient::liveValue() {
    return {[] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("main")) bringForward(*window);
        }
    }};
}

AppActivationClient AppActivationClient::testValue() {
    return {feature::unimplemented<void()>("AppActivationClient.activate")};
}
