#include "Reminders/SuggestionGroups.hpp"

#include "Shared/Identifiers.hpp"

#include <QHash>
#include <feature/overloaded.hpp>

#include <algorithm>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

struct UuidHash {
    std::size_t operator()(const QUuid& id) const { return qHash(id); }
};

bool isNewline(UChar32 c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isStripped(UChar32 c) {
    return c == '#' || c == '-' || c == '>' || c == '*' || c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

}  // namespace

bool SuggestionGroup::areInIncreasingOrder(const SuggestionGroup& a, const SuggestionGroup& b) {
    if (!a.meeting || !b.meeting) return false;
    if (a.meeting->startedAt == b.meeting->startedAt) {
        return Identifiers::upper(a.meeting->id) < Identifiers::upper(b.meeting->id);
    }
    return a.meeting->startedAt > b.meeting->startedAt;
}

std::optional<std::string> MoveItem::noteLine() const {
    const icu::UnicodeString note = icu::UnicodeString::fromUTF8(reminder.note);
    std::vector<icu::UnicodeString> pieces(1);
    for (int32_t i = 0; i < note.length();) {
        const UChar32 c = note.char32At(i);
        i += U16_LENGTH(c);
        if (isNewline(c)) {
            pieces.emplace_back();
        } else {
            pieces.back().append(c);
        }
    }
    for (const auto& piece : pieces) {
        int32_t start = 0;
        int32_t end = piece.length();
        while (start < end && isStripped(piece.char32At(start))) start += U16_LENGTH(piece.char32At(start));
        while (end > start) {
            const int32_t last = piece.moveIndex32(end, -1);
            if (!isStripped(piece.char32At(last))) break;
            end = last;
        }
        if (start < end) {
            std::string out;
            piece.tempSubStringBetween(start, end).toUTF8String(out);
            return out;
        }
    }
    return std::nullopt;
}

const QUuid& SuggestionCard::id() const {
    if (const auto* newList = std::get_if<NewList>(&value)) return newList->suggestion.id;
    return feature::getOfTwo<Moves>(value).list.id;
}

std::vector<SuggestionGroup> suggestionGroups(const std::vector<Suggestion>& suggestions,
                                              const std::vector<Meeting>& meetings) {
    std::unordered_map<QUuid, const Meeting*, UuidHash> byID;
    for (const auto& meeting : meetings) byID.emplace(meeting.id, &meeting);

    std::vector<SuggestionGroup> groups;
    std::unordered_map<QUuid, std::size_t, UuidHash> bucket;
    std::vector<Suggestion> unplaced;
    for (const auto& suggestion : suggestions) {
        const auto meeting = suggestion.sourceMeetingID ? byID.find(*suggestion.sourceMeetingID) : byID.end();
        if (meeting == byID.end()) {
            unplaced.push_back(suggestion);
            continue;
        }
        auto [at, made] = bucket.emplace(meeting->first, groups.size());
        if (made) groups.push_back({meeting->first, *meeting->second, {}});
        groups[at->second].suggestions.push_back(suggestion);
    }
    std::stable_sort(groups.begin(), groups.end(), SuggestionGroup::areInIncreasingOrder);
    if (!unplaced.empty()) groups.push_back({std::nullopt, std::nullopt, std::move(unplaced)});
    return groups;
}

std::vector<SuggestionCard> suggestionCards(const std::vector<ListSuggestion>& listSuggestions,
                                            const std::vector<MoveSuggestion>& moves,
                                            const std::vector<ReminderListModel>& lists,
                                            const std::vector<Reminder>& reminders) {
    std::vector<ListSuggestion> sorted = listSuggestions;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ListSuggestion& a, const ListSuggestion& b) {
        if (a.itemCount != b.itemCount) return a.itemCount > b.itemCount;
        // UTF-8 bytes compare in code-point order.
        return a.name < b.name;
    });
    std::vector<SuggestionCard> cards;
    for (auto& suggestion : sorted) cards.push_back({SuggestionCard::NewList{std::move(suggestion)}});

    std::unordered_map<QUuid, const Reminder*, UuidHash> byID;
    for (const auto& reminder : reminders) byID.emplace(reminder.id, &reminder);
    for (const auto& list : lists) {
        std::vector<MoveItem> items;
        for (const auto& move : moves) {
            if (move.listID != list.id) continue;
            const auto reminder = byID.find(move.reminderID);
            if (reminder != byID.end()) items.push_back({move, *reminder->second});
        }
        if (!items.empty()) cards.push_back({SuggestionCard::Moves{list, std::move(items)}});
    }
    return cards;
}
