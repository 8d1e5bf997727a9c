// The application's side of a software-update framework: it starts the framework's controller when the build
// has a feed, keeps the framework's install-now action for the banner's restart, and answers the framework so
// that scheduled updates show as the application's banner instead of the framework's window.
//
// This build carries no update framework and runs no downloaded code: no controller factory is installed,
// so updating stays off whether or not a feed is set. A framework plugs in through setControllerFactory.
#pragma once

#include "UpdaterEventStream.hpp"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UpdateDriver {
  public:
    // The framework's standard updater controller.
    class Controller {
      public:
        virtual ~Controller() = default;
        virtual void checkForUpdates() = 0;
    };
    using ControllerFactory =
        std::function<std::unique_ptr<Controller>(UpdateDriver& delegate, const std::string& feed)>;

    enum class UpdateStage { notDownloaded, downloaded, installing };

    struct UpdateItem {
        QString displayVersion;
    };

    // Everything happens on the main thread.
    UpdateDriver(std::optional<std::string> feedURL, UpdaterEventStream events);

    // The process's driver over this build's feed and the one event channel; made on first use.
    static UpdateDriver& shared();
    // The one event channel; every call returns the same stream.
    static UpdaterEventStream sharedEvents();

    void setControllerFactory(ControllerFactory factory) { factory_ = std::move(factory); }

    void start();
    void checkForUpdates();
    void installAndRelaunch();

    bool hasController() const { return controller_ != nullptr; }
    // Whether this build can update itself: a feed and a framework to read it. Known before start.
    bool canUpdate() const { return factory_ && feedURL_ && !feedURL_->empty(); }
    bool hasInstallAction() const { return static_cast<bool>(installNow_); }

    // The framework's questions. It will install on quit and hands over an immediate installation: kept, the
    // update announced; the application handles it (true).
    bool willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> installNow);
    bool supportsGentleScheduledUpdateReminders() const { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate() const { return false; }
    void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& item,
                                                   UpdateStage stage);

  private:
    void announceReady(const UpdateItem& item);

    std::optional<std::string> feedURL_;
    UpdaterEventStream events_;
    ControllerFactory factory_;
    std::unique_ptr<Controller> controller_;
    std::function<void()> installNow_;
};
