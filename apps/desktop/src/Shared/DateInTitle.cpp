#include "Shared/DateInTitle.hpp"

#include "Shared/DateInTitleWords.hpp"
#include "Shared/Reminder.hpp"

#include <QString>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <optional>
#include <utility>
#include <vector>

// This reader basically works like this: the title is folded (case, accents, compatibility forms) with each
// folded character remembering its bytes in the title; from each position that starts a word, a phrase is a
// day with an optional time after it, or a time with an optional day after it, built from the vocabulary of
// English and the interface's language. The first whole phrase wins. A time alone is today's, unless a day
// word stands next to it that the reading did not take ("Freitag 15:30" in English): then it is half a
// phrase and gives nothing.
namespace DateInTitleReading {
namespace {

using DateInTitleWords::Period;
using DateInTitleWords::Text;
using DateInTitleWords::Valued;
using DateInTitleWords::Vocabulary;

struct Day {
    int year, month, day;
};
struct Time {
    int hour, minute;
};
template <class T>
using At = std::optional<std::pair<std::size_t, T>>;  // where the match ends, and what it names

bool isHan(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN;
}
// Letters and digits of the scripts that separate words with spaces.
bool isWordChar(char32_t c) {
    return u_isalnum(static_cast<UChar32>(c)) && !isHan(c);
}
bool isLetter(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c)) && !isHan(c);
}
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool exists(int year, int month, int day) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29 : days[month - 1]);
}

// The calendar and the day the phrase is read on.
struct Context {
    const feature::Calendar& calendar;
    feature::Date today0;
    feature::DateComponents today;

    Day shifted(int days) const {
        const feature::DateComponents c = calendar.components(calendar.addingDays(days, today0));
        return {c.year, c.month, c.day};
    }
};

struct Match {
    std::size_t start, end;
    Day day;
    std::optional<Time> time;
};

class Reader {
  public:
    Reader(const Text& text, const Vocabulary& words, const Context& context)
        : t_(text), v_(words), c_(context) {}

    // The whole phrase that starts at p, if one does.
    std::optional<Match> phrase(std::size_t p) const {
        if (!startsAt(p)) return std::nullopt;
        const auto abbreviation = longest(p, v_.weekdayShort);
        const bool stopped = abbreviation && is(abbreviation->first, U'.');
        for (const bool bareShort : {false, true}) {
            if (bareShort && !stopped) break;
            if (const auto d = day(p, bareShort)) {
                if (const auto tm = time(separated(d->first)); tm && endsAt(tm->first))
                    return Match{p, tm->first, d->second, tm->second};
                // An abbreviation without a lead ("Fr. 10:00") is a day only with a time after it.
                if (!bareShort && endsAt(d->first)) return Match{p, d->first, d->second, std::nullopt};
            }
        }
        if (const auto tm = time(p)) {
            if (const auto d = day(separated(tm->first), true); d && endsAt(d->first))
                return Match{p, d->first, d->second, tm->second};
            if (endsAt(tm->first) && !dayWordNear(p, tm->first))
                return Match{p, tm->first, c_.shifted(0), tm->second};
        }
        return std::nullopt;
    }

  private:
    bool has(std::size_t i) const { return i < t_.size(); }
    bool space(std::size_t i) const { return has(i) && t_[i] == U' '; }
    bool is(std::size_t i, char32_t c) const { return has(i) && t_[i] == c; }
    std::size_t spaces(std::size_t i) const {
        while (space(i)) ++i;
        return i;
    }
    // Past the spaces and one comma between a day and a time.
    std::size_t separated(std::size_t i) const {
        i = spaces(i);
        return is(i, U',') ? spaces(i + 1) : i;
    }

