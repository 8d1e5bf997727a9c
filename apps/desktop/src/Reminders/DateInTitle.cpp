#include "Reminders/DateInTitle.hpp"

#include "Reminders/Reminder.hpp"

#include <QString>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace {

// ----- Tokens: runs of letters, runs of digits, single marks; spaces separate -----

struct Token {
    enum class Kind { word, number, mark };
    Kind kind;
    std::size_t start, end;  // bytes of the title
    std::string lower;       // ASCII letters lower-cased; other bytes kept
    int value = -1;          // a number of at most 9 digits
};

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::vector<Token> tokens(std::string_view text) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isSpace(c)) {
            ++i;
            continue;
        }
        Token t{Token::Kind::mark, i, i + 1, std::string(1, text[i])};
        if (isLetter(c) || isDigit(c)) {
            const bool digits = isDigit(c);
            std::size_t j = i;
            while (j < text.size() && (digits ? isDigit(static_cast<unsigned char>(text[j]))
                                              : isLetter(static_cast<unsigned char>(text[j])))) {
                ++j;
            }
            t.kind = digits ? Token::Kind::number : Token::Kind::word;
            t.end = j;
            t.lower.assign(text.substr(i, j - i));
            for (char& ch : t.lower) {
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            }
            if (digits && t.lower.size() <= 9) t.value = std::stoi(t.lower);
        }
        i = t.end;
        out.push_back(std::move(t));
    }
    return out;
}

// ----- What a phrase names -----

struct Day {
    int year, month, day;
};
struct Time {
    int hour, minute;
};

// The calendar, the moment the phrase is read at, and today's fields.
struct Context {
    const feature::Calendar& calendar;
    feature::Date today0;
    feature::DateComponents today;
    char order[3];  // 'y', 'm', 'd' in the locale's numeric order

    Day shifted(int days) const {
        const feature::DateComponents c = calendar.components(calendar.addingDays(days, today0));
        return {c.year, c.month, c.day};
    }
};

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
bool exists(int year, int month, int day) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    return day <= (month == 2 && isLeap(year) ? 29 : days[month - 1]);
}

// The order of year, month and day in the locale's short numeric date ("M/d/yy" → m, d, y).
std::array<char, 3> numericOrder(const std::string& locale) {
    static std::mutex mutex;
    static std::map<std::string, std::array<char, 3>> known;
    std::lock_guard lock(mutex);
    if (auto it = known.find(locale); it != known.end()) return it->second;
    std::array<char, 3> order{'m', 'd', 'y'};
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icu::Locale(locale.c_str())));
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        const int y = pattern.indexOf(u'y'), m = pattern.indexOf(u'M'), d = pattern.indexOf(u'd');
        if (y >= 0 && m >= 0 && d >= 0) {
            std::array<std::pair<int, char>, 3> at{{{y, 'y'}, {m, 'm'}, {d, 'd'}}};
            std::sort(at.begin(), at.end());
            order = {at[0].second, at[1].second, at[2].second};
        }
    }
    known.emplace(locale, order);
    return order;
}

const std::map<std::string_view, int>& monthNames() {
    static const std::map<std::string_view, int> names{
        {"january", 1},  {"jan", 1},    {"february", 2},  {"feb", 2},       {"march", 3},     {"mar", 3},
        {"april", 4},    {"apr", 4},    {"may", 5},       {"june", 6},      {"jun", 6},       {"july", 7},
        {"jul", 7},      {"august", 8}, {"aug", 8},       {"september", 9}, {"sept", 9},      {"sep", 9},
        {"october", 10}, {"oct", 10},   {"november", 11}, {"nov", 11},      {"december", 12}, {"dec", 12}};
    return names;
}

