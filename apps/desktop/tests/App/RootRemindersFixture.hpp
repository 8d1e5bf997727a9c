// A small world for the root's reminder handlers: an in-memory reminder store that records its calls, a
// settable now that moves with a test clock, and the calendar, locale and preferences the clock reads.
#pragma once

#include "RootFixture.hpp"

#include "App/RootReminders.hpp"
#include "Base/Texts.hpp"

#include <feature/clock.hpp>

#include <gtest/gtest.h>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reminderfixture {

using namespace rootfixture;
using feature::Date;

inline const QUuid kR1 = QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111"));
inline const QUuid kR2 = QUuid::fromString(QStringLiteral("22222222-2222-4222-8222-222222222222"));
inline const QUuid kS1 = QUuid::fromString(QStringLiteral("33333333-3333-4333-8333-333333333333"));
inline const QUuid kS2 = QUuid::fromString(QStringLiteral("44444444-4444-4444-8444-444444444444"));
inline const QUuid kList = QUuid::fromString(QStringLiteral("55555555-5555-4555-8555-555555555555"));
inline const QUuid kMove = QUuid::fromString(QStringLiteral("66666666-6666-4666-8666-666666666666"));
inline const QUuid kMeetingA = QUuid::fromString(QStringLiteral("77777777-7777-4777-8777-777777777777"));
inline const QUuid kMeetingB = QUuid::fromString(QStringLiteral("88888888-8888-4888-8888-888888888888"));
inline const QUuid kTeam = QUuid::fromString(QStringLiteral("99999999-9999-4999-8999-999999999999"));
inline const QUuid kComposed = QUuid::fromString(QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"));

// The store's contents and every call it was asked, in order.
struct Shelf {
    std::vector<Reminder> reminders;
    std::vector<Suggestion> suggestions;
    std::vector<ReminderListModel> lists;
    std::vector<ListSuggestion> listSuggestions;
    std::vector<MoveSuggestion> moveSuggestions;
    std::map<QUuid, std::vector<TranscriptEntry>> transcripts;
    std::vector<std::string> calls;
    std::optional<StorageFailure> writesFail;
    std::optional<StorageFailure> readsFail;
    std::optional<ListWriteFailure> listsFail;
    std::optional<Date> clockCheckedAt;
    std::vector<Date> checks;
    int syncs = 0;
    int activations = 0;
};

struct ReminderWorld {
    std::shared_ptr<Shelf> shelf = std::make_shared<Shelf>();
    std::shared_ptr<Date> now = std::make_shared<Date>();
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    feature::Calendar calendar{feature::Calendar::Options{"en_US", "UTC", std::nullopt, std::nullopt}};
    bool suggestionNotices = true;

    ReminderWorld() { *now = at(2026, 12, 17, 10, 0); }

    Date at(int y, int mo, int d, int h, int mi, int s = 0) const {
        feature::DateComponents c;
        c.year = y;
        c.month = mo;
        c.day = d;
        c.hour = h;
        c.minute = mi;
        c.second = s;
        return calendar.date(c);
    }

    // Moves now and the clock together.
    void advance(double seconds) {
        *now = *now + seconds;
        clock->advance(feature::seconds(seconds));
    }

    void apply(feature::DependencyValues& d) const;

    std::function<void(feature::DependencyValues&)> deps() const {
        return [world = *this](feature::DependencyValues& d) { world.apply(d); };
    }
};

inline Reminder reminder(const QUuid& id, std::string title, std::optional<DateComponents> due = {},
                         std::optional<DateComponents> time = {}, double position = 1) {
    Reminder r;
    r.id = id;
    r.teamID = kPersonal;
    r.title = std::move(title);
    r.dueDate = due;
    r.dueTime = time;
    r.position = position;
    return r;
}

inline Suggestion suggestion(const QUuid& id, std::optional<QUuid> meeting,
                             std::vector<std::string> keys = {}) {
    Suggestion s;
    s.id = id;
    s.teamID = kPersonal;
    s.title = "Send the notes";
    s.sourceMeetingID = meeting;
    s.sourceKeys = std::move(keys);
    return s;
}

// Signed in, with the reminder clock running since `since`.
inline State signedIn(std::optional<Date> since = std::nullopt) {
    State s;
    s.session = kSession;
    applyAccount(s, account());
    s.accountStatus = AppFeature::AccountStatus::ready;
    s.reminderClockSince = since;
    return s;
}

inline AppFeature::RemindersLoaded loaded(const Shelf& shelf) {
    return {shelf.reminders, shelf.suggestions, shelf.lists, shelf.listSuggestions, shelf.moveSuggestions};
}

template <class T>
feature::IdentifiedArray<T> array(std::vector<T> values) {
    return feature::IdentifiedArray<T>(std::move(values));
}

inline AppFeature::RemindersScreen request(RemindersFeature::Delegate::Request r) {
    return AppFeature::RemindersScreen{RemindersFeature::Delegate{std::move(r)}};
}

inline BarNotice reminderNotice(const QUuid& id, std::string title, std::string body, Date at) {
    return BarNotice{RootReminders::reminderNoticeID(id),
                     BarNotice::Reminder{id, std::move(title), std::move(body), at}};
}

// MARK: what the root posts and withdraws, and the values the scenarios share

using Delegate = RemindersFeature::Delegate;

inline bool posts(const AppFeature::Notices& n, const BarNotice& expected) {
    const auto* posted = std::get_if<NoticesFeature::Posted>(&n.action);
    return posted && posted->notice == expected;
}

inline bool withdraws(const AppFeature::Notices& n, const std::string& id) {
    const auto* withdrawn = std::get_if<NoticesFeature::Withdrawn>(&n.action);
    return withdrawn && withdrawn->id == id;
}

// The root posts `expected` and the notices feature shows it.
inline void receivePosted(Store& store, const BarNotice& expected) {
    store.receive<AppFeature::Notices>([&](const AppFeature::Notices& n) { return posts(n, expected); },
                                       [&](State& s) { s.notices.stack.append(expected); });
}

// The root posts some notice, shown as posted; returns it.
inline BarNotice receiveAnyPosted(Store& store) {
    auto notice = std::make_shared<std::optional<BarNotice>>();
    store.receive<AppFeature::Notices>(
        [notice](const AppFeature::Notices& n) {
            const auto* posted = std::get_if<NoticesFeature::Posted>(&n.action);
            if (posted) *notice = posted->notice;
            return posted != nullptr;
        },
        [notice](State& s) { s.notices.stack.append(**notice); });
    return **notice;
}

// The root withdraws the notice `id` and the notices feature takes it away.
inline void receiveWithdrawn(Store& store, const std::string& id) {
    store.receive<AppFeature::Notices>([id](const AppFeature::Notices& n) { return withdraws(n, id); },
                                       [id](State& s) {
                                           if (s.notices.stack.contains(id)) s.notices.stack.remove(id);
                                       });
}

inline CallInput call(std::int32_t pid, const char* app) {
    CallInput c;
    c.pid = pid;
    c.appName = app;
    return c;
}

// What ICU itself writes for a time of day in en_US with the pattern generator's "jmm".
inline std::string icuTime(Date moment) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale("en_US"), status));
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("jmm"), status);
    icu::SimpleDateFormat format(pattern, icu::Locale("en_US"), status);
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    format.format(moment.seconds * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    EXPECT_TRUE(U_SUCCESS(status));
    return text;
}

inline const DateComponents kToday = DateComponents::ymd(2026, 12, 17);
inline const DateComponents kTomorrow = DateComponents::ymd(2026, 12, 18);

}  // namespace reminderfixture
