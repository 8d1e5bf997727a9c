// Dates typed into a title in each interface language, read at a fixed now: the phrase found, its day and
// time, and the title once the phrase is taken out; and the half phrases that must give no date at all.
#include "ReminderFixtures.hpp"

#include "Shared/DateInTitle.hpp"
#include "Shared/DueTexts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

struct Row {
    const char* title;
    const char* phrase;
    DateComponents date;
    std::optional<DateComponents> time;
    const char* rest;  // the title without the phrase
};

DateComponents ymd(int y, int m, int d) {
    return DateComponents::ymd(y, m, d);
}
DateComponents hm(int h, int m) {
    return DateComponents::hm(h, m);
}
constexpr std::nullopt_t none = std::nullopt;

class DateInTitleLanguages : public ::testing::Test {
  protected:
    // Thursday 17 December 2026, 10:00 in UTC: the coming Friday is the 18th.
    feature::Calendar utc = calendarIn("UTC");
    feature::Date now = at(utc, 2026, 12, 17, 10);

    void check(const std::string& locale, const std::vector<Row>& rows) const {
        for (const Row& row : rows) {
            const auto found = DateInTitle::find(row.title, utc, feature::Locale{locale}, now);
            ASSERT_TRUE(found) << locale << ": " << row.title;
            EXPECT_EQ(*found, (DateInTitle::Found{row.phrase, row.date, row.time}))
                << locale << ": " << row.title << " → " << describe(*found);
            EXPECT_EQ(DateInTitle::removingPhrase(found->phrase, row.title), row.rest)
                << locale << ": " << row.title;
        }
    }
    void checkNothing(const std::string& locale, const std::vector<const char*>& titles) const {
        for (const char* title : titles) {
            const auto found = DateInTitle::find(title, utc, feature::Locale{locale}, now);
            EXPECT_FALSE(found) << locale << ": " << title << " → " << describe(*found);
        }
    }
};

TEST_F(DateInTitleLanguages, German) {
    check(
        "de_DE",
        {
            {"Zahnarzt Freitag 15:30", "Freitag 15:30", ymd(2026, 12, 18), hm(15, 30), "Zahnarzt"},
            {"ZAHNARZT FREITAG 15:30", "FREITAG 15:30", ymd(2026, 12, 18), hm(15, 30), "ZAHNARZT"},
            {"Anna morgen anrufen", "morgen", ymd(2026, 12, 18), none, "Anna anrufen"},
            {"Miete übermorgen", "übermorgen", ymd(2026, 12, 19), none, "Miete"},
            {"Miete uebermorgen", "uebermorgen", ymd(2026, 12, 19), none, "Miete"},
            {"Steuer am nächsten Montag", "am nächsten Montag", ymd(2026, 12, 21), none, "Steuer"},
            {"Meeting diesen Donnerstag um 9 Uhr", "diesen Donnerstag um 9 Uhr", ymd(2026, 12, 17), hm(9, 0),
             "Meeting"},
            {"Urlaub in 2 Wochen", "in 2 Wochen", ymd(2026, 12, 31), none, "Urlaub"},
            {"Abgabe in drei Tagen", "in drei Tagen", ymd(2026, 12, 20), none, "Abgabe"},
            {"Arzt am 5. März um 14.30 Uhr", "am 5. März um 14.30 Uhr", ymd(2027, 3, 5), hm(14, 30), "Arzt"},
            {"Geburtstag 24.12.", "24.12.", ymd(2026, 12, 24), none, "Geburtstag"},
            {"Rechnung 7.1.2027 zahlen", "7.1.2027", ymd(2027, 1, 7), none, "Rechnung zahlen"},
            {"Treffen Fr. 10:00", "Fr. 10:00", ymd(2026, 12, 18), hm(10, 0), "Treffen"},
            {"Anruf um 3 Uhr nachmittags", "um 3 Uhr nachmittags", ymd(2026, 12, 17), hm(15, 0), "Anruf"},
            {"Feuerwerk um Mitternacht", "um Mitternacht", ymd(2026, 12, 17), hm(0, 0), "Feuerwerk"},
            {"15 Uhr 30 Samstag Kino", "15 Uhr 30 Samstag", ymd(2026, 12, 19), hm(15, 30), "Kino"},
            {"call Ana tomorrow at 3pm", "tomorrow at 3pm", ymd(2026, 12, 18), hm(15, 0), "call Ana"},
        });
}

