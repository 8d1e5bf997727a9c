// The workspace the person sees: teams with their members and sent invitations, folders, invitations to
// join a team, the sidebar's entries and sections, where a note is filed and the teams offered when a note
// moves; with the conversions from the core's records, the palette and the personal team's placeholder id.
// Plain values. Texts are NFC, so comparing bytes compares canonically.
#pragma once

#include "AccountRecords.hpp"
#include "StoreRecords.hpp"

#include <feature/date.hpp>

#include <QHashFunctions>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum class Role { owner, member };
std::string roleTitle(Role role);

struct Member {
    QUuid id;
    std::string name;
    std::string email;
    Role role = Role::member;
    std::uint32_t color = 0;
    bool isMe = false;

    // None when `person_id` is no UUID; `isMe` when `me` is that person.
    static std::optional<Member> from(const client_core::TeamMember& remote, const std::optional<QUuid>& me);
    // The first letters of the first two words split at spaces (U+0020 only), upper-cased.
    std::string initials() const;

    friend bool operator==(const Member&, const Member&) = default;
};

struct PendingInvite {
    std::string id;  // as the server gives it, never parsed
    std::string email;
    feature::Date expiresAt;
    friend bool operator==(const PendingInvite&, const PendingInvite&) = default;
};

struct Team {
    QUuid id;
    std::string name;  // the localised "Personal" for the personal team
    std::uint32_t color = 0;
    Role myRole = Role::member;
    std::vector<Member> members;         // empty until the team's people are loaded
    std::vector<PendingInvite> pending;  // likewise
    bool isPersonal = false;

    // None when the record's id is no UUID.
    static std::optional<Team> from(const client_core::RemoteTeam& remote);
    static Team personal(const QUuid& id);
    // 00000000-0000-0000-0000-000000000001: the personal team while none is known.
    static const QUuid& placeholderID();
    bool isOwner() const { return myRole == Role::owner; }

    friend bool operator==(const Team&, const Team&) = default;
};

struct Folder {
    QUuid id;
    QUuid teamID;
    std::string name;
    std::uint32_t color = 0;

    // None when the id or the team id is no UUID.
    static std::optional<Folder> from(const client_core::RemoteFolder& remote);

    friend bool operator==(const Folder&, const Folder&) = default;
};

struct Invitation {
    struct Source {
        // A link's token, or a received invitation's id.
        std::variant<std::string, QUuid> value;
        static Source token(std::string token) { return {std::move(token)}; }
        static Source received(QUuid id) { return {id}; }
        friend bool operator==(const Source&, const Source&) = default;
    };

    QUuid id;  // the team's for a link, the invitation's own for a received one
    Team team;
    std::string inviterName;
    std::uint32_t inviterColor = 0;
    Source source;
    std::optional<feature::Date> expiresAt;

    // An invitation opened from a link; none when the team id is no UUID.
    static std::optional<Invitation> from(const client_core::InvitationPreview& preview,
                                          const std::string& token);

    friend bool operator==(const Invitation&, const Invitation&) = default;
};

struct TeamMenu {
    enum class Place { sidebar, screen };
    QUuid team;
    Place place = Place::sidebar;
    friend bool operator==(const TeamMenu&, const TeamMenu&) = default;
};

enum class SidebarSection { reminders, meetings };

struct ReminderList {
    enum class Kind { today, scheduled, all, suggestions, list };
    Kind kind = Kind::today;
    QUuid list;  // for `list` only

    static ReminderList of(Kind kind) { return {kind, {}}; }
    static ReminderList userList(const QUuid& id) { return {Kind::list, id}; }
    // "today", "scheduled", "all", "suggestions", or "list." and the list's id in lower case.
    std::string key() const;

    friend bool operator==(const ReminderList& a, const ReminderList& b) {
        return a.kind == b.kind && (a.kind != Kind::list || a.list == b.list);
    }
};

struct SidebarItem {
    enum class Kind { home, search, reminders, team, folder };
    Kind kind = Kind::home;
    ReminderList reminders;  // for `reminders`
    QUuid id;                // for `team` and `folder`

    static SidebarItem home() { return {Kind::home, {}, {}}; }
    static SidebarItem search() { return {Kind::search, {}, {}}; }
    static SidebarItem remindersOf(ReminderList list) { return {Kind::reminders, list, {}}; }
    static SidebarItem team(const QUuid& id) { return {Kind::team, {}, id}; }
    static SidebarItem folder(const QUuid& id) { return {Kind::folder, {}, id}; }

    friend bool operator==(const SidebarItem& a, const SidebarItem& b) {
        if (a.kind != b.kind) return false;
        if (a.kind == Kind::reminders) return a.reminders == b.reminders;
        if (a.kind == Kind::team || a.kind == Kind::folder) return a.id == b.id;
        return true;
    }
};

struct NotePlace {
    QUuid team;
    std::optional<QUuid> folder;
    friend bool operator==(const NotePlace&, const NotePlace&) = default;
};

struct PlacementTeam {
    QUuid id;
    std::string name;
    std::vector<Folder> folders;

    // The chosen team and the offered teams after the move (the note's current team joins them, the chosen
    // one leaves); none when the team, or the folder within it, is not offered.
    static std::optional<std::pair<PlacementTeam, std::vector<PlacementTeam>>> resolve(
        const QUuid& teamID, const std::optional<QUuid>& folderID, const PlacementTeam& current,
        const std::vector<PlacementTeam>& teams);

    friend bool operator==(const PlacementTeam&, const PlacementTeam&) = default;
};

// The order of offered teams: by name, then by upper-case id text, both compared by code points of the NFC
// texts, never by the locale's order.
bool placementOrder(const std::string& nameA, const QUuid& idA, const std::string& nameB, const QUuid& idB);

struct NoteMenuTeam {
    QUuid id;
    std::string name;
    std::vector<Folder> folders;
    friend bool operator==(const NoteMenuTeam&, const NoteMenuTeam&) = default;
};

struct Swatch {
    const char* name;  // a localisation key ("A color name")
    std::uint32_t color;
};
// Hyacinth, Green, Gold, Clay, Graphite; the first is where a new team or folder starts.
const std::vector<Swatch>& swatches();

inline constexpr std::uint32_t kGraphite = 0x5F6372;

// First letters of the first two words split at U+0020 only, each upper-cased by the full Unicode mapping
// (ß gives SS); a first letter keeps its combining marks.
std::string initialsOf(const std::string& name);

std::size_t qHash(const ReminderList& list, std::size_t seed = 0) noexcept;
std::size_t qHash(const SidebarItem& item, std::size_t seed = 0) noexcept;
inline std::size_t qHash(Role role, std::size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(role), seed);
}
inline std::size_t qHash(SidebarSection section, std::size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(section), seed);
}
inline std::size_t qHash(TeamMenu::Place place, std::size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(place), seed);
}