    // A word starts at p: not inside a word, nor a number glued to "12:" or "1/".
    bool startsAt(std::size_t p) const {
        if (!has(p) || space(p)) return false;
        if (p == 0) return true;
        if (isWordChar(t_[p]) && isWordChar(t_[p - 1])) return false;
        if (isDigit(t_[p]) && p >= 2 && isDigit(t_[p - 2]) &&
            (t_[p - 1] == U':' || t_[p - 1] == U'/' || t_[p - 1] == U'-' || t_[p - 1] == U'.'))
            return false;
        return true;
    }
    // Nothing glued on after the phrase: no letters or digits, no ":30" or "/27" either.
    bool endsAt(std::size_t e) const {
        if (!has(e)) return true;
        if (isWordChar(t_[e])) return false;
        const char32_t m = t_[e];
        return !((m == U':' || m == U'/' || m == U'-' || m == U'.') && has(e + 1) && isDigit(t_[e + 1]));
    }

    // The word at p ends at the returned position; a space in the word stands for any run of spaces.
    std::optional<std::size_t> word(std::size_t p, const Text& w) const {
        std::size_t i = p;
        for (const char32_t c : w) {
            if (c == U' ') {
                if (!space(i)) return std::nullopt;
                i = spaces(i);
            } else {
                if (!is(i, c)) return std::nullopt;
                ++i;
            }
        }
        if (w.empty() || (isLetter(w.back()) && has(i) && isLetter(t_[i]))) return std::nullopt;
        return i;
    }
    std::optional<std::size_t> longest(std::size_t p, const std::vector<Text>& words) const {
        std::optional<std::size_t> best;
        if (!has(p)) return best;
        for (const Text& w : words)
            if (!w.empty() && w.front() == t_[p])  // most words fail here, at every word of the title
                if (const auto e = word(p, w); e && (!best || *e > *best)) best = e;
        return best;
    }
    At<int> longest(std::size_t p, const std::vector<Valued>& words) const {
        At<int> best;
        if (!has(p)) return best;
        for (const Valued& w : words)
            if (!w.word.empty() && w.word.front() == t_[p])
                if (const auto e = word(p, w.word); e && (!best || *e > best->first))
                    best = std::pair{*e, w.value};
        return best;
    }
    // A word of `words` ends at e, beginning a word of its own.
    static const Text& textOf(const Text& w) { return w; }
    static const Text& textOf(const Valued& w) { return w.word; }
    template <class Word>
    bool endsWith(std::size_t e, const std::vector<Word>& words, std::size_t* start = nullptr) const {
        for (const Word& word : words) {
            const Text& w = textOf(word);
            if (w.empty() || w.size() > e || t_.compare(e - w.size(), w.size(), w) != 0) continue;
            const std::size_t b = e - w.size();
            if (b > 0 && isWordChar(w.front()) && isWordChar(t_[b - 1])) continue;
            if (start) *start = b;
            return true;
        }
        return false;
    }

    // "last friday", "上周五": a past weekday, not one ahead.
    bool pastLeadBefore(std::size_t p) const {
        std::size_t e = p;
        while (e > 0 && space(e - 1)) --e;
        return endsWith(e, v_.pastLeads);
    }

    // A day word of any language, or an abbreviation of this reading's ("Sat 3pm", "Fr 10:00"), next to the
    // time at [p, e), past spaces, commas and connectors.
    bool dayWordNear(std::size_t p, std::size_t e) const {
        const auto& known = DateInTitleWords::dayWordsOfEveryLanguage();
        const auto& connectors = DateInTitleWords::connectorsOfEveryLanguage();
        std::size_t b = p;
        for (;;) {
            while (b > 0 && (space(b - 1) || t_[b - 1] == U',')) --b;
            std::size_t start = b;
            if (b == 0 || !endsWith(b, connectors, &start) || start == b) break;
            b = start;
        }
        if (b > 0 && (endsWith(b, known) || endsWith(b, v_.weekdayShort))) return true;
        std::size_t a = e;
        for (;;) {
            while (space(a) || is(a, U',')) ++a;
            const auto next = longest(a, connectors);
            if (!next || *next == a) break;
            a = *next;
        }
        return longest(a, known) || longest(a, v_.weekdayShort);
    }

    // ----- Numbers -----