TEST_F(DateInTitleLanguages, Spanish) {
    check("es_ES",
          {
              {"Dentista viernes 15:30", "viernes 15:30", ymd(2026, 12, 18), hm(15, 30), "Dentista"},
              {"Dentista miercoles 15:30", "miercoles 15:30", ymd(2026, 12, 23), hm(15, 30), "Dentista"},
              {"llamar mañana", "mañana", ymd(2026, 12, 18), none, "llamar"},
              {"llamar MANANA", "MANANA", ymd(2026, 12, 18), none, "llamar"},
              {"pagar pasado mañana", "pasado mañana", ymd(2026, 12, 19), none, "pagar"},
              {"reunión el próximo lunes a las 9 de la mañana", "el próximo lunes a las 9 de la mañana",
               ymd(2026, 12, 21), hm(9, 0), "reunión"},
              {"cena hoy a las 21:00", "hoy a las 21:00", ymd(2026, 12, 17), hm(21, 0), "cena"},
              {"viaje en 3 días", "en 3 días", ymd(2026, 12, 20), none, "viaje"},
              {"entrega dentro de dos semanas", "dentro de dos semanas", ymd(2026, 12, 31), none, "entrega"},
              {"cumpleaños 5 de marzo de 2027", "5 de marzo de 2027", ymd(2027, 3, 5), none, "cumpleaños"},
              {"pagar el 5/1", "el 5/1", ymd(2027, 1, 5), none, "pagar"},
              {"almuerzo al mediodía", "al mediodía", ymd(2026, 12, 17), hm(12, 0), "almuerzo"},
              {"llamar a las 3 p. m.", "a las 3 p. m.", ymd(2026, 12, 17), hm(15, 0), "llamar"},
              {"llamar a las 3 de la tarde", "a las 3 de la tarde", ymd(2026, 12, 17), hm(15, 0), "llamar"},
              {"partido viernes que viene", "viernes que viene", ymd(2026, 12, 25), none, "partido"},
          });
}

TEST_F(DateInTitleLanguages, French) {
    check("fr_FR",
          {
              {"Dentiste vendredi 15h30", "vendredi 15h30", ymd(2026, 12, 18), hm(15, 30), "Dentiste"},
              {"Appeler demain", "demain", ymd(2026, 12, 18), none, "Appeler"},
              {"Loyer après-demain", "après-demain", ymd(2026, 12, 19), none, "Loyer"},
              {"Loyer apres demain", "apres demain", ymd(2026, 12, 19), none, "Loyer"},
              {"Réunion lundi prochain à 9h", "lundi prochain à 9h", ymd(2026, 12, 21), hm(9, 0), "Réunion"},
              {"Dîner ce soir", "ce soir", ymd(2026, 12, 17), none, "Dîner"},
              {"Courses aujourd’hui", "aujourd’hui", ymd(2026, 12, 17), none, "Courses"},
              {"Vacances dans 2 semaines", "dans 2 semaines", ymd(2026, 12, 31), none, "Vacances"},
              {"Anniversaire le 1er mars", "le 1er mars", ymd(2027, 3, 1), none, "Anniversaire"},
              {"Facture 05/01/2027", "05/01/2027", ymd(2027, 1, 5), none, "Facture"},
              {"Déjeuner à midi", "à midi", ymd(2026, 12, 17), hm(12, 0), "Déjeuner"},
              {"Train samedi à 7 h 45", "samedi à 7 h 45", ymd(2026, 12, 19), hm(7, 45), "Train"},
              {"Appel a 15h30 vendredi", "a 15h30 vendredi", ymd(2026, 12, 18), hm(15, 30), "Appel"},
              {"Appel 15h", "15h", ymd(2026, 12, 17), hm(15, 0), "Appel"},
          });
}

