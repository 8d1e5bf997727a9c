// The running application, made after the QApplication: the one root store on the main thread, the main
// window over the root view, and the instance that hears later launches' links.
#pragma once

#include "App/AppFeature.hpp"
#include "MenuBar/StatusItemController.hpp"
#include "Window/MainWindow.hpp"
#include "Window/QuitRequest.hpp"
#include "Window/SingleInstance.hpp"

#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>

#include <memory>
#include <optional>

#include <QPoint>

class Application {
  public:
    explicit Application(std::unique_ptr<SingleInstance> instance);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Shows the window, runs the launch once the event loop turns, and serves links from then on (this
    // launch's own first).
    void start();

    feature::Store<AppFeature>& store() { return store_; }
    pelmoset::MainWindow& window() { return window_; }

  private:
    // The design style, installed before any widget is made: the window's widgets are made under it (the
    // menu bar made under Fusion reads its image files, which loads every image format plugin there is).
    struct Styled {
        Styled();
    } styled_;
    std::unique_ptr<SingleInstance> instance_;
    // The store's main executor; kept past the application when an effect outlived its teardown.
    std::unique_ptr<feature::qt::MainExecutor> executor_;
    feature::Store<AppFeature> store_;
    pelmoset::MainWindow window_;
    // The tray icon and its panels; goes before the window and the store it watches.
    std::unique_ptr<StatusItemController> statusItem_;
    // The person's quit: asks before it ends a recording.
    QuitRequest quitRequest_;

    void installStatusItem();
    // The tray icon's menu: open the window, quit.
    void showTrayMenu(std::optional<QPoint> at);
    void openFromTray();
    // Every quit ends here: the window goes first, so the quit's closing of windows reaches no question.
    void quitNow();
    // Waits, bounded, until the quit's writes of pending edits have ended; logs what was not written, and
    // once the meetings whose notes or audio the store refused.
    void writePendingEdits();

    // The quit has begun (the store was told by the root view).
    bool quitting_ = false;
    // Launched at login (XdgAutostartEntry::kLoginArgument): the window waits, hidden, for a tray host to
    // show the icon, and comes only when none does in time.
    bool waitsForTray_ = false;
    // The quit delivers the input already received first; a quit asked meanwhile is that one.
    bool draining_ = false;
    // The meetings whose notes or audio the store refused were logged at the quit.
    bool refusedLogged_ = false;
};
