#include "Reminders/ReminderDrag.hpp"

#include "Shared/Identifiers.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace {

QByteArray encodedID(const char* key, const QUuid& id) {
    QJsonObject object;
    object.insert(QLatin1String(key), QString::fromStdString(Identifiers::upper(id)));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An object with exactly the one key, whose value is a string that reads as a UUID.
std::optional<QUuid> decodedID(const char* key, const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    if (object.size() != 1) return std::nullopt;
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) return std::nullopt;
    return Identifiers::parse(value.toString().toStdString());
}

}  // namespace

QByteArray ReminderDrag::encoded() const {
    return encodedID("reminderID", reminderID);
}

std::optional<ReminderDrag> ReminderDrag::decoded(const QByteArray& json) {
    const auto id = decodedID("reminderID", json);
    if (!id) return std::nullopt;
    return ReminderDrag{*id};
}

void ReminderDrag::writeTo(QMimeData& mime) const {
    mime.setData(QLatin1String(contentType), encoded());
}

std::optional<ReminderDrag> ReminderDrag::readFrom(const QMimeData& mime) {
    if (!mime.hasFormat(QLatin1String(contentType))) return std::nullopt;
    return decoded(mime.data(QLatin1String(contentType)));
}

QByteArray ListDrag::encoded() const {
    return encodedID("listID", listID);
}

std::optional<ListDrag> ListDrag::decoded(const QByteArray& json) {
    const auto id = decodedID("listID", json);
    if (!id) return std::nullopt;
    return ListDrag{*id};
}

void ListDrag::writeTo(QMimeData& mime) const {
    mime.setData(QLatin1String(contentType), encoded());
}

std::optional<ListDrag> ListDrag::readFrom(const QMimeData& mime) {
    if (!mime.hasFormat(QLatin1String(contentType))) return std::nullopt;
    return decoded(mime.data(QLatin1String(contentType)));
}
