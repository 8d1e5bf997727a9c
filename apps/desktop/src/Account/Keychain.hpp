// The secrets of one service in the user's Secret Service, through QtKeychain. Its jobs run on a thread of
// the keychain's own with an event loop; each operation here starts one job there and waits for its end, at
// most kCallTimeout, so it may be called from any thread but the keychain's. No plaintext fallback: without
// a Secret Service every operation fails, with kNoKeychain. QtKeychain keeps its job queue on the first
// thread that used it, so a process has one Keychain thread: the shared one.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Keychain {
  public:
    static constexpr const char* kService = "dev.pelmoset.macos";
    // How long one operation waits for the keychain; a broken service would hold it for D-Bus's 25 s. A job
    // that times out still ends on the keychain's thread; the operation has failed with kTimedOut by then.
    static constexpr std::chrono::milliseconds kCallTimeout{4000};

    // The application's keychain for kService; made on first use and kept until the process ends.
    static Keychain& shared();

    // `timeout` is kCallTimeout but in tests.
    explicit Keychain(QString service, std::chrono::milliseconds timeout = kCallTimeout);
    ~Keychain();
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    // The item's bytes; none when there is no item. Fails with SessionStoreFailure.
    std::optional<QByteArray> read(const QString& account);
    // Stores the bytes, replacing any earlier item. Fails with SessionStoreFailure.
    void write(const QString& account, const QByteArray& data);
    // Deletes the item; a missing item is no failure. Fails with SessionStoreFailure.
    void remove(const QString& account);

  private:
    struct Thread;
    // Fails with the status that tells the fault: kNoKeychain when no Secret Service can answer.
    [[noreturn]] void fail(int error) const;
    QString service_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<Thread> thread_;
};
