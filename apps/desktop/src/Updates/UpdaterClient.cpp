#include "UpdaterClient.hpp"

#include "Base/IssueReporting.hpp"
#include "UpdateDriver.hpp"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

void onMainThread(std::function<void()> step) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    QMetaObject::invokeMethod(app, std::move(step), Qt::QueuedConnection);
}

}  // namespace

UpdaterClient UpdaterClient::live() {
    static const UpdaterClient client = live(UpdateDriver::shared(), UpdateDriver::sharedEvents());
    return client;
}

UpdaterClient UpdaterClient::live(UpdateDriver& driver, UpdaterEventStream events) {
    return {
        [&driver] { onMainThread([&driver] { driver.start(); }); },
        [events] { return events; },
        [&driver] { onMainThread([&driver] { driver.checkForUpdates(); }); },
        [&driver] { onMainThread([&driver] { driver.installAndRelaunch(); }); },
    };
}

UpdaterClient UpdaterClient::test() {
    return {
        [] { IssueReporting::reportUnimplemented("UpdaterClient.start"); },
        [] {
            IssueReporting::reportUnimplemented("UpdaterClient.events");
            return UpdaterEventStream::finished();
        },
        [] { IssueReporting::reportUnimplemented("UpdaterClient.checkForUpdates"); },
        [] { IssueReporting::reportUnimplemented("UpdaterClient.installAndRelaunch"); },
    };
}
