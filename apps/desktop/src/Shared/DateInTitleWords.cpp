#include "Shared/DateInTitleWords.hpp"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

namespace DateInTitleWords {
namespace {

using Words = std::vector<std::string_view>;
using Pairs = std::vector<std::pair<std::string_view, int>>;

// Our own words of one language, written as people type them; folding makes "manana" match "mañana".
struct Table {
    std::string_view language;
    Pairs relativeDays{};
    Words unreadDays{};  // words of a day that are not read: past days, a weekday without its number
    Pairs weekdays{};    // besides ICU's names
    Words onLeads{}, thisLeads{};
    Words nextLeads{}, nextTails{}, pastLeads{}, pastTails{}, inLeads{};
    Pairs units{}, unitTails{}, numbers{};
    Words ofWords{}, ordinalTails{}, atLeads{};
    Pairs namedTimes{};
    Words hourTails{};
    Pairs minuteWords{};
    Words minuteTails{};
    Pairs periodsBefore{}, periodsAfter{};
    Words yearTails{}, monthTails{}, dayTails{};
};

const std::vector<Table>& tables() {
    static const std::vector<Table> all{
        Table{.language = "en",
              .relativeDays = {{"today", 0},
                               {"tonight", 0},
                               {"tomorrow", 1},
                               {"day after tomorrow", 2},
                               {"the day after tomorrow", 2}},
              .unreadDays = {"yesterday"},
              .weekdays = {{"tues", 3}, {"thur", 5}, {"thurs", 5}},
              .onLeads = {"on"},
              .thisLeads = {"this"},
              .nextLeads = {"next"},
              .pastLeads = {"last"},
              .inLeads = {"in"},
              .units = {{"day", 1}, {"days", 1}, {"week", 7}, {"weeks", 7}},
              .numbers = {{"a", 1},
                          {"an", 1},
                          {"one", 1},
                          {"two", 2},
                          {"three", 3},
                          {"four", 4},
                          {"five", 5},
                          {"six", 6},
                          {"seven", 7},
                          {"eight", 8},
                          {"nine", 9},
                          {"ten", 10}},
              .ofWords = {"of"},
              .ordinalTails = {"st", "nd", "rd", "th"},
              .atLeads = {"at"},
              .namedTimes = {{"noon", 720}, {"midday", 720}, {"midnight", 0}},
              .hourTails = {"o'clock", "oclock"},
              .periodsAfter = {{"am", am}, {"a.m.", am}, {"a.m", am}, {"pm", pm}, {"p.m.", pm}, {"p.m", pm}}},
        Table{.language = "de",
              .relativeDays = {{"heute", 0}, {"morgen", 1}, {"übermorgen", 2}, {"uebermorgen", 2}},
              .unreadDays = {"gestern", "vorgestern"},
              .onLeads = {"am"},
              .thisLeads = {"diesen", "dieser", "diesem", "kommenden", "kommender", "kommendem"},
              .nextLeads = {"nächsten", "nächster", "nächstem", "naechsten"},
              .pastLeads = {"letzten", "letzter", "letztem", "vergangenen"},
              .inLeads = {"in"},
              .units = {{"tag", 1}, {"tagen", 1}, {"tage", 1}, {"woche", 7}, {"wochen", 7}},
              .numbers = {{"ein", 1},
                          {"eine", 1},
                          {"einem", 1},
                          {"einer", 1},
                          {"zwei", 2},
                          {"drei", 3},
                          {"vier", 4},
                          {"fünf", 5},
                          {"sechs", 6},
                          {"sieben", 7},
                          {"acht", 8},
                          {"neun", 9},
                          {"zehn", 10}},
              .ordinalTails = {"."},
              .atLeads = {"um", "gegen"},
              .namedTimes = {{"mittag", 720}, {"mittags", 720}, {"mitternacht", 0}},
              .hourTails = {"uhr"},
              .periodsAfter =
                  {{"morgens", am}, {"vormittags", am}, {"früh", am}, {"nachmittags", pm}, {"abends", pm}}},
        Table{.language = "es",
              .relativeDays = {{"hoy", 0}, {"mañana", 1}, {"pasado mañana", 2}},
              .unreadDays = {"ayer", "anteayer", "antier"},
              .onLeads = {"el"},
              .thisLeads = {"este", "esta"},
              .nextLeads = {"próximo", "próxima"},
              .nextTails = {"que viene", "próximo"},
              .pastLeads = {"pasado"},
              .pastTails = {"pasado"},
              .inLeads = {"en", "dentro de"},
              .units = {{"día", 1}, {"días", 1}, {"semana", 7}, {"semanas", 7}},
              .numbers = {{"un", 1},
                          {"una", 1},
                          {"uno", 1},
                          {"dos", 2},
                          {"tres", 3},
                          {"cuatro", 4},
                          {"cinco", 5},
                          {"seis", 6},
                          {"siete", 7},
                          {"ocho", 8},
                          {"nueve", 9},
                          {"diez", 10}},
              .ofWords = {"de"},
              .atLeads = {"a las", "a la", "a", "al"},
              .namedTimes = {{"mediodía", 720}, {"medianoche", 0}},
              .hourTails = {"h", "hs"},
              .periodsAfter =
                  {{"de la mañana", am}, {"de la madrugada", am}, {"de la tarde", pm}, {"de la noche", pm}}},
        Table{.language = "fr",
              .relativeDays = {{"aujourd'hui", 0},
                               {"aujourdhui", 0},
                               {"ce soir", 0},
                               {"demain", 1},
                               {"après-demain", 2},
                               {"après demain", 2}},
              .unreadDays = {"hier", "avant-hier"},
              .onLeads = {"le"},
              .thisLeads = {"ce"},
              .nextTails = {"prochain"},
              .pastTails = {"dernier"},
              .inLeads = {"dans"},
              .units = {{"jour", 1}, {"jours", 1}, {"semaine", 7}, {"semaines", 7}},
              .numbers = {{"un", 1},
                          {"une", 1},
                          {"deux", 2},
                          {"trois", 3},
                          {"quatre", 4},
                          {"cinq", 5},
                          {"six", 6},
                          {"sept", 7},
                          {"huit", 8},
                          {"neuf", 9},
                          {"dix", 10}},
              .ordinalTails = {"er"},
              .atLeads = {"à", "vers"},
              .namedTimes = {{"midi", 720}, {"minuit", 0}},
              .hourTails = {"h"},
              .periodsAfter =
                  {{"du matin", am}, {"de l'après-midi", pm}, {"de l'apres midi", pm}, {"du soir", pm}}},
        Table{.language = "pt",
              .relativeDays = {{"hoje", 0}, {"amanhã", 1}, {"depois de amanhã", 2}},
              .unreadDays = {"ontem", "anteontem"},
              .weekdays = {{"segunda", 2}, {"terça", 3}, {"quarta", 4}, {"quinta", 5}, {"sexta", 6}},
              .onLeads = {"na", "no", "em", "dia", "no dia"},
              .thisLeads = {"esta", "este", "nesta", "neste"},
              .nextLeads = {"próxima", "próximo", "na próxima", "no próximo"},
              .nextTails = {"que vem"},
              .pastLeads = {"passada", "passado"},
              .pastTails = {"passada", "passado"},
              .inLeads = {"em", "daqui a", "dentro de"},
              .units = {{"dia", 1}, {"dias", 1}, {"semana", 7}, {"semanas", 7}},
              .numbers = {{"um", 1},
                          {"uma", 1},
                          {"dois", 2},
                          {"duas", 2},
                          {"três", 3},
                          {"quatro", 4},
                          {"cinco", 5},
                          {"seis", 6},
                          {"sete", 7},
                          {"oito", 8},
                          {"nove", 9},
                          {"dez", 10}},
              .ofWords = {"de"},
              .atLeads = {"às", "à", "ao"},
              .namedTimes = {{"meio-dia", 720}, {"meio dia", 720}, {"meia-noite", 0}, {"meia noite", 0}},
              .hourTails = {"h"},
              .periodsAfter = {{"da manhã", am}, {"da madrugada", am}, {"da tarde", pm}, {"da noite", pm}}},
        Table{.language = "zh",
              .relativeDays = {{"今天", 0},
                               {"今日", 0},
                               {"今晚", 0},
                               {"明天", 1},
                               {"明日", 1},
                               {"明晚", 1},
                               {"后天", 2},
                               {"大后天", 3}},
              .unreadDays = {"昨天", "昨日", "昨晚", "前天", "周", "星期", "礼拜"},
              .weekdays = {{"周日", 1},
                           {"周一", 2},
                           {"周二", 3},
                           {"周三", 4},
                           {"周四", 5},
                           {"周五", 6},
                           {"周六", 7},
                           {"星期天", 1},
                           {"周天", 1},
                           {"礼拜天", 1},
                           {"礼拜日", 1},
                           {"礼拜一", 2},
                           {"礼拜二", 3},
                           {"礼拜三", 4},
                           {"礼拜四", 5},
                           {"礼拜五", 6},
                           {"礼拜六", 7}},
              .thisLeads = {"这", "这个", "本"},
              .nextLeads = {"下", "下个"},
              .pastLeads = {"上", "上个"},
              .unitTails = {{"天后", 1},
                            {"天之后", 1},
                            {"天以后", 1},
                            {"日后", 1},
                            {"周后", 7},
                            {"周之后", 7},
                            {"周以后", 7},
                            {"星期后", 7},
                            {"个星期后", 7},
                            {"个礼拜后", 7}},
              .namedTimes = {{"中午", 720}, {"正午", 720}, {"午夜", 0}, {"半夜", 0}},
              .hourTails = {"点", "點", "时"},
              .minuteWords = {{"半", 30}, {"一刻", 15}, {"三刻", 45}},
              .minuteTails = {"分"},
              .periodsBefore = {{"早上", am},
                                {"早晨", am},
                                {"凌晨", am},
                                {"清晨", am},
                                {"中午", midday},
                                {"下午", pm},
                                {"傍晚", pm},
                                {"晚上", pm}},
              .yearTails = {"年"},
              .monthTails = {"月"},
              .dayTails = {"日", "号", "號"}},
    };
    return all;
}

const Table* tableOf(std::string_view language) {
    for (const Table& t : tables())
        if (t.language == language) return &t;
    return nullptr;
}

void append(Text& out, UChar32 c) {
    if (c == 0x2019 || c == 0x02BC || c == 0x2018) c = '\'';  // typographic apostrophes
    if (u_isUWhiteSpace(c)) c = ' ';
    out.push_back(static_cast<char32_t>(c));
}

Text folded(std::string_view word) {
    return fold(word).text;
}

Text folded(const icu::UnicodeString& word) {
    std::string utf8;
    word.toUTF8String(utf8);
    return folded(utf8);
}

void add(std::vector<Text>& to, const Words& words) {
    for (std::string_view w : words) to.push_back(folded(w));
}

void add(std::vector<Valued>& to, const Pairs& pairs) {
    for (const auto& [w, v] : pairs) to.push_back({folded(w), v});
}

// An abbreviation without its full stop ("févr." → "fevr"); the reader takes the stop after it.
Text withoutStop(Text word) {
    while (!word.empty() && word.back() == U'.') word.pop_back();
    return word;
}

bool hasDigit(const Text& word) {
    return std::any_of(word.begin(), word.end(),
                       [](char32_t c) { return u_isdigit(static_cast<UChar32>(c)); });
}

// The full weekday and month names of the language: the words that name a day in it.
void addFullNamesFromIcu(std::vector<Text>& to, std::string_view language) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(std::string(language).c_str()), status);
    if (U_FAILURE(status)) return;
    for (const auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
        int32_t count = 0;
        const icu::UnicodeString* days = symbols.getWeekdays(count, context, icu::DateFormatSymbols::WIDE);
        for (int32_t i = 1; i < count; ++i) to.push_back(folded(days[i]));  // [1] is Sunday
        const icu::UnicodeString* months = symbols.getMonths(count, context, icu::DateFormatSymbols::WIDE);
        for (int32_t i = 0; i < count; ++i) to.push_back(folded(months[i]));
    }
}

