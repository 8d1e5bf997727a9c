// The orders of the root state's collections and the text rules its derived values match by: meetings newest
// first, folders and teams by their names in the user's locale, placement teams by plain text, the name key
// that files suggestions into lists, and the search query's matching. Every order is a strict comes-before
// test meant for a stable sort; ties by identifier compare the upper-case UUID text.
#pragma once

#include "Meetings/Meeting.hpp"
#include "Workspace/Workspace.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The locale's standard comparison of two names (as a file manager sorts them): ICU's collator of the
// locale, digit runs compared by their numeric value, case and width only breaking ties. Negative, 0 or
// positive.
int localizedStandardCompare(std::string_view a, std::string_view b, const feature::Locale& locale);

// Whether identifier `a` comes before `b` by their upper-case hyphenated text (the same order as their
// bytes read as one big-endian number).
bool identifierBefore(const QUuid& a, const QUuid& b);

// A meeting that started later comes first; equal starts are a tie.
bool newestFirst(const Meeting& a, const Meeting& b);
// The meetings sorted newest first; equal starts keep their order.
std::vector<Meeting> newestFirst(std::vector<Meeting> meetings);

// Folders by name in the locale's standard order ("Folder 2" before "Folder 10"), equal names by identifier.
bool areInIncreasingOrder(const Folder& a, const Folder& b, const feature::Locale& locale);
// Stable.
void sortFolders(std::vector<Folder>& folders, const feature::Locale& locale);

// Placement teams by name in plain text order (code points of the NFC texts: case-sensitive, no locale, so
// "Zeta" before "alpha"), equal names by identifier. Their folders are carried, not compared.
bool areInIncreasingOrder(const PlacementTeam& a, const PlacementTeam& b);

// The team order of the sidebar, the lists and the new-note menu, stable: the personal team first, then by
// name in the locale's standard order, then by identifier.
void sortForDisplay(std::vector<Team>& teams, const feature::Locale& locale);

// Reminder notices: the earlier notice date first, equal dates by the reminder's identifier.
bool noticeComesBefore(feature::Date dateA, const QUuid& reminderA, feature::Date dateB,
                       const QUuid& reminderB);

// The key two list names are matched by: decomposed, combining marks removed, case-folded, split at white
// space with empty pieces dropped and joined by one space. White space alone gives the empty key.
std::string nameKey(std::string_view text);

// The search page's query: trimmed of space separators (Unicode Zs) and tabs at both ends, never of line
// breaks, and case-folded once in the locale's way; a text matches when its case-folded form contains the
// query.
class SearchQuery {
  public:
    // None when nothing is left after trimming: such a query finds nothing.
    static std::optional<SearchQuery> make(std::string_view query, const feature::Locale& locale = {});

    bool matches(std::string_view text) const;
    // The trimmed, case-folded query.
    const std::string& folded() const { return folded_; }

  private:
    SearchQuery(std::string folded, bool turkic) : folded_(std::move(folded)), turkic_(turkic) {}
    std::string folded_;
    bool turkic_ = false;
};

// The meetings, in their order, whose title contains the query, or else whose notes do; none for a query
// that trims to nothing.
template <class Meetings>
std::vector<Meeting> searchMeetings(const Meetings& meetings, std::string_view query,
                                    const feature::Locale& locale) {
    std::vector<Meeting> found;
    const auto search = SearchQuery::make(query, locale);
    if (!search) return found;
    for (const Meeting& meeting : meetings) {
        if (search->matches(meeting.title) || search->matches(meeting.notes)) found.push_back(meeting);
    }
    return found;
}

// The query trimmed of Zs characters and tabs at both ends.
std::string_view trimmedSearchQuery(std::string_view query);
// Full Unicode case folding of a UTF-8 text (ß gives "ss"); invalid sequences become U+FFFD.
std::string caseFolded(std::string_view text);