TEST_F(DateInTitleLanguages, Portuguese) {
    check("pt_BR",
          {
              {"Dentista sexta-feira 15:30", "sexta-feira 15:30", ymd(2026, 12, 18), hm(15, 30), "Dentista"},
              {"Dentista sexta às 15h30", "sexta às 15h30", ymd(2026, 12, 18), hm(15, 30), "Dentista"},
              {"Ligar amanhã", "amanhã", ymd(2026, 12, 18), none, "Ligar"},
              {"Ligar amanha", "amanha", ymd(2026, 12, 18), none, "Ligar"},
              {"Pagar depois de amanhã", "depois de amanhã", ymd(2026, 12, 19), none, "Pagar"},
              {"Reunião na próxima segunda às 9h", "na próxima segunda às 9h", ymd(2026, 12, 21), hm(9, 0),
               "Reunião"},
              {"Viagem em 3 dias", "em 3 dias", ymd(2026, 12, 20), none, "Viagem"},
              {"Entrega daqui a duas semanas", "daqui a duas semanas", ymd(2026, 12, 31), none, "Entrega"},
              {"Aniversário 5 de março", "5 de março", ymd(2027, 3, 5), none, "Aniversário"},
              {"Conta 05/01", "05/01", ymd(2027, 1, 5), none, "Conta"},
              {"Almoço ao meio-dia", "ao meio-dia", ymd(2026, 12, 17), hm(12, 0), "Almoço"},
              {"Festa sábado à meia-noite", "sábado à meia-noite", ymd(2026, 12, 19), hm(0, 0), "Festa"},
              {"Ligar às 3 da tarde", "às 3 da tarde", ymd(2026, 12, 17), hm(15, 0), "Ligar"},
          });
}

TEST_F(DateInTitleLanguages, Chinese) {
    check("zh_Hans_CN",
          {
              {"周五下午3点半 牙医", "周五下午3点半", ymd(2026, 12, 18), hm(15, 30), "牙医"},
              {"周五15:30牙医", "周五15:30", ymd(2026, 12, 18), hm(15, 30), "牙医"},
              {"星期五 15:30 牙医", "星期五 15:30", ymd(2026, 12, 18), hm(15, 30), "牙医"},
              {"明天开会", "明天", ymd(2026, 12, 18), none, "开会"},
              {"后天交报告", "后天", ymd(2026, 12, 19), none, "交报告"},
              {"大后天出差", "大后天", ymd(2026, 12, 20), none, "出差"},
              {"下周一上午10点 面试", "下周一上午10点", ymd(2026, 12, 21), hm(10, 0), "面试"},
              {"这周六晚上8点 电影", "这周六晚上8点", ymd(2026, 12, 19), hm(20, 0), "电影"},
              {"三天后续费", "三天后", ymd(2026, 12, 20), none, "续费"},
              {"两周后复查", "两周后", ymd(2026, 12, 31), none, "复查"},
              {"3月5日 生日", "3月5日", ymd(2027, 3, 5), none, "生日"},
              {"2027年1月5号交税", "2027年1月5号", ymd(2027, 1, 5), none, "交税"},
              {"中午吃饭", "中午", ymd(2026, 12, 17), hm(12, 0), "吃饭"},
              {"明天三点二十分 打电话", "明天三点二十分", ymd(2026, 12, 18), hm(3, 20), "打电话"},
              {"明天中午1点 午餐", "明天中午1点", ymd(2026, 12, 18), hm(13, 0), "午餐"},
              {"下午15:30 开会", "下午15:30", ymd(2026, 12, 17), hm(15, 30), "开会"},
              {"晚上 9:00 开会", "晚上 9:00", ymd(2026, 12, 17), hm(21, 0), "开会"},
          });
}