// Weekday and month names, full and abbreviated, and the 12-hour markers on the side of the hour where the
// locale writes them.
void addNamesFromIcu(Vocabulary& v, std::string_view language) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(std::string(language).c_str());
    const icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return;
    for (const auto context : {icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::STANDALONE}) {
        int32_t count = 0;
        const icu::UnicodeString* wide = symbols.getWeekdays(count, context, icu::DateFormatSymbols::WIDE);
        for (int32_t i = 1; i < count && i <= 7; ++i) v.weekdays.push_back({folded(wide[i]), i});
        const icu::UnicodeString* abbreviated =
            symbols.getWeekdays(count, context, icu::DateFormatSymbols::ABBREVIATED);
        for (int32_t i = 1; i < count && i <= 7; ++i) {
            Text word = withoutStop(folded(abbreviated[i]));
            if (word.size() >= 2) v.weekdayShort.push_back({std::move(word), i});
        }
        for (const auto width : {icu::DateFormatSymbols::WIDE, icu::DateFormatSymbols::ABBREVIATED}) {
            const icu::UnicodeString* months = symbols.getMonths(count, context, width);
            for (int32_t i = 0; i < count && i < 12; ++i) {
                Text word = withoutStop(folded(months[i]));
                if (word.size() >= 3 && !hasDigit(word)) v.months.push_back({std::move(word), i + 1});
            }
        }
    }
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) return;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"hm"), status);
    const bool before =
        U_SUCCESS(status) && pattern.indexOf(u'a') >= 0 && pattern.indexOf(u'a') < pattern.indexOf(u'h');
    int32_t count = 0;
    const icu::UnicodeString* markers = symbols.getAmPmStrings(count);
    for (int32_t i = 0; i < count && i < 2; ++i) {
        const Text word = folded(markers[i]);  // "p. m.", also typed "p.m." and "pm"
        Text spaceless, bare;
        for (char32_t c : word) {
            if (c != U' ') spaceless.push_back(c);
            if (c != U' ' && c != U'.') bare.push_back(c);
        }
        for (const Text& form : {word, spaceless, bare})
            if (!form.empty())
                (before ? v.periodsBefore : v.periodsAfter).push_back({form, i == 0 ? am : pm});
    }
}

