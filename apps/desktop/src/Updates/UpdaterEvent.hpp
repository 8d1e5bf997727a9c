// What the updater tells the application: a downloaded update of this display version waits to be installed.
#pragma once

#include <QString>

struct UpdaterEvent {
    struct ReadyToInstall {
        QString version;
        bool operator==(const ReadyToInstall&) const = default;
    };

    ReadyToInstall readyToInstall;

    bool operator==(const UpdaterEvent&) const = default;
};