    // Up to `most` ASCII digits, all of the run.
    At<int> digits(std::size_t p, std::size_t most) const {
        std::size_t e = p;
        while (has(e) && isDigit(t_[e])) ++e;
        if (e == p || e - p > most) return std::nullopt;  // a long run ("555123456789") is no date part
        int value = 0;
        for (std::size_t i = p; i < e; ++i) value = value * 10 + static_cast<int>(t_[i] - U'0');
        return std::pair{e, value};
    }
    // 一 … 九十九 and 两.
    At<int> hanNumber(std::size_t p) const {
        static const std::u32string digitsHan = U"零一二三四五六七八九";
        auto digitAt = [&](std::size_t i) -> int {
            if (!has(i)) return -1;
            if (t_[i] == U'两') return 2;
            const auto k = digitsHan.find(t_[i]);
            return k == std::u32string::npos ? -1 : static_cast<int>(k);
        };
        std::size_t e = p;
        int value = digitAt(e);
        if (value >= 0) ++e;
        if (is(e, U'十')) {
            value = (value < 0 ? 1 : value) * 10;
            ++e;
            if (const int ones = digitAt(e); ones > 0) {
                value += ones;
                ++e;
            }
        }
        if (e == p || value < 0) return std::nullopt;
        return std::pair{e, value};
    }
    // A count of days or weeks: "3", "three", "drei", "三".
    At<int> count(std::size_t p) const {
        if (const auto n = digits(p, 3)) return n;
        if (const auto n = longest(p, v_.numbers)) return n;
        return hanNumber(p);
    }

    // ----- Days -----

    At<Day> day(std::size_t p, bool bareShort) const {
        if (const auto r = longest(p, v_.relativeDays)) return std::pair{r->first, c_.shifted(r->second)};
        if (const auto lead = longest(p, v_.inLeads)) {
            if (const auto n = count(spaces(*lead)); n && space(*lead)) {
                if (const auto unit = longest(spaces(n->first), v_.units); unit && space(n->first))
                    return std::pair{unit->first, c_.shifted(n->second * unit->second)};
            }
        }
        if (const auto n = count(p)) {
            if (const auto unit = longest(spaces(n->first), v_.unitTails))
                return std::pair{unit->first, c_.shifted(n->second * unit->second)};
        }
        if (const auto w = weekday(p, bareShort)) return w;
        if (const auto d = date(p)) return d;
        if (const auto lead = longest(p, v_.onLeads); lead && space(*lead)) return date(spaces(*lead));
        return std::nullopt;
    }

    At<Day> weekday(std::size_t p, bool bareShort) const {
        std::size_t at = p;
        bool lead = false;
        bool next = false;  // that day of next week
        if (const auto on = longest(at, v_.onLeads)) {
            at = spaces(*on);
            lead = true;
        }
        if (const auto t = longest(at, v_.thisLeads)) {
            at = spaces(*t);
            lead = true;
        } else if (const auto n = longest(at, v_.nextLeads)) {
            at = spaces(*n);
            next = true;
            lead = true;
        }
        At<int> name = longest(at, v_.weekdays);
        // Abbreviations after a lead ("on Mon", "el mar"), or with their full stop before a time ("Fr.
        // 10:00"): "Sam" and "Dom" alone are names.
        if (const auto s = longest(at, v_.weekdayShort); s && (!name || s->first > name->first)) {
            const bool stop = is(s->first, U'.');
            if (lead || isHan(t_[at]) || (bareShort && stop))
                name = std::pair{stop ? s->first + 1 : s->first, s->second};
        }
        if (!name || pastLeadBefore(p)) return std::nullopt;
        std::size_t end = name->first;
        if (const auto tail = longest(spaces(end), v_.nextTails); tail && !next) {
            end = *tail;
            next = true;
        }
        if (longest(spaces(end), v_.pastTails)) return std::nullopt;
        const int wanted = name->second, today = c_.today.weekday;
        int ahead = (wanted - today + 7) % 7;  // today counts as this one
        if (next) {
            // The day of the week after this one, weeks beginning on the calendar's first weekday: said on
            // Tuesday, "next Monday" is six days ahead with Monday first; it matches the due picker's "Next
            // week" there.
            const int first = c_.calendar.firstWeekday();
            const int weekStart = (today - first + 7) % 7;  // days since this week began
            ahead = 7 - weekStart + (wanted - first + 7) % 7;
        }
        return std::pair{end, c_.shifted(ahead)};
    }

