#include "Account/Keychain.hpp"

#include "Account/SessionStoreClient.hpp"

#include <qt6keychain/keychain.h>

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QThread>

#include <cassert>
#include <future>
#include <utility>

namespace {

// What one job ended with.
struct Outcome {
    QKeychain::Error error = QKeychain::NoError;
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

[[noreturn]] void fail(QKeychain::Error error) {
    throw SessionStoreFailure(-static_cast<std::int32_t>(error));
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

    // Starts the job that `make` builds on the keychain thread and waits for its end.
    template <class Make>
    Outcome run(Make make) {
        assert(QThread::currentThread() != &thread);
        std::promise<Outcome> done;
        std::future<Outcome> outcome = done.get_future();
        QMetaObject::invokeMethod(
            context,
            [&done, &make, c = context] {
                QKeychain::Job* job = make();
                job->setAutoDelete(false);
                job->setInsecureFallback(false);
                QObject::connect(job, &QKeychain::Job::finished, c, [&done](QKeychain::Job* finished) {
                    Outcome result{finished->error(), {}};
                    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
                        result.data = read->binaryData();
                    }
                    finished->deleteLater();
                    done.set_value(std::move(result));
                });
                job->start();
            },
            Qt::QueuedConnection);
        return outcome.get();
    }
};

Keychain& Keychain::shared() {
    // Never destroyed: its thread runs until the process ends, and no job outlives a caller's wait.
    static Keychain* keychain = new Keychain(QString::fromLatin1(kService));
    return *keychain;
}

Keychain::Keychain(QString service) : service_(std::move(service)), thread_(std::make_unique<Thread>()) {}

Keychain::~Keychain() = default;

std::optional<QByteArray> Keychain::read(const QString& account) {
    const Outcome outcome = thread_->run([this, &account] {
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setKey(account);
        return job;
    });
    if (outcome.error == QKeychain::EntryNotFound) return std::nullopt;
    if (outcome.error != QKeychain::NoError) fail(outcome.error);
    return outcome.data;
}

void Keychain::write(const QString& account, const QByteArray& data) {
    // QtKeychain keys an item by its kind too, so binary data would sit beside an earlier text item instead
    // of replacing it. This application only stores text; bytes from elsewhere replace the item whole.
    const bool text = isPlainText(data);
    if (!text) remove(account);
    const Outcome outcome = thread_->run([this, &account, &data, text] {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(account);
        if (text) {
            job->setTextData(QString::fromUtf8(data));
        } else {
            job->setBinaryData(data);
        }
        return job;
    });
    if (outcome.error != QKeychain::NoError) fail(outcome.error);
}

void Keychain::remove(const QString& account) {
    const Outcome outcome = thread_->run([this, &account] {
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setKey(account);
        return job;
    });
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound) return;
    fail(outcome.error);
}
