// The secrets of one service in the user's Secret Service, through QtKeychain. Its jobs run on a thread of
// the keychain's own with an event loop; each operation here starts one job there and waits for its end, so
// it may be called from any thread but the keychain's. No plaintext fallback: without a Secret Service
// every operation fails. QtKeychain keeps its job queue on the first thread that used it, so a process has
// one Keychain thread: the shared one.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class Keychain {
  public:
    static constexpr const char* kService = "dev.pelmoset.macos";

    // The application's keychain for kService; made on first use and kept until the process ends.
    static Keychain& shared();

    explicit Keychain(QString service);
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
    QString service_;
    std::unique_ptr<Thread> thread_;
};
