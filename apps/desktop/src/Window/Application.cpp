#include "Window/Application.hpp"

#include "App/AppDependencies.hpp"
#include "App/RootMenuBar.hpp"
#include "App/RootViewStore.hpp"
#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/Texts.hpp"
#include "Base/XdgAutostartEntry.hpp"
#include "CoreInterface.hpp"
#include "Design/ButtonKeys.hpp"
#include "Design/DesignStyle.hpp"
#include "Design/FocusRing.hpp"
#include "Design/PaintThreads.hpp"
#include "Recording/RecordingMarker.hpp"
#include "Shared/Identifiers.hpp"
#include "Window/ProcessSignals.hpp"
#include "Window/RootView.hpp"
#ifdef PELMOSET_DEV_MODE
#include "Window/ReplayLaunch.hpp"
#endif

#include <feature/dependencies.hpp>

#include <malloc.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// A cancelled effect inside a blocking call (a request to a server that does not answer) ends when the call
// does: the core's network calls give up within about 10 s, so the teardown waits a little longer than that.
constexpr std::chrono::milliseconds kTeardownWait{15000};
// How long the quit waits for the pending edits to reach the store.
constexpr std::chrono::milliseconds kQuitWriteWait{2000};
// How long a launch at login waits for a tray host before it shows the window.
constexpr int kLoginTrayWait = 5000;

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

// Large blocks freed go back to the system at once. By default the allocator raises both limits after a
// large block is freed, up to tens of megabytes: after the launch's reads of a long list (its records, the
// buffer across the core interface, the list handed to the root) the process would keep what they held.
bool returnFreedMemory() {
    constexpr int kLimit = 128 * 1024;
    return mallopt(M_MMAP_THRESHOLD, kLimit) == 1 && mallopt(M_TRIM_THRESHOLD, kLimit) == 1;
}

}  // namespace

Application::Styled::Styled() {
    DesignStyle::install();
}

Application::Application(std::unique_ptr<SingleInstance> instance)
    : instance_(std::move(instance)),
      executor_(std::make_unique<feature::qt::MainExecutor>(QCoreApplication::instance())),
      store_(AppFeature::State(), AppFeature{},
             feature::StoreOptions{executor_.get(), nullptr, launchDependencies()}),
      quitRequest_(store_.view(), window_, [this] { quitNow(); }) {
    if (!returnFreedMemory()) Log::Logger("app").notice("the allocator's limits were not set");
    FocusRing::install();
    ButtonKeys::install();
    PaintThreads::bound();
    window_.setRootView(new RootView(store_.view()));
    connectWindow(window_, store_.view());
}

// Cancelled effects end on their executors, the main one included: their turns are given here, for a bounded
// time, so that no effect outlives the store and the clients it holds.
Application::~Application() {
    // A teardown without the application's quit (an embedding test) writes the edits as a quit does.
    ProcessSignals::disarm();
    if (!quitting_) sendWillTerminate(store_.view());
    writePendingEdits();
    window_.hide();
    statusItem_.reset();
    // The marker's panel is a window of the application object's children: it goes while the windows still
    // stand, also when the application object is torn down without a quit.
    delete MarkerPanelController::existing();
    store_.core().cancelAll();
    QElapsedTimer waited;
    waited.start();
    while (store_.runningEffects() > 0 && waited.elapsed() < kTeardownWait.count()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (store_.runningEffects() > 0) QThread::msleep(2);
    }
    if (store_.runningEffects() > 0) {
        appFeatureLog().error("{} effects still ran at quit", Log::pub(store_.runningEffects()));
        // Their calls still resume on the main executor when they end: it stays, with its jobs never run.
        (void)executor_.release();
    }
}

// The root view tells the store of the quit first (its connection is older); this waits for the writes.
void Application::writePendingEdits() {
    QElapsedTimer waited;
    waited.start();
    while (!store_.state().writingAtQuit.empty() && waited.elapsed() < kQuitWriteWait.count()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!store_.state().writingAtQuit.empty()) QThread::msleep(2);
    }
    for (const QUuid& id : store_.state().writingAtQuit) {
        Log::Logger("meetings")
            .error("edits of meeting {} not written before quitting: the store did not answer",
                   Log::pub(Identifiers::upper(id)));
    }
    // The reminder writes decided before the quit reach the store in their order, in what is left of the
    // wait.
    const auto left =
        std::max(std::chrono::milliseconds(0), kQuitWriteWait - std::chrono::milliseconds(waited.elapsed()));
    if (!store_.core().dependencies().get<ReminderWriteOrder>().drain(left)) {
        Log::Logger("reminders").error("reminder writes still waited at quit: the store did not answer");
    }
    // A quit the person did not confirm (a signal, the session's end) still says what the store refused.
    if (std::exchange(refusedLogged_, true)) return;
    for (const auto& [id, failure] : store_.state().unsavedMeetings) {
        Log::Logger("meetings")
            .error("meeting {} quit with what the store refused: {}", Log::pub(Identifiers::upper(id)),
                   Log::pub(std::string(failure.description())));
    }
}

void Application::start() {
    // The application ends only by a quit: a window closed into the tray, or the last panel closed, is not
    // one.
    QApplication::setQuitOnLastWindowClosed(false);
    // Made before the quit's own handler below, so that the marker stops showing before the window hides.
    MarkerPanelController::shared();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window_, [this] {
        ProcessSignals::disarm();
        window_.hide();
        quitting_ = true;
        writePendingEdits();
    });
