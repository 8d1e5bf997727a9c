// The orders of the root state's collections and the text rules its derived values match by: meetings newest
// first, folders and teams by their names in the user's locale, placement teams by plain text, the name key
// that files suggestions into lists, and the search query's matching. Every order is a strict comes-before
// test meant for a stable sort; ties by identifier compare the upper-case UUID text.
#pragma once

#include "Shared/Meeting.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>
#include <feature/identified_array.hpp>

#include <QHash>
#include <QSet>
#include <QUuid>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    // Whether a text already folded (by `foldedForSearch` with this query's `turkic`) contains the query.
    bool matchesFolded(std::string_view folded) const;
    // The trimmed, case-folded query.
    const std::string& folded() const { return folded_; }
    bool turkic() const { return turkic_; }

  private:
    SearchQuery(std::string folded, bool turkic) : folded_(std::move(folded)), turkic_(turkic) {}
    std::string folded_;
    bool turkic_ = false;
};

// The composed (NFC), case-folded form of a text that `SearchQuery::matchesFolded` looks in.
std::string foldedForSearch(std::string_view text, bool turkic);

// The folded forms of the meetings' notes, made once for a text and kept between searches, so a keystroke
// only looks for the query. An entry is made again when the meeting's notes version or text changed; a
// search drops the entries of the meetings it did not see. `prepare` folds a list's notes ahead, on a thread
// of its own, so that the first search finds them folded.
// A meeting's notes folded for search, and what they were folded from.
struct FoldedEntry;

class FoldedNotes {
  public:
    // One search over a collection: the entries it did not see go when it ends.
    class Pass {
      public:
        Pass();
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        bool matches(const SearchQuery& query, const Meeting& meeting);
        // Folds the notes among `meetings` not folded yet, on several threads at once, so that the first
        // search over notes the folding thread has not reached yet waits a fraction of a fold for them. With
        // `atMostBytes`, notes beyond that many bytes still to fold are left to the folding thread: this pass
        // finds nothing in them, keeps their entries and answers false.
        bool foldMissing(const std::vector<const Meeting*>& meetings, bool turkic,
                         std::size_t atMostBytes = std::size_t(-1));
        // Keeps the meeting's entry, if it has one, without looking in it.
        void keep(const Meeting& meeting);

      private:
        std::uint64_t generation_ = 0;
        QSet<QUuid> seen_;
        // The entries foldMissing found or made for this pass's meetings, checked already.
        QHash<QUuid, std::shared_ptr<const FoldedEntry>> checked_;
        // The meetings whose notes foldMissing left to the folding thread.
        QSet<QUuid> deferred_;
    };
    // The number of entries kept.
    static std::size_t size();
    // Folds the notes of `meetings` not yet folded for a search in `locale`, on the folding thread, `after`
    // this long; a newer list handed over replaces one not yet done. The list's storage is shared, never
    // copied. A list handed over for now (a search waits for it) is folded on several threads at once.
    static void prepare(const feature::IdentifiedArray<Meeting>& meetings, const feature::Locale& locale,
                        std::chrono::milliseconds after = std::chrono::milliseconds(0));
    // Until the folding thread has done every list handed to it.
    static void waitUntilPrepared();
    // Calls `done` on the application's thread once the folding thread has done every list handed to it, if
    // it is still held then.
    static void whenPrepared(std::weak_ptr<const std::function<void()>> done);
};

// What a search found, and whether it looked in every note.
struct SearchFound {
    std::vector<Meeting> meetings;
    bool complete = true;
};

// The meetings, in their order, whose title contains the query, or else whose notes do, looking only in the
// notes folded already and in at most `foldBytes` of those not folded yet; none for a query that trims to
// nothing.
template <class Meetings>
SearchFound searchMeetingsFolding(const Meetings& meetings, std::string_view query, const feature::Locale& locale,
                                  std::size_t foldBytes) {
    SearchFound found;
    const auto search = SearchQuery::make(query, locale);
    if (!search) return found;
    FoldedNotes::Pass notes;
    std::vector<const Meeting*> all;
    for (const Meeting& meeting : meetings) all.push_back(&meeting);
    found.complete = notes.foldMissing(all, search->turkic(), foldBytes);
    for (const Meeting& meeting : meetings) {
        if (search->matches(meeting.title)) {
            notes.keep(meeting);
            found.meetings.push_back(meeting);
        } else if (notes.matches(*search, meeting)) {
            found.meetings.push_back(meeting);
        }
    }
    return found;
}

// The meetings, in their order, whose title contains the query, or else whose notes do; none for a query
// that trims to nothing.
template <class Meetings>
std::vector<Meeting> searchMeetings(const Meetings& meetings, std::string_view query,
                                    const feature::Locale& locale) {
    return searchMeetingsFolding(meetings, query, locale, std::size_t(-1)).meetings;
}

// The query trimmed of Zs characters and tabs at both ends.
std::string_view trimmedSearchQuery(std::string_view query);