    // Without a year: this year's day, or next year's once it has passed.
    At<Day> resolved(std::size_t end, std::optional<int> year, int month, int day) const {
        int y = year.value_or(c_.today.year);
        if (!year && (month < c_.today.month || (month == c_.today.month && day < c_.today.day))) ++y;
        if (!exists(y, month, day)) return std::nullopt;
        return std::pair{end, Day{y, month, day}};
    }

    At<Day> date(std::size_t p) const {
        if (const auto d = monthFirst(p)) return d;
        if (const auto d = dayFirst(p)) return d;
        if (const auto d = hanDate(p)) return d;
        return numeric(p);
    }

    // A day of the month with its ordinal glued on: "7th", "1er", "5.".
    At<int> dayNumber(std::size_t p) const {
        const auto n = digits(p, 2);
        if (!n || n->second < 1 || n->second > 31) return std::nullopt;
        std::size_t end = n->first;
        if (const auto tail = longest(end, v_.ordinalTails)) {
            end = *tail;
        } else if (has(end) && isLetter(t_[end])) {
            return std::nullopt;
        }
        return std::pair{end, n->second};
    }

    At<int> month(std::size_t p) const {
        auto m = longest(p, v_.months);
        if (m && is(m->first, U'.')) ++m->first;  // "févr."
        return m;
    }

    // An optional year after a named month: " 2027", ", 2027", " de 2027".
    std::pair<std::size_t, std::optional<int>> year(std::size_t e) const {
        std::size_t at = spaces(e);
        if (at == e && !is(e, U',')) return {e, std::nullopt};
        if (is(at, U','))
            at = spaces(at + 1);
        else if (const auto of = longest(at, v_.ofWords); of && space(*of))
            at = spaces(*of);
        if (const auto y = digits(at, 4); y && y->first - at == 4) return {y->first, y->second};
        return {e, std::nullopt};
    }

    At<Day> monthFirst(std::size_t p) const {  // "March 7", "Mar 7th, 2027"
        const auto m = month(p);
        if (!m || !space(m->first)) return std::nullopt;
        const auto d = dayNumber(spaces(m->first));
        if (!d) return std::nullopt;
        const auto [end, y] = year(d->first);
        return resolved(end, y, m->second, d->second);
    }

    At<Day> dayFirst(std::size_t p) const {  // "7 March", "24th of December", "5. März 2027", "5 de marzo"
        const auto d = dayNumber(p);
        if (!d) return std::nullopt;
        std::size_t at = spaces(d->first);
        if (const auto of = longest(at, v_.ofWords); of && space(*of)) at = spaces(*of);
        const auto m = month(at);
        if (!m) return std::nullopt;
        const auto [end, y] = year(m->first);
        return resolved(end, y, m->second, d->second);
    }

    At<Day> hanDate(std::size_t p) const {  // "3月5日", "2027年3月5号"
        if (v_.monthTails.empty()) return std::nullopt;
        std::optional<int> y;
        std::size_t at = p;
        if (const auto n = digits(at, 4); n && n->first - at == 4) {
            const auto tail = longest(n->first, v_.yearTails);
            if (!tail) return std::nullopt;
            y = n->second;
            at = *tail;
        }
        const auto m = digits(at, 2);
        const auto mTail = m ? longest(m->first, v_.monthTails) : std::nullopt;
        if (!mTail) return std::nullopt;
        const auto d = digits(*mTail, 2);
        const auto dTail = d ? longest(d->first, v_.dayTails) : std::nullopt;
        if (!dTail) return std::nullopt;
        return resolved(*dTail, y, m->second, d->second);
    }