void addTable(Vocabulary& v, const Table& t) {
    add(v.relativeDays, t.relativeDays);
    add(v.weekdays, t.weekdays);
    add(v.onLeads, t.onLeads);
    add(v.thisLeads, t.thisLeads);
    add(v.nextLeads, t.nextLeads);
    add(v.nextTails, t.nextTails);
    add(v.pastLeads, t.pastLeads);
    add(v.pastTails, t.pastTails);
    add(v.inLeads, t.inLeads);
    add(v.units, t.units);
    add(v.unitTails, t.unitTails);
    add(v.numbers, t.numbers);
    add(v.ofWords, t.ofWords);
    add(v.ordinalTails, t.ordinalTails);
    add(v.atLeads, t.atLeads);
    add(v.namedTimes, t.namedTimes);
    add(v.hourTails, t.hourTails);
    add(v.minuteWords, t.minuteWords);
    add(v.minuteTails, t.minuteTails);
    add(v.periodsBefore, t.periodsBefore);
    add(v.periodsAfter, t.periodsAfter);
    add(v.yearTails, t.yearTails);
    add(v.monthTails, t.monthTails);
    add(v.dayTails, t.dayTails);
}

void addLanguage(Vocabulary& v, std::string_view language) {
    if (const Table* t = tableOf(language)) addTable(v, *t);
    addNamesFromIcu(v, language);
}

