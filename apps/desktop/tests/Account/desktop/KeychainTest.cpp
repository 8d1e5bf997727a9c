// The session store against a real gnome-keyring on the private D-Bus session of scripts/test-services
// (which exports PELMOSET_KEYRING once its Secret Service answers). Each test starts without the two items.
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Base/Log.hpp"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

namespace {

const QString kSession = QStringLiteral("session");
const QString kDevice = QStringLiteral("device");

class Keychain_ : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) {
            GTEST_SKIP() << "no private keyring: source scripts/test-services first";
        }
        keychain_ = &Keychain::shared();
        keychain_->remove(kSession);
        keychain_->remove(kDevice);
        store_ = SessionStoreClient::live(*keychain_);
    }
    void TearDown() override {
        if (!keychain_) return;
        keychain_->remove(kSession);
        keychain_->remove(kDevice);
    }

    bool logged(Log::Level level, const std::string& prefix) const {
        const std::vector<Log::Record> records = log_.records();
        return std::any_of(records.begin(), records.end(), [&](const Log::Record& r) {
            return r.level == level && r.category == "session" && r.message.rfind(prefix, 0) == 0;
        });
    }

    Log::Capture log_;
    Keychain* keychain_ = nullptr;  // the process's one keychain thread
    SessionStoreClient store_;
};

void restore(const char* name, const QByteArray& value) {
    if (value.isEmpty()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

using KeychainSession = Keychain_;
using KeychainDevice = Keychain_;
using KeychainItems = Keychain_;

}  // namespace

TEST_F(KeychainSession, SavesReplacesLoadsAndClears) {
    EXPECT_EQ(store_.load(), std::nullopt);
    EXPECT_TRUE(logged(Log::Level::debug, "stored session absent"));

    store_.save({"token-1", "DEVICE-1"});
    store_.save({"token-2", "DEVICE-1"});
    EXPECT_EQ(store_.load(), (client_core::Session{"token-2", "DEVICE-1"}));
    EXPECT_TRUE(logged(Log::Level::debug, "stored session found"));
    EXPECT_EQ(log_.messages("session"), (std::vector<std::string>{"stored session absent", "session stored",
                                                                  "session stored", "stored session found"}));

    store_.clear();
    EXPECT_EQ(store_.load(), std::nullopt);
    store_.clear();
    EXPECT_TRUE(logged(Log::Level::info, "stored session cleared"));
}

TEST_F(KeychainSession, AnItemThatDoesNotReadFailsAndStaysAsItIs) {
    const char* unreadable[] = {"{}", "not json", "[]", R"({"sessionId":1,"deviceId":"D"})",
                                R"({"sessionId":"t"})"};
    for (const char* data : unreadable) {
        keychain_->write(kSession, QByteArray(data));
        EXPECT_THROW(store_.load(), StoredSessionUnreadable) << data;
        EXPECT_EQ(keychain_->read(kSession), QByteArray(data)) << data;
    }
    EXPECT_TRUE(logged(Log::Level::error, "the stored session was not read: "));

    // Members in another order, and one more, still read.
    keychain_->write(kSession, R"({"deviceId":"D","extra":[1],"sessionId":"t"})");
    EXPECT_EQ(store_.load(), (client_core::Session{"t", "D"}));
}

TEST_F(KeychainDevice, RacingFirstCallsMakeOneIdentifierThatOutlivesClear) {
    std::string first;
    std::string second;
    std::thread a([&] { first = store_.deviceID(); });
    std::thread b([&] { second = store_.deviceID(); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.size(), 36u);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-';
    })) << first;
    const std::vector<std::string> messages = log_.messages("session");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "device id created"), 1);

    store_.save({"token", first});
    store_.clear();
    EXPECT_EQ(store_.deviceID(), first);
    EXPECT_EQ(keychain_->read(kDevice), QByteArray::fromStdString(first));
}

TEST_F(KeychainDevice, AStoredItemIsReturnedAsItIsOrFailsWhenItIsNotUtf8) {
    keychain_->write(kDevice, QByteArray());
    EXPECT_EQ(store_.deviceID(), "");

    keychain_->write(kDevice, QByteArray("not-a-uuid"));
    EXPECT_EQ(store_.deviceID(), "not-a-uuid");

    keychain_->write(kDevice, QByteArray("\xff\xfe\x00\x01", 4));
    try {
        store_.deviceID();
        ADD_FAILURE() << "a device item that is not UTF-8 was read";
    } catch (const SessionStoreFailure& failure) {
        EXPECT_EQ(failure.status, -26275);
    }
    EXPECT_TRUE(logged(Log::Level::error, "the device id was not read: keychain status -26275"));
    EXPECT_EQ(keychain_->read(kDevice), QByteArray("\xff\xfe\x00\x01", 4));
}

// What another program on the desktop sees: exactly the two items of the service, and no copy of the
// token in the user's files.
TEST_F(KeychainItems, TheSecretServiceHoldsExactlyTheTwoItemsAndTheHomeNoToken) {
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")).toUtf8());

    const std::string token = "tok-3f1c9a77-never-in-a-file";
    const std::string device = store_.deviceID();
    store_.save({token, device});
    EXPECT_EQ(store_.load(), (client_core::Session{token, device}));

    QProcess search;
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                  QString::fromLatin1(Keychain::kService)});
    ASSERT_TRUE(search.waitForFinished(20000)) << "secret-tool did not answer";
    const QString output = QString::fromUtf8(search.readAllStandardOutput() + search.readAllStandardError());
    EXPECT_EQ(output.count(QStringLiteral("attribute.user = ")), 2) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("attribute.user = session"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("attribute.user = device"))) << output.toStdString();

    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(QByteArray::fromStdString(token)))
            << file.fileName().toStdString();
    }
    for (const Log::Record& record : log_.records()) {
        EXPECT_EQ(record.message.find(token), std::string::npos) << record.message;
    }

    restore("HOME", savedHome);
    restore("XDG_CONFIG_HOME", savedConfig);
    restore("XDG_DATA_HOME", savedData);
}
