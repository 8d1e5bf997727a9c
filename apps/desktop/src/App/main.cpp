// The desktop application's entry: one instance per user (a later launch forwards its link and exits), the
// launch line, the appearance and faces, the one root store, the main window with the root view, and "did
// finish launching" once the event loop runs.
#include "App/AppFeature.hpp"
#include "App/BundleInfo.hpp"
#include "App/IssueReporting.hpp"
#include "App/Log.hpp"
#include "App/MainWindow.hpp"
#include "App/RootAlerts.hpp"
#include "App/RootView.hpp"
#include "App/SingleInstance.hpp"
#include "CoreInterface.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"
#include "MenuBar/PanelViews.hpp"
#include "MenuBar/StatusItemController.hpp"

#include <feature/dependencies.hpp>
#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTimer>

#include <memory>

namespace {

// The launch's dependencies: the user's calendar as it is now, and the core's identifiers.
feature::DependencyValues launchDependencies() {
    feature::DependencyValues values = feature::DependencyValues::live();
    values.calendar = feature::Calendar::current();
    values.uuid = [] { return client_core::newId(); };
    return values;
}

// The tray icon and its panels, for the life of the process. Without a tray host the main window's menu
// opens the same panel under the window's top-right corner.
void installStatusItem(feature::Store<AppFeature>& store, pelmoset::MainWindow& window) {
    static std::unique_ptr<StatusItemController> controller;
    if (controller) return;
    std::unique_ptr<StatusItem> item = StatusItem::tray();
    const bool hosted = item->isHosted();
    controller = std::make_unique<StatusItemController>(
        store.view(), std::move(item), StatusItemController::Platform::live(&window),
        PanelEnvironment{[] { return feature::Date::now(); }, feature::Calendar::current(), feature::Locale::current()});
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { controller.reset(); });
    if (hosted) return;
    QAction* open = window.menuBar()->addAction(QObject::tr("Reminders"));
    open->setObjectName("menu.menuBarPanel");
    QObject::connect(open, &QAction::triggered, &window, [&window] {
        const QPoint corner = window.mapToGlobal(QPoint(window.width() - 1, 0));
        controller->openFrom(QRect(corner - QPoint(MenuBarPanelView::kWidth / 2, 0), QSize(1, 1)));
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Before any window: a launch that finds the application running hands its link over and ends.
    const std::unique_ptr<SingleInstance> instance = SingleInstance::claim(argc, argv);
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
    Log::Logger("app").notice("pelmoset {} launching", Log::pub(version));

    EnglishNumerus plurals;
    QCoreApplication::installTranslator(&plurals);
    Appearance::shared();
    Fonts::registerBundled();

    feature::qt::MainExecutor mainExecutor(&app);
    feature::Store<AppFeature> store(AppFeature::State(), AppFeature{},
                                     feature::StoreOptions{&mainExecutor, nullptr, launchDependencies()});

    pelmoset::MainWindow window;
    window.setRootView(new RootView(store.view()));
    connectWindow(window, store.view());
    window.show();

    QTimer::singleShot(0, &window, [&store, &window] {
        installStatusItem(store, window);
        store.send(AppFeature::Task{});
    });
    // Links from later launches, and this launch's own after the task above.
    instance->serve(window);
    return app.exec();
}