// 1 = Sunday … 7 = Saturday; abbreviations only after "on", "this" or "next" ("enjoy the sun").
std::optional<int> weekday(std::string_view word, bool abbreviationsToo) {
    static constexpr std::array<std::string_view, 7> full{"sunday",   "monday", "tuesday", "wednesday",
                                                          "thursday", "friday", "saturday"};
    static const std::map<std::string_view, int> shortNames{{"sun", 1}, {"mon", 2}, {"tue", 3},  {"tues", 3},
                                                            {"wed", 4}, {"thu", 5}, {"thur", 5}, {"thurs", 5},
                                                            {"fri", 6}, {"sat", 7}};
    for (int i = 0; i < 7; ++i) {
        if (word == full[static_cast<std::size_t>(i)]) return i + 1;
    }
    if (abbreviationsToo) {
        if (auto it = shortNames.find(word); it != shortNames.end()) return it->second;
    }
    return std::nullopt;
}

std::optional<int> count(const Token& t) {
    if (t.kind == Token::Kind::number)
        return t.value >= 0 && t.value <= 999 ? std::optional<int>(t.value) : std::nullopt;
    static const std::map<std::string_view, int> words{{"a", 1},     {"an", 1},    {"one", 1},  {"two", 2},
                                                       {"three", 3}, {"four", 4},  {"five", 5}, {"six", 6},
                                                       {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}};
    if (auto it = words.find(t.lower); it != words.end()) return it->second;
    return std::nullopt;
}

class Reader {
  public:
    Reader(const std::vector<Token>& tokens, const Context& context) : t_(tokens), c_(context) {}

    // A whole phrase starting at token i: a day with an optional time after it, or a time with an optional
    // day after it; its end (one past its last token) and what it names.
    std::optional<std::tuple<std::size_t, Day, std::optional<Time>>> phrase(std::size_t i) const {
        if (i > 0 && adjacent(i - 1) && t_[i - 1].kind != Token::Kind::mark) return std::nullopt;
        if (auto d = day(i)) {
            auto [end, value] = *d;
            std::optional<Time> at;
            if (auto tm = time(end)) {
                end = tm->first;
                at = tm->second;
            }
            if (boundaryAt(end)) return std::tuple{end, value, at};
        }
        if (auto tm = time(i)) {
            auto [end, at] = *tm;
            Day value = c_.shifted(0);
            if (auto d = day(end)) {
                end = d->first;
                value = d->second;
            }
            if (boundaryAt(end)) return std::tuple{end, value, std::optional<Time>(at)};
        }
        return std::nullopt;
    }

  private:
    using DayAt = std::optional<std::pair<std::size_t, Day>>;
    using TimeAt = std::optional<std::pair<std::size_t, Time>>;

    bool has(std::size_t i) const { return i < t_.size(); }
    bool word(std::size_t i, std::string_view w) const {
        return has(i) && t_[i].kind == Token::Kind::word && t_[i].lower == w;
    }
    bool mark(std::size_t i, char m) const {
        return has(i) && t_[i].kind == Token::Kind::mark && t_[i].lower[0] == m;
    }
    bool number(std::size_t i) const { return has(i) && t_[i].kind == Token::Kind::number; }
    // Token i ends where token i + 1 starts.
    bool adjacent(std::size_t i) const { return has(i + 1) && t_[i].end == t_[i + 1].start; }
    // Nothing glued on after the phrase: no letters or digits, no ":30" or "/27" either.
    bool boundaryAt(std::size_t end) const {
        if (end == 0 || !has(end) || !adjacent(end - 1)) return true;
        if (t_[end].kind != Token::Kind::mark) return false;
        const char m = t_[end].lower[0];
        return !((m == ':' || m == '/' || m == '-' || m == '.') && adjacent(end) && number(end + 1));
    }