    // "2026-03-07", or "3/7", "3/7/27", "07.03.2027", "7.3." in the locale's order; the parts written
    // together.
    At<Day> numeric(std::size_t p) const {
        std::vector<std::pair<std::size_t, std::size_t>> parts;  // start, end of each number
        std::size_t at = p;
        char32_t separator = 0;
        while (parts.size() < 3) {
            const auto n = digits(at, 4);
            if (!n) return std::nullopt;
            parts.emplace_back(at, n->first);
            at = n->first;
            if (!has(at) || (separator && t_[at] != separator) ||
                (t_[at] != U'/' && t_[at] != U'.' && t_[at] != U'-') || !has(at + 1) || !isDigit(t_[at + 1]))
                break;
            separator = t_[at];
            ++at;
        }
        if (parts.size() < 2) return std::nullopt;
        auto value = [&](std::size_t k) {
            int v = 0;
            for (std::size_t i = parts[k].first; i < parts[k].second; ++i)
                v = v * 10 + static_cast<int>(t_[i] - U'0');
            return v;
        };
        auto width = [&](std::size_t k) { return parts[k].second - parts[k].first; };
        std::size_t end = parts.back().second;
        if (separator == U'-') {
            if (parts.size() != 3 || width(0) != 4 || width(1) > 2 || width(2) > 2) return std::nullopt;
            return resolved(end, value(0), value(1), value(2));
        }
        if (separator == U'.' && parts.size() == 2) {
            // "3.5" is a number; "7.3." is a day and month where the day comes first.
            if (!is(end, U'.') || order()[0] == 'm') return std::nullopt;
            ++end;
        }
        std::optional<int> y, m, d;
        std::size_t k = 0;
        for (const char field : order()) {
            if (field == 'y' && parts.size() == 2) continue;  // "3/7": month and day alone
            if (k >= parts.size()) break;
            const std::size_t w = width(k);
            const int v = value(k++);
            if (field == 'y') {
                if (w != 2 && w != 4) return std::nullopt;
                y = w == 2 ? 2000 + v : v;
            } else {
                if (w > 2) return std::nullopt;
                (field == 'm' ? m : d) = v;
            }
        }
        if (!m || !d) return std::nullopt;
        return resolved(end, y, *m, *d);
    }
    const std::array<char, 3>& order() const { return v_.order; }

    // ----- Times -----

    At<Time> time(std::size_t p) const {
        if (const auto lead = longest(p, v_.atLeads); lead && space(*lead)) {
            if (const auto tm = timeBody(spaces(*lead))) return tm;
        }
        return timeBody(p);
    }

    static std::optional<Time> withPeriod(int hour, int minute, int period) {
        if (period != Period::am && hour > 12 && hour < 24) return Time{hour, minute};  // "下午15:30"
        if (hour < 1 || hour > 12) return std::nullopt;
        if (period == Period::pm && hour != 12) hour += 12;
        if (period == Period::am && hour == 12) hour = 0;
        if (period == Period::midday && hour <= 5) hour += 12;  // 中午1点
        return Time{hour, minute};
    }

    At<Time> timeBody(std::size_t p) const {
        if (const auto period = longest(p, v_.periodsBefore)) {  // "下午3点半"
            if (const auto c = clock(spaces(period->first)); c && c->marked) {
                if (const auto tm = withPeriod(c->hour, c->minute, period->second))
                    return std::pair{c->end, *tm};
            }
        }
        if (const auto named = longest(p, v_.namedTimes))
            return std::pair{named->first, Time{named->second / 60, named->second % 60}};
        const auto c = clock(p);
        if (!c) return std::nullopt;
        // "3pm", "3 de la tarde"; "15:30 am Freitag" is no morning.
        if (const auto period = longest(spaces(c->end), v_.periodsAfter)) {
            if (const auto tm = withPeriod(c->hour, c->minute, period->second))
                return std::pair{period->first, *tm};
        }
        if (!c->marked || c->hour > 23) return std::nullopt;  // a bare number is no time
        return std::pair{c->end, Time{c->hour, c->minute}};
    }

