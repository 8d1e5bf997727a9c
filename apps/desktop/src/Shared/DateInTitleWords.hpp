// The words that DateInTitle reads, per interface language: weekday and month names and the 12-hour markers
// from ICU's locale data, the relative words ("tomorrow", "übermorgen", "后天"), leads and tails from a small
// table of our own. Every word is folded the way titles are (case folded, compatibility-decomposed, accents
// dropped), so "Mañana", "manana" and "MAÑANA" are one word.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DateInTitleWords {

using Text = std::u32string;

struct Valued {
    Text word;
    int value;
};

// A title folded for matching, each folded character with the bytes of the title it came from.
struct Folded {
    Text text;
    std::vector<std::size_t> from, to;
};
Folded fold(std::string_view utf8);

// How a 12-hour marker or a part of the day moves the hour it belongs to.
enum Period : int { am, pm, midday };

// The words of one reading: English and the interface's language together.
struct Vocabulary {
    std::vector<Valued> relativeDays;  // days from today: "today" 0, "tomorrow" 1, "后天" 2
    std::vector<Valued> weekdays;      // full names, 1 = Sunday … 7 = Saturday
    std::vector<Valued> weekdayShort;  // abbreviations: after a lead or before a time (Han ones anywhere)
    std::vector<Text> onLeads;         // "on", "am", "el", "le", "na"
    std::vector<Text> thisLeads;       // "this", "diesen", "este", "这"
    std::vector<Text> nextLeads;                        // "next friday", "下周五": that day of next week
    std::vector<Text> nextTails;                        // "vendredi prochain", "viernes que viene": the same
    std::vector<Text> pastLeads;                        // "last friday": not a day ahead
    std::vector<Text> pastTails;                        // "viernes pasado"
    std::vector<Text> inLeads;                          // "in", "dans", "dentro de"
    std::vector<Valued> units;                          // after "in N": days per unit
    std::vector<Valued> unitTails;                      // after N with no lead ("3天后"): days per unit
    std::vector<Valued> numbers;                        // counting words: "a", "zwei", "une"
    std::vector<Valued> months;                         // 1 … 12
    std::vector<Text> ofWords;                          // "24th of December", "5 de marzo de 2027"
    std::vector<Text> ordinalTails;                     // "st", "er", "."
    std::vector<Text> atLeads;                          // "at", "um", "à", "a las"
    std::vector<Valued> namedTimes;                     // minutes after midnight: "noon" 720, "minuit" 0
    std::vector<Text> hourTails;                        // "uhr", "h", "点"
    std::vector<Valued> minuteWords;                    // after an hour tail: "半" 30
    std::vector<Text> minuteTails;                      // "分"
    std::vector<Valued> periodsBefore;                  // Period, before the hour: "下午3点"
    std::vector<Valued> periodsAfter;                   // Period, after the hour: "3pm", "3 de la tarde"
    std::vector<Text> yearTails, monthTails, dayTails;  // "2027年3月5日"
    std::array<char, 3> order{'m', 'd', 'y'};           // the locale's numeric date order
};

// English and the language of `locale` (an ICU identifier such as "de_US" or "zh_Hans_CN"); numeric dates in
// the locale's order. Made once per locale and kept.
const Vocabulary& vocabulary(const std::string& locale);

// Words that name a day in any interface language, understood or not (weekdays, months, relative and past
// days), and the connectors between such a word and a time ("um", "à", "下午"). A time next to a day word
// that the reading did not take is half a phrase.
const std::vector<Text>& dayWordsOfEveryLanguage();
const std::vector<Text>& connectorsOfEveryLanguage();

}  // namespace DateInTitleWords
