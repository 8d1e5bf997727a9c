// Replay and development overrides of a launch. The standard start-up passes none, so the replay and
// development modes they select are never entered from here.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

struct LaunchOptions {
    std::optional<QUrl> replayCase;
    std::optional<QString> coreURL;
    std::optional<QUrl> dataDir;
    std::optional<QString> devLogin;
    bool firstAccess = false;
    std::optional<QString> updateReady;

    bool operator==(const LaunchOptions&) const = default;
};
