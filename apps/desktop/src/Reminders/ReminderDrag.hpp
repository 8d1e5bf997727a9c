// What a dragged reminder or list carries: its identifier alone, as the JSON object {"reminderID": "…"} or
// {"listID": "…"} with the upper-case UUID, under its own MIME format. Decoding is strict, since any X11
// client can drop: an object, exactly the one key, a string value that is a UUID.
#pragma once

#include <QByteArray>
#include <QUuid>

#include <optional>

class QMimeData;

struct ReminderDrag {
    QUuid reminderID;

    static constexpr const char* contentType = "app.pelmoset.reminder";
    QByteArray encoded() const;
    static std::optional<ReminderDrag> decoded(const QByteArray& json);
    void writeTo(QMimeData& mime) const;
    static std::optional<ReminderDrag> readFrom(const QMimeData& mime);

    friend bool operator==(const ReminderDrag&, const ReminderDrag&) = default;
};

struct ListDrag {
    QUuid listID;

    static constexpr const char* contentType = "app.pelmoset.list";
    QByteArray encoded() const;
    static std::optional<ListDrag> decoded(const QByteArray& json);
    void writeTo(QMimeData& mime) const;
    static std::optional<ListDrag> readFrom(const QMimeData& mime);

    friend bool operator==(const ListDrag&, const ListDrag&) = default;
};
