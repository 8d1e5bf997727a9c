// The settings file: kinds kept across a reload, a broken file set aside, writes seen at once everywhere.
#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

class SettingsStoreFile : public ::testing::Test {
  protected:
    QString path() const { return dir_.filePath(QStringLiteral("pelmoset/settings.json")); }
    void writeRaw(const QByteArray& bytes) {
        QDir().mkpath(dir_.filePath(QStringLiteral("pelmoset")));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(SettingsStoreFile, KindsSurviveAReload) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1765000000123, Qt::UTC);
    {
        SettingsStore store(path());
        EXPECT_TRUE(store.setBoolean(QStringLiteral("recording.showsMarker"), false));
        EXPECT_TRUE(store.setNumber(QStringLiteral("recording.markerY"), 412.5));
        EXPECT_TRUE(store.setText(QStringLiteral("recording.inputUID"), QStringLiteral("alsa_input.usb")));
        EXPECT_TRUE(store.setTexts(QStringLiteral("AppleLanguages"),
                                   {QStringLiteral("pt-BR"), QStringLiteral("en")}));
        EXPECT_TRUE(store.setDate(QStringLiteral("reminders.clockCheckedAt"), when));
    }
    SettingsStore reread(path());
    EXPECT_EQ(reread.boolean(QStringLiteral("recording.showsMarker")), false);
    EXPECT_EQ(reread.number(QStringLiteral("recording.markerY")), 412.5);
    EXPECT_EQ(reread.text(QStringLiteral("recording.inputUID")), QStringLiteral("alsa_input.usb"));
    EXPECT_EQ(reread.texts(QStringLiteral("AppleLanguages")),
              (QStringList{QStringLiteral("pt-BR"), QStringLiteral("en")}));
    EXPECT_EQ(reread.date(QStringLiteral("reminders.clockCheckedAt")), when);
}

TEST_F(SettingsStoreFile, AValueOfAnotherKindReadsAsTheDefault) {
    writeRaw(
        R"({"recording.alertsOnCall": "yes", "reminders.noticeMinutes": true, "AppleLanguages": ["en", 3],
                 "recording.inputUID": 7, "reminders.clockCheckedAt": {"$date": "soon"}})");
    SettingsStore store(path());
    EXPECT_TRUE(store.boolean(QStringLiteral("recording.alertsOnCall"), true));
    EXPECT_FALSE(store.boolean(QStringLiteral("recording.alertsOnCall"), false));
    EXPECT_EQ(store.number(QStringLiteral("reminders.noticeMinutes"), 10), 10);
    EXPECT_EQ(store.texts(QStringLiteral("AppleLanguages")), std::nullopt);
    EXPECT_EQ(store.text(QStringLiteral("recording.inputUID")), std::nullopt);
    EXPECT_EQ(store.date(QStringLiteral("reminders.clockCheckedAt")), std::nullopt);
    EXPECT_FALSE(store.boolean(QStringLiteral("absent"), false));
}

TEST_F(SettingsStoreFile, ABrokenFileIsSetAsideAndLogged) {
    for (const QByteArray& broken : {QByteArray("{\"wipePending\": tru"), QByteArray("[1, 2]")}) {
        writeRaw(broken);
        Log::Capture log;
        SettingsStore store(path());
        EXPECT_FALSE(store.contains(QStringLiteral("wipePending")));
        const QStringList aside =
            QDir(QFileInfo(path()).absolutePath()).entryList({QStringLiteral("settings.json.broken-*")});
        ASSERT_EQ(aside.size(), 1) << broken.constData();
        QFile kept(QFileInfo(path()).absolutePath() + u'/' + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), broken);
        kept.remove();
        ASSERT_EQ(log.messages("settings").size(), 1u);
        EXPECT_NE(log.messages("settings").front().find("moved aside to"), std::string::npos);

        // The store works on: the next write makes a good file.
        EXPECT_TRUE(store.setBoolean(QStringLiteral("wipePending"), true));
        EXPECT_EQ(SettingsStore(path()).boolean(QStringLiteral("wipePending")), true);
    }
}

TEST_F(SettingsStoreFile, AFailedWriteKeepsTheStoredValue) {
    SettingsStore store(path());
    ASSERT_TRUE(store.setText(QStringLiteral("recording.inputUID"), QStringLiteral("first")));
    ASSERT_TRUE(store.setBoolean(QStringLiteral("recording.showsMarker"), true));
    // A folder now stands where the file was: no commit can replace it, whoever runs the test.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkdir(path()));
    Log::Capture log;
    EXPECT_FALSE(store.setText(QStringLiteral("recording.inputUID"), QStringLiteral("second")));
    EXPECT_FALSE(store.remove(QStringLiteral("recording.showsMarker")));
    EXPECT_EQ(store.text(QStringLiteral("recording.inputUID")), QStringLiteral("first"));
    EXPECT_EQ(store.boolean(QStringLiteral("recording.showsMarker")), true);
    EXPECT_EQ(log.messages("settings").size(), 2u);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(SettingsStoreFile, AWriteIsSeenAtOnceFromAnotherThreadAndIsOnDisk) {
    SettingsStore store(path());
    std::atomic<bool> written{false};
    std::atomic<bool> seen{false};
    std::thread reader([&] {
        while (!written.load()) std::this_thread::yield();
        seen = store.boolean(QStringLiteral("systemAudioAsked"), false);
    });
    std::thread writer([&] {
        store.setBoolean(QStringLiteral("systemAudioAsked"), true);
        written = true;
    });
    writer.join();
    reader.join();
    EXPECT_TRUE(seen.load());
    EXPECT_EQ(SettingsStore(path()).boolean(QStringLiteral("systemAudioAsked")), true);
}

TEST_F(SettingsStoreFile, ConcurrentWritersLoseNoKey) {
    SettingsStore store(path());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&store, t] {
            for (int i = 0; i < 10; ++i) store.setNumber(QStringLiteral("key.%1.%2").arg(t).arg(i), i);
        });
    for (auto& writer : writers) writer.join();
    SettingsStore reread(path());
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(reread.number(QStringLiteral("key.%1.%2").arg(t).arg(i)), i);
}

TEST(SettingsStoreLocation, FollowsXdgConfigHome) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/pelmoset-config");
    EXPECT_EQ(SettingsStore::standardPath(), QStringLiteral("/tmp/pelmoset-config/pelmoset/settings.json"));
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(SettingsStore::standardPath(),
              QDir::homePath() + QStringLiteral("/.config/pelmoset/settings.json"));
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}