// Each word once (ICU's format and standalone names mostly agree, and so do languages), none empty: the
// reader tries every word at every word of a title.
void tidy(std::vector<Text>& words) {
    std::erase_if(words, [](const Text& w) { return w.empty(); });
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
}
void tidy(std::vector<Valued>& words) {
    std::erase_if(words, [](const Valued& w) { return w.word.empty(); });
    auto key = [](const Valued& w) { return std::tie(w.word, w.value); };
    std::sort(words.begin(), words.end(), [&](const Valued& a, const Valued& b) { return key(a) < key(b); });
    words.erase(std::unique(words.begin(), words.end(),
                            [&](const Valued& a, const Valued& b) { return key(a) == key(b); }),
                words.end());
}
void tidy(Vocabulary& v) {
    for (auto* list :
         {&v.relativeDays, &v.weekdays, &v.weekdayShort, &v.units, &v.unitTails, &v.numbers,
          &v.months, &v.namedTimes, &v.minuteWords, &v.periodsBefore, &v.periodsAfter})
        tidy(*list);
    for (auto* list : {&v.onLeads, &v.thisLeads, &v.nextLeads, &v.nextTails, &v.pastLeads, &v.pastTails, &v.inLeads,
                       &v.ofWords, &v.ordinalTails, &v.atLeads, &v.hourTails, &v.minuteTails, &v.yearTails,
                       &v.monthTails, &v.dayTails})
        tidy(*list);
}