    struct Clock {
        std::size_t end;
        int hour, minute;
        bool marked;  // written as a time: "15:30", "15h", "15 Uhr", "3点"
    };
    // An hour with its minutes: "15:30", "15.30 Uhr", "15h30", "15 h", "15 Uhr 30", "3点半", "三点二十分".
    std::optional<Clock> clock(std::size_t p) const {
        auto hour = digits(p, 2);
        if (!hour) hour = hanNumber(p);
        if (!hour || hour->second > 24) return std::nullopt;
        const std::size_t q = hour->first;
        Clock c{q, hour->second, 0, false};
        auto tailAfter = [&](std::size_t at) -> std::optional<std::size_t> {
            if (const auto t = longest(at, v_.hourTails)) return t;
            if (space(at)) return longest(spaces(at), v_.hourTails);
            return std::nullopt;
        };
        for (const char32_t mark : {U':', U'.'}) {
            if (!is(q, mark)) continue;
            const auto m = digits(q + 1, 2);
            if (!m || m->first - (q + 1) != 2) return std::nullopt;
            c.minute = m->second;
            c.end = m->first;
            c.marked = true;
            const auto tail = tailAfter(c.end);
            if (mark == U'.' && !tail) return std::nullopt;  // "15.30 Uhr", never "15.30" alone
            if (tail) c.end = *tail;
            return c.minute > 59 ? std::nullopt : std::optional<Clock>(c);
        }
        const auto tail = tailAfter(q);
        if (!tail) return c;
        c.end = *tail;
        c.marked = true;
        if (const auto words = longest(c.end, v_.minuteWords)) {  // "3点半"
            c.end = words->first;
            c.minute = words->second;
            return c;
        }
        const std::size_t at = spaces(c.end);
        auto minutes = digits(at, 2);
        if (!minutes && at == c.end) minutes = hanNumber(at);
        if (minutes && minutes->second <= 59) {
            const auto minuteTail = longest(minutes->first, v_.minuteTails);
            const bool twoDigits = minutes->first - at == 2;
            if (minuteTail || (twoDigits && endsAt(minutes->first))) {  // "15h30", "15 Uhr 30", "3点20分"
                c.minute = minutes->second;
                c.end = minuteTail ? *minuteTail : minutes->first;
            }
        }
        return c;
    }

    const Text& t_;
    const Vocabulary& v_;
    const Context& c_;
};

}  // namespace
}  // namespace DateInTitleReading

std::optional<DateInTitle::Found> DateInTitle::find(std::string_view title, const feature::Calendar& calendar,
                                                    const feature::Locale& locale, feature::Date now) {
    using namespace DateInTitleReading;
    const DateInTitleWords::Folded folded = DateInTitleWords::fold(title);
    if (folded.text.empty()) return std::nullopt;
    const feature::Date today0 = calendar.startOfDay(now);
    const Context context{calendar, today0, calendar.components(today0)};
    const Reader reader(folded.text, DateInTitleWords::vocabulary(locale.identifier), context);
    for (std::size_t i = 0; i < folded.text.size(); ++i) {
        const auto match = reader.phrase(i);
        if (!match) continue;
        Found found;
        const std::size_t from = folded.from[match->start], to = folded.to[match->end - 1];
        found.phrase.assign(title.substr(from, to - from));
        found.date = DateComponents::ymd(match->day.year, match->day.month, match->day.day);
        if (match->time) found.time = DateComponents::hm(match->time->hour, match->time->minute);
        return found;
    }
    return std::nullopt;
}

std::string DateInTitle::removingPhrase(const std::optional<std::string>& phrase, std::string_view title) {
    std::string text = Reminders::canonicalText(title);
    if (phrase && !phrase->empty()) {
        const std::string wanted = Reminders::canonicalText(*phrase);
        if (const std::size_t at = text.rfind(wanted); at != std::string::npos) text.erase(at, wanted.size());
    }
    const QString q = QString::fromStdString(text);
    QString joined;
    joined.reserve(q.size());
    bool pendingSpace = false;
    for (const QChar c : q) {
        if (c.isSpace()) {
            pendingSpace = !joined.isEmpty();
            continue;
        }
        if (pendingSpace) joined += QLatin1Char(' ');
        pendingSpace = false;
        joined += c;
    }
    return joined.toStdString();
}

std::string describe(const DateInTitle::Found& found) {
    return "\"" + found.phrase + "\" " + describe(found.date) +
           (found.time ? " " + describe(*found.time) : "");
}
