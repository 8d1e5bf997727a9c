// The pending-wipe flag over a real settings file.
#include "Account/WipePendingClient.hpp"
#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

QJsonObject onDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

TEST(WipePendingLive, MarkIsOnDiskAtOnceAndClearRemovesTheKey) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    Log::Capture log;
    {
        SettingsStore settings(path);
        const WipePendingClient wipe = WipePendingClient::live(settings);
        EXPECT_FALSE(wipe.isPending());
        wipe.mark();
        EXPECT_TRUE(wipe.isPending());
        // Nothing else is written after mark returns: the file holds the flag already.
        EXPECT_EQ(onDisk(path).value(QStringLiteral("wipePending")), QJsonValue(true));
    }
    // The next run reads it back.
    SettingsStore nextRun(path);
    const WipePendingClient wipe = WipePendingClient::live(nextRun);
    EXPECT_TRUE(wipe.isPending());
    wipe.clear();
    EXPECT_FALSE(wipe.isPending());
    EXPECT_FALSE(onDisk(path).contains(QStringLiteral("wipePending")));
    wipe.clear();
    EXPECT_FALSE(wipe.isPending());
    EXPECT_EQ(log.messages("wipe"),
              (std::vector<std::string>{"local wipe marked pending", "pending local wipe cleared",
                                        "pending local wipe cleared"}));
}

TEST(WipePendingTestValue, StoresNothingAndReportsNothing) {
    const WipePendingClient wipe = WipePendingClient::testValue();
    wipe.mark();
    EXPECT_FALSE(wipe.isPending());
    wipe.clear();
}
