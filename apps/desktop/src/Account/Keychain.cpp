#include "Account/Keychain.hpp"

#include "Account/SessionStoreClient.hpp"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QThread>

#include <cassert>
#include <future>
#include <memory>
#include <utility>

namespace {

// What one job ended with.
struct Outcome {
    int error = QKeychain::NoError;  // a QKeychain::Error, or kTimedOutJob
    QByteArray data;
};

// A secret that reads as text goes in as text, so other tools show it as it is; anything else (bytes that are
// not UTF-8, a zero byte) goes in as binary, which QtKeychain stores base64-encoded.
bool isPlainText(const QByteArray& data) {
    if (data.contains('\0')) return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    return !decoder.hasError();
}

constexpr int kTimedOutJob = -1;  // no QKeychain::Error

// Whether the session bus has the Secret Service or can start it. Asked only after a job failed.
bool secretServiceOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon) return false;
    if (daemon->isServiceRegistered(name).value()) return true;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusMessage answer = bus.call(ask, QDBus::Block, 2000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return false;
    return answer.arguments().constFirst().toStringList().contains(name);
}

}  // namespace

struct Keychain::Thread {
    QThread thread;
    QObject* context = nullptr;  // lives on `thread`; the jobs' parent for their signals

    Thread() {
        thread.setObjectName(QStringLiteral("keychain"));
        context = new QObject;
        context->moveToThread(&thread);
        thread.start();
    }
    ~Thread() {
        QMetaObject::invokeMethod(
            context, [c = context] { delete c; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    // Starts the job that `make` builds on the keychain thread and waits for its end, at most `timeout`. The
    // job owns what it needs: one that outlives the wait ends alone, and its outcome is dropped.
    template <class Make>
    Outcome run(Make make, std::chrono::milliseconds timeout) {
        assert(QThread::currentThread() != &thread);
        auto done = std::make_shared<std::promise<Outcome>>();
        std::future<Outcome> outcome = done->get_future();
        QMetaObject::invokeMethod(
            context,
            [done, make = std::move(make), c = context] {
                QKeychain::Job* job = make();
                job->setAutoDelete(false);
                job->setInsecureFallback(false);
                QObject::connect(job, &QKeychain::Job::finished, c, [done](QKeychain::Job* finished) {
                    Outcome result{finished->error(), {}};
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
                        result.data = read->binaryData();
                    }
                    finished->deleteLater();
                    done->set_value(std::move(result));
                });
                job->start();
            },
            Qt::QueuedConnection);
        if (outcome.wait_for(timeout) != std::future_status::ready) return Outcome{kTimedOutJob, {}};
        return outcome.get();
    }
};

Keychain& Keychain::shared() {
    // Never destroyed: its thread runs until the process ends, and no job outlives a caller's wait.
    static Keychain* keychain = new Keychain(QString::fromLatin1(kService));
    return *keychain;
}

Keychain::Keychain(QString service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout), thread_(std::make_unique<Thread>()) {}

void Keychain::fail(int error) const {
    if (error == kTimedOutJob) throw SessionStoreFailure(SessionStoreFailure::kTimedOut);
    if (error == QKeychain::NoBackendAvailable || !secretServiceOnBus())
        throw SessionStoreFailure(SessionStoreFailure::kNoKeychain);
    throw SessionStoreFailure(-error);
}

Keychain::~Keychain() = default;

std::optional<QByteArray> Keychain::read(const QString& account) {
    const Outcome outcome = thread_->run(
        [service = service_, account] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(account);
            return job;
        },
        timeout_);
    if (outcome.error == QKeychain::EntryNotFound) return std::nullopt;
    if (outcome.error != QKeychain::NoError) fail(outcome.error);
    return outcome.data;
}

void Keychain::write(const QString& account, const QByteArray& data) {
    // QtKeychain keys an item by its kind too, so binary data would sit beside an earlier text item instead
    // of replacing it. This application only stores text; bytes from elsewhere replace the item whole.
    const bool text = isPlainText(data);
    if (!text) remove(account);
    const Outcome outcome = thread_->run(
        [service = service_, account, data, text] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            if (text) {
                job->setTextData(QString::fromUtf8(data));
            } else {
                job->setBinaryData(data);
            }
            return job;
        },
        timeout_);
    if (outcome.error != QKeychain::NoError) fail(outcome.error);
}

void Keychain::remove(const QString& account) {
    const Outcome outcome = thread_->run(
        [service = service_, account] {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(account);
            return job;
        },
        timeout_);
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound) return;
    fail(outcome.error);
}