#ifndef QT_NO_SESSIONMANAGER
    // The session's end (logout) quits, which writes what is pending; nobody is there to answer a question.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window_,
                     [this](QSessionManager&) { quitNow(); });
#endif
    ProcessSignals::quitOn(&window_, [this] { quitNow(); });
    // A lost X connection ends the process from inside the main loop: the edits are written first.
    ProcessSignals::writeOnLostDisplay({[this] {
                                            quitting_ = true;
                                            sendWillTerminate(store_.view());
                                        },
                                        [this] { return store_.state().writingAtQuit.empty(); },
                                        kQuitWriteWait});
    // Asked on the next turn, not from inside the close event that asked.
    QObject::connect(
        &window_, &pelmoset::MainWindow::quitRequested, &window_, [this] { quitRequest_.ask(); },
        Qt::QueuedConnection);
    window_.keepGeometryIn(SettingsStore::shared());
    waitsForTray_ =
        QCoreApplication::arguments().contains(QString::fromLatin1(XdgAutostartEntry::kLoginArgument));
    if (!waitsForTray_) window_.show();
    QTimer::singleShot(0, &window_, [this] {
        installStatusItem();
        store_.send(AppFeature::Task{});
    });
    if (instance_) instance_->serve(window_);
}

void Application::quitNow() {
    if (std::exchange(draining_, true)) return;
    // Keys the display already sent reach the editor before the quit's save: a quit by a signal or the
    // session's end comes ahead of a backlog of fast typing, which would otherwise be lost. Bounded as the
    // quit's wait is; the window still takes them while it drains.
    QElapsedTimer drained;
    drained.start();
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    while (loop && drained.elapsed() < kQuitWriteWait.count() &&
           loop->processEvents(QEventLoop::ExcludeSocketNotifiers)) {
    }
    draining_ = false;
    window_.hide();
    QCoreApplication::quit();
}

// While no tray host shows the icon the main window's menu opens and closes the same panel under the
// window's top-right corner; the item is there only then.
void Application::installStatusItem() {
    if (statusItem_) return;
    std::unique_ptr<StatusItem> item = StatusItem::tray();
    item->menuRequested = [this](std::optional<QPoint> at) { showTrayMenu(at); };
    // The same entries for the hosts that draw only the menu the item exports.
    item->setMenu({{Texts::tr("Open pelmoset"), [this] { openFromTray(); }},
                   {Texts::tr("Quit pelmoset"), [this] { quitRequest_.ask(); }}});
    statusItem_ = std::make_unique<StatusItemController>(
        RootMenuBar::statusItem(store_.view()), std::move(item),
        StatusItemController::Platform::live(&window_, RootMenuBar::marker(store_.view())),
        PanelEnvironment{[] { return feature::Date::now(); }, feature::Calendar::current(),
                         feature::Locale::current()});
    QAction* open = window_.menuBar()->addAction(Texts::tr("Reminders"));
    open->setObjectName("menu.menuBarPanel");
    QObject::connect(open, &QAction::triggered, &window_, [this] {
        const QPoint corner = window_.mapToGlobal(QPoint(window_.width() - 1, 0));
        statusItem_->toggleFrom(QRect(corner - QPoint(MenuBarPanelView::kWidth / 2, 0), QSize(1, 1)));
    });
    const auto follow = [this, open](bool hosted) {
        open->setVisible(!hosted);
        window_.setClosesToTray(hosted);
        if (hosted && waitsForTray_) {
            waitsForTray_ = false;
            Log::Logger("app").notice("launched at login: the window stays in the tray");
        }
        // With the host gone, a window closed into the tray would leave nothing on screen: it comes back.
        if (!hosted && !window_.isVisible() && !quitting_ && !waitsForTray_) {
            Log::Logger("app").notice("the tray host went: the window comes back");
            window_.showNormal();
            window_.raise();
        }
    };
    follow(statusItem_->isHosted());
    statusItem_->hostChanged = follow;
    // The hosts answer within moments of the launch; without one by then, nothing would show pelmoset.
    if (waitsForTray_)
        QTimer::singleShot(kLoginTrayWait, &window_, [this] {
            if (!waitsForTray_) return;
            waitsForTray_ = false;
            if (statusItem_->isHosted() || window_.isVisible() || quitting_) return;
            Log::Logger("app").notice("launched at login with no tray on screen: the window shows");
            window_.show();
        });
}

void Application::openFromTray() {
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

void Application::showTrayMenu(std::optional<QPoint> at) {
    QMenu menu;
    menu.setObjectName(QStringLiteral("trayMenu"));
    QAction* open = menu.addAction(Texts::tr("Open pelmoset"));
    open->setObjectName(QStringLiteral("trayMenu.open"));
    menu.addSeparator();
    QAction* quit = menu.addAction(Texts::tr("Quit pelmoset"));
    quit->setObjectName(QStringLiteral("trayMenu.quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QAction* chosen = menu.exec(at.value_or(QCursor::pos()));
    if (chosen == open) {
        openFromTray();
    } else if (chosen == quit) {
        quitRequest_.ask();
    }
}