// The order of year, month and day in the locale's short numeric date ("dd.MM.yy" → d, m, y).
std::array<char, 3> numericOrder(const icu::Locale& locale) {
    std::array<char, 3> order{'m', 'd', 'y'};
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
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
    return order;
}

}  // namespace

Folded fold(std::string_view utf8) {
    Folded out;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFKDInstance(status);
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        icu::UnicodeString one(c);
        one.foldCase();
        if (U_SUCCESS(status) && decompose) {
            UErrorCode s = U_ZERO_ERROR;
            icu::UnicodeString parts = decompose->normalize(one, s);
            if (U_SUCCESS(s)) one = std::move(parts);
        }
        bool kept = false;
        for (int32_t k = 0; k < one.length();) {
            const UChar32 part = one.char32At(k);
            k += U16_LENGTH(part);
            if (u_charType(part) == U_NON_SPACING_MARK) continue;  // the accents
            append(out.text, part);
            out.from.push_back(static_cast<std::size_t>(start));
            out.to.push_back(static_cast<std::size_t>(i));
            kept = true;
        }
        if (!kept && !out.to.empty()) out.to.back() = static_cast<std::size_t>(i);  // a combining mark alone
    }
    return out;
}

const Vocabulary& vocabulary(const std::string& locale) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Vocabulary>> made;
    std::lock_guard lock(mutex);
    if (auto it = made.find(locale); it != made.end()) return *it->second;
    auto v = std::make_unique<Vocabulary>();
    const icu::Locale icuLocale(locale.c_str());
    const std::string language = icuLocale.getLanguage();
    addLanguage(*v, "en");
    if (!language.empty() && language != "en") addLanguage(*v, language);
    tidy(*v);
    v->order = numericOrder(icuLocale);
    return *made.emplace(locale, std::move(v)).first->second;
}

const std::vector<Text>& dayWordsOfEveryLanguage() {
    // Abbreviations are left out: "Sam" and "Jan" are names of people too.
    static const std::vector<Text> words = [] {
        std::vector<Text> out;
        for (const Table& t : tables()) {
            addFullNamesFromIcu(out, t.language);
            for (const auto* pairs : {&t.relativeDays, &t.weekdays})
                for (const auto& [w, v] : *pairs) out.push_back(folded(w));
            for (const auto& [w, v] : t.units)  // "in 2 Tagen 15:30"; not "day" or "tag"
                if (Text unit = folded(w); unit.size() >= 4) out.push_back(std::move(unit));
            for (const auto* words : {&t.pastLeads, &t.pastTails})
                for (std::string_view w : *words)
                    if (Text past = folded(w); past.size() >= 2)
                        out.push_back(std::move(past));  // "上": "晚上"
            add(out, t.unreadDays);
        }
        tidy(out);
        return out;
    }();
    return words;
}

const std::vector<Text>& connectorsOfEveryLanguage() {
    static const std::vector<Text> words = [] {
        std::vector<Text> out;
        for (const Table& t : tables()) {
            add(out, t.atLeads);
            add(out, t.onLeads);
            add(out, t.thisLeads);
            add(out, t.nextLeads);
            for (const auto& [w, v] : t.periodsBefore) out.push_back(folded(w));
        }
        tidy(out);
        return out;
    }();
    return words;
}

}  // namespace DateInTitleWords