// A time whose day word was not understood gives no date: not today's, and not the day half-read.
TEST_F(DateInTitleLanguages, HalfPhrasesGiveNothing) {
    // The languages' own days in an English interface.
    checkNothing("en_US", {"Zahnarzt Freitag 15:30", "Dentiste vendredi à 15:30", "Dentista viernes 15:30",
                           "Dentista sexta-feira 15:30", "牙医 周五 15:30", "牙医周五15:30",
                           "15:30 Freitag Zahnarzt", "Arzt 5. März 15:30", "Arzt morgen um 15:30",
                           "Urlaub in 2 Tagen 15:30", "dentist Sat 3pm"});
    // Days each language does not take (past ones) beside a time.
    checkNothing("de_DE", {"Zahnarzt gestern 15:30", "Zahnarzt letzten Freitag 15:30", "Treffen Fr 10:00"});
    checkNothing("es_ES", {"Dentista ayer 15:30", "Dentista viernes pasado 15:30"});
    checkNothing("fr_FR", {"Dentiste hier 15h30", "Dentiste vendredi dernier 15h30"});
    checkNothing("pt_BR", {"Dentista ontem 15:30", "Dentista sexta passada 15:30"});
    checkNothing("zh_Hans_CN", {"昨天下午3点 牙医", "上周五下午3点 牙医", "周下午3点半 牙医"});
    // One interface's words are not another's.
    checkNothing("fr_FR", {"Zahnarzt Freitag 15:30", "Dentista viernes 15:30"});
    checkNothing("es_ES", {"Dentiste dans 2 jours à 17h"});
    // An abbreviation beside a time, without the lead or full stop that makes it a day: not Saturday ("Sam"
    // is a name too), and not today either.
    checkNothing("fr_FR", {"Appeler Sam 15h"});
    checkNothing("es_ES", {"cena con Dom 21:00"});
}

TEST_F(DateInTitleLanguages, WordsStandOnTheirOwn) {
    checkNothing("de_DE", {"Morgenrot", "heutenacht", "Freitags-Runde", "Samstagabend"});
    checkNothing("es_ES", {"hoyo", "mañanero", "viernesito"});
    checkNothing("fr_FR", {"demainville", "midinette"});
    checkNothing("pt_BR", {"hojeiro", "sextafeira"});
    checkNothing("zh_Hans_CN", {"开会", "五 牙医"});
    checkNothing("en_US", {"call 5551234567890123456789", "ref 12345678901234567890:30"});
}

// The locale as the application makes it: the interface's language with the computer's region.
TEST_F(DateInTitleLanguages, TheLanguageOfTheLocaleDecides) {
    const auto german = DateInTitle::find("Zahnarzt Freitag 15:30", utc, feature::Locale{"de_US"}, now);
    ASSERT_TRUE(german);
    EXPECT_EQ(german->date, ymd(2026, 12, 18));
    EXPECT_EQ(german->time, hm(15, 30));
    const auto chinese = DateInTitle::find("周五下午3点半 牙医", utc, feature::Locale{"zh_Hans_US"}, now);
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->date, ymd(2026, 12, 18));
    EXPECT_EQ(chinese->time, hm(15, 30));
    // Numeric dates follow the interface's order, German day first.
    EXPECT_EQ(DateInTitle::find("Rechnung 5.1.2027", utc, feature::Locale{"de_US"}, now)->date,
              ymd(2027, 1, 5));
}

// "下周五" and "next friday" are the Friday of next week, the week beginning on the calendar's first weekday.
TEST_F(DateInTitleLanguages, NextWeekdays) {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    options.firstWeekday = 2;  // Monday
    const feature::Calendar monday(options);
    const feature::Date saturday = at(monday, 2026, 12, 19, 10);
    const auto zh = DateInTitle::find("下周五 牙医", monday, feature::Locale{"zh_Hans_CN"}, saturday);
    ASSERT_TRUE(zh);
    EXPECT_EQ(zh->date, ymd(2026, 12, 25));
    const auto en = DateInTitle::find("dentist next friday", monday, feature::Locale{"en_US"}, saturday);
    ASSERT_TRUE(en);
    EXPECT_EQ(en->date, ymd(2026, 12, 25));
    const auto sunday =
        DateInTitle::find("下周一", monday, feature::Locale{"zh_Hans_CN"}, at(monday, 2026, 12, 20));
    ASSERT_TRUE(sunday);
    EXPECT_EQ(sunday->date, ymd(2026, 12, 21));
}

std::string dayOf(const feature::Calendar& calendar, feature::Date date) {
    const auto c = calendar.components(date);
    return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
}

