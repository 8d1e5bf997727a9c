#include "UpdateDriver.hpp"

#include "Base/BundleInfo.hpp"
#include "Base/Log.hpp"

namespace {

const Log::Logger& updateDriverLog() {
    static const Log::Logger updates("updates");
    return updates;
}

}  // namespace

UpdateDriver::UpdateDriver(std::optional<std::string> feedURL, UpdaterEventStream events)
    : feedURL_(std::move(feedURL)), events_(std::move(events)) {}

UpdaterEventStream UpdateDriver::sharedEvents() {
    static const UpdaterEventStream events;
    return events;
}

UpdateDriver& UpdateDriver::shared() {
    static UpdateDriver driver(BundleInfo::main().feedURL, sharedEvents());
    return driver;
}

void UpdateDriver::start() {
    if (controller_) return;
    if (!feedURL_ || feedURL_->empty()) {
        updateDriverLog().info("this build has no update feed; updating stays off");
        return;
    }
    if (!factory_) {
        updateDriverLog().info("this build has no update framework for the feed {}; updating stays off",
                               Log::pub(*feedURL_));
        return;
    }
    controller_ = factory_(*this, *feedURL_);
}

void UpdateDriver::checkForUpdates() {
    if (!controller_) {
        updateDriverLog().notice("update check asked without an update feed");
        return;
    }
    controller_->checkForUpdates();
}

void UpdateDriver::installAndRelaunch() {
    auto install = std::exchange(installNow_, nullptr);
    if (install) {
        install();
        return;
    }
    checkForUpdates();
}

bool UpdateDriver::willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> installNow) {
    installNow_ = std::move(installNow);
    announceReady(item);
    return true;
}

void UpdateDriver::standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& item,
                                                             UpdateStage stage) {
    if (handleShowingUpdate) return;
    if (stage == UpdateStage::notDownloaded) {
        updateDriverLog().notice("update {} found but not downloaded", Log::pub(item.displayVersion));
        return;
    }
    announceReady(item);
}

void UpdateDriver::announceReady(const UpdateItem& item) {
    updateDriverLog().info("update {} is ready to install", Log::pub(item.displayVersion));
    events_.yield(UpdaterEvent{{item.displayVersion}});
}
