#include "Account/SessionStoreClient.hpp"

#include "Account/Keychain.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QUuid>

#include <exception>
#include <memory>
#include <mutex>

namespace {

const QString kSessionAccount = QStringLiteral("session");
const QString kDeviceAccount = QStringLiteral("device");

const Log::Logger& sessionStoreClientLog() {
    static const Log::Logger log("session");
    return log;
}

// The stored form: {"sessionId": …, "deviceId": …}, compact; members in any order, unknown ones ignored.
QByteArray encodeSession(const client_core::Session& session) {
    QJsonObject object;
    object.insert(QStringLiteral("sessionId"), QString::fromStdString(session.session_id));
    object.insert(QStringLiteral("deviceId"), QString::fromStdString(session.device_id));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

client_core::Session decodeSession(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        throw StoredSessionUnreadable("the stored session is not JSON: " + error.errorString().toStdString());
    }
    if (!document.isObject()) throw StoredSessionUnreadable("the stored session is not a JSON object");
    const QJsonObject object = document.object();
    const QJsonValue sessionId = object.value(QStringLiteral("sessionId"));
    const QJsonValue deviceId = object.value(QStringLiteral("deviceId"));
    if (!sessionId.isString()) throw StoredSessionUnreadable("the stored session has no text sessionId");
    if (!deviceId.isString()) throw StoredSessionUnreadable("the stored session has no text deviceId");
    return client_core::Session{sessionId.toString().toStdString(), deviceId.toString().toStdString()};
}

std::string description(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SessionStoreFailure& failure) {
        if (failure.status == SessionStoreFailure::kNoKeychain) return "there is no system keychain";
        if (failure.status == SessionStoreFailure::kTimedOut) return "the system keychain did not answer";
        return "keychain status " + std::to_string(failure.status);
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "unknown error";
    }
}

// Runs a keychain operation; a failure is logged under `message` and thrown on unchanged.
template <class Operation>
auto logged(const char* message, Operation&& operation) -> decltype(operation()) {
    try {
        return operation();
    } catch (...) {
        sessionStoreClientLog().error(message, Log::pub(description(std::current_exception())));
        throw;
    }
}

}  // namespace

SessionStoreClient SessionStoreClient::live(Keychain& keychain) {
    Keychain* items = &keychain;
    // The device identifier is read, made and stored as one step, so racing first calls make one.
    auto deviceLock = std::make_shared<std::mutex>();
    return {
        [items]() -> std::optional<Session> {
            return logged("the stored session was not read: {}", [items]() -> std::optional<Session> {
                const std::optional<QByteArray> data = items->read(kSessionAccount);
                std::optional<Session> session;
                if (data) session = decodeSession(*data);
                sessionStoreClientLog().debug("stored session {}",
                                              Log::pub(std::string(session ? "found" : "absent")));
                return session;
            });
        },
        [items](Session session) {
            logged("the session was not stored: {}", [items, &session] {
                items->write(kSessionAccount, encodeSession(session));
                sessionStoreClientLog().info("session stored");
            });
        },
        [items] {
            logged("the stored session was not cleared: {}", [items] {
                items->remove(kSessionAccount);
                sessionStoreClientLog().info("stored session cleared");
            });
        },
        [items, deviceLock]() -> std::string {
            return logged("the device id was not read: {}", [items, &deviceLock]() -> std::string {
                std::lock_guard lock(*deviceLock);
                if (const std::optional<QByteArray> data = items->read(kDeviceAccount)) {
                    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                    const QString text = decoder.decode(*data);
                    if (decoder.hasError()) throw SessionStoreFailure(SessionStoreFailure::kUndecodable);
                    return data->toStdString();
                }
                const QByteArray made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
                items->write(kDeviceAccount, made);
                sessionStoreClientLog().info("device id created");
                return made.toStdString();
            });
        },
    };
}

SessionStoreClient SessionStoreClient::liveValue() {
    return live(Keychain::shared());
}

SessionStoreClient SessionStoreClient::testValue() {
    return {
        []() -> std::optional<Session> {
            IssueReporting::reportUnimplemented("SessionStoreClient.load");
            return std::nullopt;
        },
        [](Session) {
            IssueReporting::reportUnimplemented("SessionStoreClient.save");
            throw SessionStoreFailure(SessionStoreFailure::kUnimplemented);
        },
        [] {
            IssueReporting::reportUnimplemented("SessionStoreClient.clear");
            throw SessionStoreFailure(SessionStoreFailure::kUnimplemented);
        },
        []() -> std::string {
            IssueReporting::reportUnimplemented("SessionStoreClient.deviceID");
            return {};
        },
    };
}