// "next <weekday>", said on each day of the week of Tuesday 29 December 2026, names that weekday in the
// week after, the week beginning on the calendar's first weekday (Monday in Germany, Sunday in the United
// States and Brazil); with Monday first, "next Monday" is the due picker's "Next week" on every day.
TEST(DateInTitleNextWeekday, NamesTheWeekdayOfTheFollowingWeekInEveryLanguage) {
    struct Language {
        const char* interface;  // the interface's locale
        const char* region;     // the calendar's locale, which sets the first weekday
        std::array<const char*, 7> phrases;  // "next" with Sunday, Monday … Saturday
    };
    const std::vector<Language> languages = {
        {"en_GB", "en_GB",
         {"next Sunday", "next Monday", "next Tuesday", "next Wednesday", "next Thursday", "next Friday",
          "next Saturday"}},
        {"en_US", "en_US",
         {"next sunday", "next monday", "next tuesday", "next wednesday", "next thursday", "next friday",
          "next saturday"}},
        {"de_DE", "de_DE",
         {"nächsten Sonntag", "nächsten Montag", "nächsten Dienstag", "nächsten Mittwoch", "nächsten Donnerstag",
          "nächsten Freitag", "nächsten Samstag"}},
        {"es_ES", "es_ES",
         {"el próximo domingo", "el próximo lunes", "el próximo martes", "el próximo miércoles",
          "el próximo jueves", "el próximo viernes", "el próximo sábado"}},
        {"fr_FR", "fr_FR",
         {"dimanche prochain", "lundi prochain", "mardi prochain", "mercredi prochain", "jeudi prochain",
          "vendredi prochain", "samedi prochain"}},
        {"pt_BR", "pt_BR",
         {"no próximo domingo", "na próxima segunda", "na próxima terça", "na próxima quarta",
          "na próxima quinta", "na próxima sexta", "no próximo sábado"}},
        {"zh_Hans_CN", "zh_Hans_CN", {"下周日", "下周一", "下周二", "下周三", "下周四", "下周五", "下周六"}},
        {"es_ES", "es_ES",
         {"domingo que viene", "lunes que viene", "martes que viene", "miércoles que viene", "jueves que viene",
          "viernes que viene", "sábado que viene"}},
    };
    // The days of the following week, Sunday … Saturday, in January 2027, by the first weekday.
    constexpr std::array<int, 7> kMondayFirst = {10, 4, 5, 6, 7, 8, 9};
    constexpr std::array<int, 7> kSundayFirst = {3, 4, 5, 6, 7, 8, 9};
    for (const Language& language : languages) {
        feature::Calendar::Options options;
        options.locale = language.region;
        options.timeZone = "UTC";
        const feature::Calendar calendar(options);
        const bool mondayFirst = calendar.firstWeekday() == 2;
        ASSERT_TRUE(mondayFirst || calendar.firstWeekday() == 1) << language.region;
        const std::array<int, 7>& following = mondayFirst ? kMondayFirst : kSundayFirst;
        // The seven days of this week: from Monday 28 December or Sunday 27 December.
        for (int day = 0; day < 7; ++day) {
            const feature::Date said = calendar.addingDays(day, at(calendar, 2026, 12, mondayFirst ? 28 : 27, 10));
            for (int weekday = 0; weekday < 7; ++weekday) {
                const std::string phrase = language.phrases[static_cast<std::size_t>(weekday)];
                const std::string title = "Call Bea " + phrase;
                const auto found = DateInTitle::find(title, calendar, feature::Locale{language.interface}, said);
                ASSERT_TRUE(found) << language.interface << ": " << title;
                EXPECT_EQ(found->phrase, phrase) << language.interface;
                EXPECT_EQ(found->date, DateComponents::ymd(2027, 1, following[static_cast<std::size_t>(weekday)]))
                    << language.interface << ": \"" << phrase << "\" said on " << dayOf(calendar, said);
            }
            if (mondayFirst) {
                const auto monday = DateInTitle::find("Call Bea " + std::string(language.phrases[1]), calendar,
                                                      feature::Locale{language.interface}, said);
                ASSERT_TRUE(monday);
                EXPECT_EQ(monday->date, DueShortcuts::day(DueShortcut::nextWeek, said, calendar))
                    << language.interface << " on " << dayOf(calendar, said);
            }
        }
    }
}

}  // namespace