    DayAt day(std::size_t i) const {
        if (word(i, "today") || word(i, "tonight")) return std::pair{i + 1, c_.shifted(0)};
        if (word(i, "tomorrow")) return std::pair{i + 1, c_.shifted(1)};
        if (auto w = weekdayPhrase(i)) return w;
        if (word(i, "in") && has(i + 2)) {
            if (auto n = count(t_[i + 1])) {
                const std::string& unit = t_[i + 2].lower;
                if (unit == "day" || unit == "days") return std::pair{i + 3, c_.shifted(*n)};
                if (unit == "week" || unit == "weeks") return std::pair{i + 3, c_.shifted(*n * 7)};
            }
        }
        const std::size_t from = word(i, "on") ? i + 1 : i;
        if (auto d = monthFirst(from)) return d;
        if (auto d = dayFirst(from)) return d;
        if (auto d = numeric(from)) return d;
        return std::nullopt;
    }

    DayAt weekdayPhrase(std::size_t i) const {
        const bool next = word(i, "next");
        const bool lead = next || word(i, "this") || word(i, "on");
        const std::size_t at = lead ? i + 1 : i;
        if (!has(at) || t_[at].kind != Token::Kind::word) return std::nullopt;
        const auto wanted = weekday(t_[at].lower, lead);
        if (!wanted) return std::nullopt;
        int ahead = (*wanted - c_.today.weekday + 7) % 7;  // today counts as this one
        if (next) ahead += 7;
        return std::pair{at + 1, c_.shifted(ahead)};
    }

    // A day of the month, with an ordinal ending glued on ("7th").
    std::optional<std::pair<std::size_t, int>> dayNumber(std::size_t i) const {
        if (!number(i) || t_[i].lower.size() > 2 || t_[i].value < 1 || t_[i].value > 31) return std::nullopt;
        std::size_t end = i + 1;
        if (adjacent(i) && has(end) && t_[end].kind == Token::Kind::word) {
            const std::string& s = t_[end].lower;
            if (s != "st" && s != "nd" && s != "rd" && s != "th") return std::nullopt;
            ++end;
        }
        return std::pair{end, t_[i].value};
    }

    std::optional<int> month(std::size_t i) const {
        if (!has(i) || t_[i].kind != Token::Kind::word) return std::nullopt;
        const auto& names = monthNames();
        if (auto it = names.find(t_[i].lower); it != names.end()) return it->second;
        return std::nullopt;
    }

    // An optional year after a month-name date: ", 2027" or " 2027".
    std::pair<std::size_t, std::optional<int>> year(std::size_t i) const {
        const std::size_t at = mark(i, ',') ? i + 1 : i;
        if (number(at) && t_[at].lower.size() == 4) return {at + 1, t_[at].value};
        return {i, std::nullopt};
    }

    // Without a year: this year's day, or next year's once it has passed.
    DayAt resolved(std::size_t end, std::optional<int> year, int month, int day) const {
        int y = year.value_or(c_.today.year);
        if (!year && (month < c_.today.month || (month == c_.today.month && day < c_.today.day))) ++y;
        if (!exists(y, month, day)) return std::nullopt;
        return std::pair{end, Day{y, month, day}};
    }

    DayAt monthFirst(std::size_t i) const {  // "March 7", "Mar 7th, 2027"
        const auto m = month(i);
        if (!m) return std::nullopt;
        const auto d = dayNumber(i + 1);
        if (!d) return std::nullopt;
        const auto [end, y] = year(d->first);
        return resolved(end, y, *m, d->second);
    }

    DayAt dayFirst(std::size_t i) const {  // "7 March", "7th of March 2027"
        const auto d = dayNumber(i);
        if (!d) return std::nullopt;
        std::size_t at = d->first;
        if (word(at, "of")) ++at;
        const auto m = month(at);
        if (!m) return std::nullopt;
        const auto [end, y] = year(at + 1);
        return resolved(end, y, *m, d->second);
    }

