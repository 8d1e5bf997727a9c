#include "Shared/Workspace.hpp"

#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

std::string roleTitle(Role role) {
    //: A person's role in a team.
    return role == Role::owner ? Texts::localized("Owner") : Texts::localized("Member");
}

std::optional<Member> Member::from(const client_core::TeamMember& remote, const std::optional<QUuid>& me) {
    const auto id = Identifiers::parse(remote.person_id);
    if (!id) return std::nullopt;
    return Member{*id,
                  Texts::nfc(remote.name),
                  Texts::nfc(remote.email),
                  remote.owner ? Role::owner : Role::member,
                  remote.color,
                  me.has_value() && *me == *id};
}

std::string Member::initials() const {
    return initialsOf(name);
}

std::optional<Team> Team::from(const client_core::RemoteTeam& remote) {
    const auto id = Identifiers::parse(remote.id);
    if (!id) return std::nullopt;
    return Team{*id,
                remote.personal ? Texts::localized("Personal", "The name of the personal team")
                                : Texts::nfc(remote.name),
                remote.color,
                remote.owner ? Role::owner : Role::member,
                {},
                {},
                remote.personal};
}

Team Team::personal(const QUuid& id) {
    return Team{
        id,  Texts::localized("Personal", "The name of the personal team"), kGraphite, Role::owner, {}, {},
        true};
}

const QUuid& Team::placeholderID() {
    static const QUuid id = *Identifiers::parse("00000000-0000-0000-0000-000000000001");
    return id;
}

std::optional<Folder> Folder::from(const client_core::RemoteFolder& remote) {
    const auto id = Identifiers::parse(remote.id);
    if (!id) return std::nullopt;
    const auto team = Identifiers::parse(remote.team_id);
    if (!team) return std::nullopt;
    return Folder{*id, *team, Texts::nfc(remote.name), remote.color};
}

std::optional<Invitation> Invitation::from(const client_core::InvitationPreview& preview,
                                           const std::string& token) {
    const auto team = Identifiers::parse(preview.team_id);
    if (!team) return std::nullopt;
    std::optional<feature::Date> expires;
    if (preview.expires_at_ms) expires = feature::Date{static_cast<double>(*preview.expires_at_ms) / 1000.0};
    return Invitation{
        *team,
        Team{*team, Texts::nfc(preview.team_name), preview.team_color, Role::member, {}, {}, false},
        Texts::nfc(preview.inviter_name),
        kGraphite,
        Invitation::Source::token(token),
        expires};
}

std::string ReminderList::key() const {
    switch (kind) {
        case Kind::today:
            return "today";
        case Kind::scheduled:
            return "scheduled";
        case Kind::all:
            return "all";
        case Kind::suggestions:
            return "suggestions";
        case Kind::list:
            return "list." + Identifiers::lower(list);
    }
    return "today";
}

bool placementOrder(const std::string& nameA, const QUuid& idA, const std::string& nameB, const QUuid& idB) {
    // UTF-8 byte order is code point order; the texts are NFC already when they came from the core.
    if (nameA != nameB) {
        const std::string a = Texts::nfc(nameA);
        const std::string b = Texts::nfc(nameB);
        if (a != b) return a < b;
    }
    return Identifiers::upper(idA) < Identifiers::upper(idB);
}

std::optional<std::pair<PlacementTeam, std::vector<PlacementTeam>>> PlacementTeam::resolve(
    const QUuid& teamID, const std::optional<QUuid>& folderID, const PlacementTeam& current,
    const std::vector<PlacementTeam>& teams) {
    const auto chosen =
        std::find_if(teams.begin(), teams.end(), [&](const auto& t) { return t.id == teamID; });
    if (chosen == teams.end()) return std::nullopt;
    if (folderID && std::none_of(chosen->folders.begin(), chosen->folders.end(),
                                 [&](const Folder& f) { return f.id == *folderID; })) {
        return std::nullopt;
    }
    std::vector<PlacementTeam> offered;
    for (const auto& team : teams) {
        if (team.id != teamID) offered.push_back(team);
    }
    offered.push_back(current);
    std::stable_sort(offered.begin(), offered.end(), [](const PlacementTeam& a, const PlacementTeam& b) {
        return placementOrder(a.name, a.id, b.name, b.id);
    });
    return std::pair{*chosen, std::move(offered)};
}

const std::vector<Swatch>& swatches() {
    static const std::vector<Swatch> palette = {{"Hyacinth", 0x2F3E9E},
                                                {"Green", 0x2E7D66},
                                                {"Gold", 0xD9A400},
                                                {"Clay", 0xC2553A},
                                                {"Graphite", kGraphite}};
    return palette;
}

std::string initialsOf(const std::string& name) {
    const std::string text = Texts::nfc(name);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size() && pieces.size() < 2) {
        const std::size_t space = text.find(' ', start);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::string initials;
    for (const std::string& piece : pieces) {
        icu::UnicodeString word =
            icu::UnicodeString::fromUTF8(icu::StringPiece(piece.data(), static_cast<int32_t>(piece.size())));
        int32_t end = 1;
        if (U_SUCCESS(status)) {
            characters->setText(word);
            end = characters->following(0);
        }
        icu::UnicodeString first = word.tempSubStringBetween(0, end);
        first.toUpper(icu::Locale::getRoot());
        first.toUTF8String(initials);
    }
    return initials;
}

std::size_t qHash(const ReminderList& list, std::size_t seed) noexcept {
    seed = ::qHash(static_cast<int>(list.kind), seed);
    return list.kind == ReminderList::Kind::list ? ::qHash(list.list, seed) : seed;
}

std::size_t qHash(const SidebarItem& item, std::size_t seed) noexcept {
    seed = ::qHash(static_cast<int>(item.kind), seed);
    switch (item.kind) {
        case SidebarItem::Kind::reminders:
            return qHash(item.reminders, seed);
        case SidebarItem::Kind::team:
        case SidebarItem::Kind::folder:
            return ::qHash(item.id, seed);
        case SidebarItem::Kind::home:
        case SidebarItem::Kind::search:
            break;
    }
    return seed;
}
