#include "App/Application.hpp"

#include "App/AppDependencies.hpp"
#include "App/Log.hpp"
#include "App/RootAlerts.hpp"
#include "App/RootView.hpp"
#include "CoreInterface.hpp"
#include "Meetings/Identifiers.hpp"
#include "MenuBar/PanelViews.hpp"
#ifdef PELMOSET_DEV_MODE
#include "Recording/ReplayLaunch.hpp"
#endif

#include <feature/dependencies.hpp>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QThread>
#include <QTimer>

namespace {

constexpr std::chrono::milliseconds kTeardownWait{3000};

// The launch's dependencies: the user's calendar as it is now, and the core's identifiers.
feature::DependencyValues launchDependencies() {
    feature::DependencyValues values = feature::DependencyValues::live();
    values.calendar = feature::Calendar::current();
    values.uuid = [] { return client_core::newId(); };
#ifdef PELMOSET_DEV_MODE
    // Development builds take the development launch flags (server, data folder, sign-in, replay case).
    std::string error;
    if (std::optional<LaunchOptions> options = ReplayLaunch::parse(QCoreApplication::arguments(), &error)) {
        ReplayLaunch::apply(*options, values);
    } else if (!error.empty()) {
        Log::Logger("app").error("launch flags not understood: {}", Log::pub(error));
    }
#endif
    return values;
}

}  // namespace

Application::Application(std::unique_ptr<SingleInstance> instance)
    : instance_(std::move(instance)),
      executor_(QCoreApplication::instance()),
      store_(AppFeature::State(), AppFeature{}, feature::StoreOptions{&executor_, nullptr, launchDependencies()}) {
    window_.setRootView(new RootView(store_.view()));
    connectWindow(window_, store_.view());
}

// Cancelled effects end on their executors, the main one included: their turns are given here, for a bounded
// time, so that no effect outlives the store and the clients it holds.
Application::~Application() {
    statusItem_.reset();
    store_.core().cancelAll();
    QElapsedTimer waited;
    waited.start();
    while (store_.runningEffects() > 0 && waited.elapsed() < kTeardownWait.count()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (store_.runningEffects() > 0) QThread::msleep(2);
    }
    if (store_.runningEffects() > 0) appFeatureLog().error("{} effects still ran at quit", Log::pub(store_.runningEffects()));
}

void Application::start() {
    window_.show();
    QTimer::singleShot(0, &window_, [this] {
        installStatusItem();
        store_.send(AppFeature::Task{});
    });
    if (instance_) instance_->serve(window_);
}

// While no tray host shows the icon the main window's menu opens and closes the same panel under the
// window's top-right corner; the item is there only then.
void Application::installStatusItem() {
    if (statusItem_) return;
    statusItem_ = std::make_unique<StatusItemController>(
        store_.view(), StatusItem::tray(), StatusItemController::Platform::live(&window_),
        PanelEnvironment{[] { return feature::Date::now(); }, feature::Calendar::current(), feature::Locale::current()});
    QAction* open = window_.menuBar()->addAction(Texts::tr("Reminders"));
    open->setObjectName("menu.menuBarPanel");
    QObject::connect(open, &QAction::triggered, &window_, [this] {
        const QPoint corner = window_.mapToGlobal(QPoint(window_.width() - 1, 0));
        statusItem_->toggleFrom(QRect(corner - QPoint(MenuBarPanelView::kWidth / 2, 0), QSize(1, 1)));
    });
    open->setVisible(!statusItem_->isHosted());
    statusItem_->hostChanged = [open](bool hosted) { open->setVisible(!hosted); };
}