    // "2026-03-07", or "3/7", "3/7/27", "07.03.2027" in the locale's order; the pieces written together.
    DayAt numeric(std::size_t i) const {
        if (!number(i)) return std::nullopt;
        if (mark(i + 1, '-') && t_[i].lower.size() == 4 && number(i + 2) && mark(i + 3, '-') &&
            number(i + 4) && adjacent(i) && adjacent(i + 1) && adjacent(i + 2) && adjacent(i + 3) &&
            t_[i + 2].lower.size() <= 2 && t_[i + 4].lower.size() <= 2) {
            if (!exists(t_[i].value, t_[i + 2].value, t_[i + 4].value)) return std::nullopt;
            return std::pair{i + 5, Day{t_[i].value, t_[i + 2].value, t_[i + 4].value}};
        }
        for (char sep : {'/', '.'}) {
            if (!mark(i + 1, sep) || !adjacent(i) || !adjacent(i + 1) || !number(i + 2)) continue;
            const bool three = mark(i + 3, sep) && adjacent(i + 2) && adjacent(i + 3) && number(i + 4);
            if (!three && sep == '.') return std::nullopt;  // "3.5" is a number
            std::vector<std::size_t> parts{i, i + 2};
            if (three) parts.push_back(i + 4);
            return fromParts(parts, three ? i + 5 : i + 3);
        }
        return std::nullopt;
    }

    DayAt fromParts(const std::vector<std::size_t>& parts, std::size_t end) const {
        std::optional<int> y, m, d;
        std::size_t k = 0;
        for (char field : c_.order) {
            if (field == 'y' && parts.size() == 2) continue;  // "3/7": month and day alone
            if (k >= parts.size()) break;
            const Token& t = t_[parts[k++]];
            if (field == 'y') {
                if (t.lower.size() != 2 && t.lower.size() != 4) return std::nullopt;
                y = t.lower.size() == 2 ? 2000 + t.value : t.value;
            } else {
                if (t.lower.size() > 2) return std::nullopt;
                (field == 'm' ? m : d) = t.value;
            }
        }
        if (!m || !d) return std::nullopt;
        return resolved(end, y, *m, *d);
    }

    TimeAt time(std::size_t i) const {
        const std::size_t at = word(i, "at") ? i + 1 : i;
        if (word(at, "noon") || word(at, "midday")) return std::pair{at + 1, Time{12, 0}};
        if (word(at, "midnight")) return std::pair{at + 1, Time{0, 0}};
        if (!number(at) || t_[at].lower.size() > 2) return std::nullopt;
        int hour = t_[at].value, minute = 0;
        std::size_t end = at + 1;
        bool clock = false;
        if (mark(end, ':') && adjacent(at) && adjacent(end) && number(end + 1) &&
            t_[end + 1].lower.size() == 2) {
            minute = t_[end + 1].value;
            end += 2;
            clock = true;
        }
        if (has(end) && t_[end].kind == Token::Kind::word &&
            (t_[end].lower == "am" || t_[end].lower == "pm")) {
            if (hour < 1 || hour > 12 || minute > 59) return std::nullopt;
            if (t_[end].lower == "pm" && hour != 12) hour += 12;
            if (t_[end].lower == "am" && hour == 12) hour = 0;
            return std::pair{end + 1, Time{hour, minute}};
        }
        if (!clock || hour > 23 || minute > 59) return std::nullopt;
        return std::pair{end, Time{hour, minute}};
    }

    const std::vector<Token>& t_;
    const Context& c_;
};

}  // namespace

std::optional<DateInTitle::Found> DateInTitle::find(std::string_view title, const feature::Calendar& calendar,
                                                    feature::Date now) {
    const std::vector<Token> all = tokens(title);
    if (all.empty()) return std::nullopt;
    const auto order = numericOrder(calendar.locale());
    const feature::Date today0 = calendar.startOfDay(now);
    const Context context{calendar, today0, calendar.components(today0), {order[0], order[1], order[2]}};
    const Reader reader(all, context);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto match = reader.phrase(i);
        if (!match) continue;
        const auto& [end, day, time] = *match;
        Found found;
        found.phrase.assign(title.substr(all[i].start, all[end - 1].end - all[i].start));
        found.date = DateComponents::ymd(day.year, day.month, day.day);
        if (time) found.time = DateComponents::hm(time->hour, time->minute);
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
