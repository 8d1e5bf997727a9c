// dueLabel for 1,000 reminders (cached formatters, the relative words, the weekday rules) next to ICU's
// SimpleDateFormat::format on prebuilt formatters doing the same formatting (time, weekday, day and month),
// in en_US and de_DE. The last lines report the ratio dueLabel / bare ICU in CPU time per locale.
#include "Shared/DueTexts.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kLocales[] = {"en_US", "de_DE"};

struct Due {
    DateComponents day;
    std::optional<DateComponents> time;
    feature::Date start;
};

struct Fixture {
    feature::Calendar calendar;
    feature::Locale locale;
    feature::Date now;
    std::vector<Due> dues;

    explicit Fixture(const char* id) : calendar(options(id)), locale{id} {
        feature::DateComponents c;
        c.year = 2026;
        c.month = 3;
        c.day = 11;
        c.hour = 10;
        now = calendar.date(c);
        for (int i = 0; i < 1000; ++i) {
            // Days from two weeks back to six weeks ahead; two in three with a time.
            const feature::Date day = calendar.addingDays(i % 56 - 14, calendar.startOfDay(now));
            Due due{DateComponents::dayOf(day, calendar), std::nullopt, day};
            if (i % 3 != 0) due.time = DateComponents::hm(7 + i % 12, (i * 5) % 60);
            dues.push_back(due);
        }
    }
    static feature::Calendar::Options options(const char* id) {
        feature::Calendar::Options o;
        o.locale = id;
        o.timeZone = "Europe/Berlin";
        return o;
    }
};

void BM_DueLabel(benchmark::State& state) {
    const Fixture fixture(kLocales[state.range(0)]);
    for (auto _ : state) {
        for (const Due& due : fixture.dues) {
            benchmark::DoNotOptimize(
                DueTexts::dueLabel(due.day, due.time, fixture.now, fixture.calendar, fixture.locale, false));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(kLocales[state.range(0)]);
}
BENCHMARK(BM_DueLabel)->Arg(0)->Arg(1);

std::unique_ptr<icu::SimpleDateFormat> prebuilt(const icu::Locale& locale, const char* skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    format->adoptTimeZone(icu::TimeZone::createTimeZone("Europe/Berlin"));
    return format;
}

void BM_IcuFormat(benchmark::State& state) {
    const Fixture fixture(kLocales[state.range(0)]);
    const icu::Locale locale(kLocales[state.range(0)]);
    const auto time = prebuilt(locale, "jmm");
    const auto weekday = prebuilt(locale, "EEE");
    const auto date = prebuilt(locale, "dMMM");
    for (auto _ : state) {
        for (const Due& due : fixture.dues) {
            icu::UnicodeString out;
            const UDate at = due.start.seconds * 1000.0;
            weekday->format(at, out);
            date->format(at, out);
            if (due.time)
                time->format(at + (due.time->hour.value_or(0) * 60 + due.time->minute.value_or(0)) * 60000.0,
                             out);
            std::string text;
            out.toUTF8String(text);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(kLocales[state.range(0)]);
}
BENCHMARK(BM_IcuFormat)->Arg(0)->Arg(1);

void closingLines(const bench::Medians& m) {
    for (int i = 0; i < 2; ++i) {
        const double label = m.cpu("BM_DueLabel/" + std::to_string(i));
        const double bare = m.cpu("BM_IcuFormat/" + std::to_string(i));
        std::printf("%s, 1000 due texts: dueLabel %.0f us, bare ICU format %.0f us, ratio %.2f (medians)\n",
                    kLocales[i], label / 1000, bare / 1000, bare > 0 ? label / bare : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, closingLines);
}
