#include "Base/Log.hpp"
#include "MenuBar/NoticesFeature.hpp"
#include "MenuBar/NoticesFeatureRules.hpp"

#include <feature/clock.hpp>
#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <QUuid>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Feature = NoticesFeature;
using State = NoticesFeature::State;
using Delegate = NoticesFeature::Delegate;
using Answer = NoticesFeature::Answer;

QUuid uuid(int n) {
    return QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

BarNotice make(BarNotice::Kind kind) {
    return BarNotice{Notices::noticeId(kind), std::move(kind)};
}
BarNotice call(int pid) {
    return make(BarNotice::CallStarted{"Zoom", pid});
}
BarNotice reminder(int n, std::string title = "Call Ana") {
    return make(BarNotice::Reminder{uuid(n), std::move(title), "Today 09:30 · Personal", feature::Date{1000.0 * n}});
}
BarNotice stopped(int meeting, StopReason reason = StopReason::silence) {
    return make(BarNotice::Stopped{reason, uuid(meeting)});
}
BarNotice suggestions(int meeting, std::int64_t count = 3) {
    return make(BarNotice::Suggestions{uuid(meeting), count, "Weekly"});
}
BarNotice several(std::int64_t count = 7, std::int64_t meetings = 3) {
    return make(BarNotice::SuggestionsFromMeetings{count, meetings});
}

State stacked(std::vector<BarNotice> notices) {
    State s;
    s.stack = Feature::Notices(std::move(notices));
    return s;
}

std::function<bool(const Delegate&)> answered(BarNotice notice, Answer answer) {
    return [=](const Delegate& d) { return d == Delegate{Delegate::Answered{notice, answer}}; };
}

class NoticesTest : public ::testing::Test {
  protected:
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();

    std::unique_ptr<feature::TestStore<Feature>> store(State state = {}) {
        return std::make_unique<feature::TestStore<Feature>>(
            std::move(state), Feature{}, [this](feature::DependencyValues& d) { d.clock = clock; });
    }
    // Posts onto the end of the stack.
    static void post(feature::TestStore<Feature>& test, const BarNotice& n) {
        test.send(Feature::Posted{n}, [&](State& s) { s.stack.append(n); });
    }
    static void expires(feature::TestStore<Feature>& test, const BarNotice& n) {
        test.receive<Feature::Expired>([id = n.id](const Feature::Expired& e) { return e.id == id; },
                                       [id = n.id](State& s) { s.stack.remove(id); });
    }
};

TEST(NoticesRules, IdsNamesAndWhatStays) {
    struct Row {
        BarNotice notice;
        std::string id;
        std::size_t length;
        const char* kindName;
        bool stays;
    };
    const std::string u1 = "0A1B2C3D-0000-4000-8000-000000000001";
    const Row rows[] = {
        {call(812), "call.812", 8, "call", true},
        {reminder(1), "reminder." + u1, 45, "reminder", true},
        {stopped(1), "stopped", 7, "stopped", false},
        {suggestions(1), "suggestions." + u1, 48, "suggestions", false},
        {several(), "suggestions.several", 19, "suggestions", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.notice.id, row.id);
        EXPECT_EQ(row.notice.id.size(), row.length);
        EXPECT_STREQ(Notices::kindName(row.notice), row.kindName);
        EXPECT_EQ(Notices::staysUntilAnswered(row.notice), row.stays);
    }
    // Equality covers every payload field and the id.
    BarNotice later = reminder(1);
    std::get<BarNotice::Reminder>(later.kind).at = feature::Date{5.0};
    EXPECT_NE(reminder(1), later);
    BarNotice renamed = stopped(1);
    renamed.id = "stopped.2";
    EXPECT_NE(stopped(1), renamed);
}

TEST(NoticesRules, TheFrontNotice) {
    struct Row {
        const char* name;
        std::vector<BarNotice> stack;
        std::optional<std::string> front;
    };
    const Row rows[] = {
        {"empty", {}, std::nullopt},
        {"stopped before suggestions", {suggestions(1), stopped(2), suggestions(3)}, stopped(2).id},
        {"the first of two reminders", {reminder(1), reminder(2)}, reminder(1).id},
        {"a later call first", {reminder(1), reminder(2), reminder(3), call(9)}, call(9).id},
        {"suggestions share a rank", {several(), suggestions(1)}, several().id},
        {"A B C D", {reminder(1), call(2), reminder(3), suggestions(4)}, call(2).id},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const State state = stacked(row.stack);
        const BarNotice* front = Notices::front(state);
        EXPECT_EQ(front ? std::optional(front->id) : std::nullopt, row.front);
    }
}

TEST_F(NoticesTest, ExpiringKindsGoAfterEightSecondsAndTheOthersStay) {
    auto test = store();
    Log::Capture log;
    const BarNotice expiring[] = {stopped(1), suggestions(2), several()};
    for (const BarNotice& n : expiring) post(*test, n);
    post(*test, call(812));
    post(*test, reminder(3));
    EXPECT_TRUE(log.contains("notices", "posted stopped stopped"));
    EXPECT_TRUE(log.contains("notices", "posted call call.812"));
    clock->advance(7999ms);
    EXPECT_EQ(test->state().stack.size(), 5u);
    clock->advance(1ms);
    for (const BarNotice& n : expiring) expires(*test, n);
    clock->advance(60s);  // the call and the reminder stay
    EXPECT_EQ(test->state().stack.ids(), (std::vector<std::string>{"call.812", reminder(3).id}));
}

TEST_F(NoticesTest, ARepostReplacesInPlaceAndRestartsItsTimer) {
    auto test = store();
    post(*test, stopped(1));
    post(*test, suggestions(2));
    clock->advance(5s);
    const BarNotice newer = stopped(7, StopReason::callEnded);
    test->send(Feature::Posted{newer}, [&](State& s) { s.stack = Feature::Notices({newer, suggestions(2)}); });
    clock->advance(3s);
    expires(*test, suggestions(2));
    clock->advance(4999ms);
    EXPECT_EQ(test->state().stack.size(), 1u);
    clock->advance(1ms);
    expires(*test, newer);
}

TEST_F(NoticesTest, HoveringPausesEveryExpiryAndLeavingRestartsAFullEightSeconds) {
    auto test = store();
    post(*test, stopped(1));
    clock->advance(7s);
    test->send(Feature::Hovered{true}, [](State& s) { s.isHovering = true; });
    post(*test, suggestions(2));  // no timer while hovering
    clock->advance(30s);
    test->send(Feature::Hovered{false}, [](State& s) { s.isHovering = false; });
    clock->advance(7999ms);
    EXPECT_EQ(test->state().stack.size(), 2u);
    clock->advance(1ms);
    expires(*test, stopped(1));
    expires(*test, suggestions(2));
}

TEST_F(NoticesTest, ClosingTheLastNoticeWhileHoveringEndsTheHover) {
    auto test = store();
    post(*test, reminder(1));
    test->send(Feature::Hovered{true}, [](State& s) { s.isHovering = true; });
    test->send(Feature::SnoozeMenuToggled{reminder(1).id}, [](State& s) { s.snoozeMenuFor = reminder(1).id; });
    test->send(Feature::CloseTapped{reminder(1).id}, [](State& s) {
        s.stack = {};
        s.snoozeMenuFor.reset();
        s.isHovering = false;
    });
    // No hovered(false) ever comes: the next notice still expires.
    post(*test, stopped(2));
    clock->advance(8s);
    expires(*test, stopped(2));
    // Closing an absent id on an empty, hovered stack ends the hover too.
    test->send(Feature::Hovered{true}, [](State& s) { s.isHovering = true; });
    test->send(Feature::CloseTapped{"call.1"}, [](State& s) { s.isHovering = false; });
}

TEST_F(NoticesTest, HoldParksAllButCallsAndUnholdBringsThemBackWithFreshTimers) {
    auto test = store();
    post(*test, call(1));
    post(*test, reminder(2));
    post(*test, stopped(3));
    clock->advance(6s);
    test->send(Feature::Hold{true}, [](State& s) {
        s.isHolding = true;
        s.stack = Feature::Notices({call(1)});
        s.held = Feature::Notices({reminder(2), stopped(3)});
    });
    clock->advance(10s);  // the stopped notice's timer was cancelled
    Log::Capture log;
    test->send(Feature::Posted{suggestions(4)}, [](State& s) { s.held.append(suggestions(4)); });
    EXPECT_TRUE(log.contains("notices", "posted suggestions " + suggestions(4).id));
    post(*test, call(5));  // calls bypass the hold
    test->send(Feature::Withdrawn{reminder(2).id}, [](State& s) { s.held.remove(reminder(2).id); });
    test->send(Feature::Hold{false}, [](State& s) {
        s.isHolding = false;
        s.held = {};
        s.stack = Feature::Notices({call(1), call(5), stopped(3), suggestions(4)});
    });
    clock->advance(8s);
    expires(*test, stopped(3));
    expires(*test, suggestions(4));
}

TEST_F(NoticesTest, ClearedDuringAHoldEmptiesBothAndKeepsTheHold) {
    auto test = store();
    post(*test, stopped(1));
    post(*test, call(2));
    test->send(Feature::Hold{true}, [](State& s) {
        s.isHolding = true;
        s.stack = Feature::Notices({call(2)});
        s.held = Feature::Notices({stopped(1)});
    });
    test->send(Feature::SnoozeMenuToggled{"call.2"}, [](State& s) { s.snoozeMenuFor = "call.2"; });
    test->send(Feature::Hovered{true}, [](State& s) { s.isHovering = true; });
    test->send(Feature::Cleared{}, [](State& s) {
        s.stack = {};
        s.held = {};
        s.snoozeMenuFor.reset();
        s.isHovering = false;
    });
    test->send(Feature::Hold{false}, [](State& s) { s.isHolding = false; });
    clock->advance(10s);
}

TEST_F(NoticesTest, AnswersDeliverTheWholeNoticeAndOnlyFromTheStack) {
    auto test = store();
    Log::Capture log;
    post(*test, reminder(1));
    post(*test, stopped(2));
    test->send(Feature::SnoozeMenuToggled{reminder(1).id}, [](State& s) { s.snoozeMenuFor = reminder(1).id; });
    const Answer snooze = Answer::snooze(Feature::Snooze::hour);
    test->send(Feature::Answered{reminder(1).id, snooze}, [](State& s) {
        s.stack.remove(reminder(1).id);
        s.snoozeMenuFor.reset();
    });
    test->receive<Delegate>(answered(reminder(1), snooze));
    EXPECT_TRUE(log.contains("notices", "answered reminder " + reminder(1).id));
    // Gone, or only held: nothing at all.
    test->send(Feature::Answered{reminder(1).id, Answer::complete()});
    test->send(Feature::Hold{true}, [](State& s) {
        s.isHolding = true;
        s.held = s.stack;
        s.stack = {};
    });
    test->send(Feature::Answered{stopped(2).id, Answer::openNote()});
    EXPECT_EQ(log.messages("notices").size(), 3u);  // two posts, one answer
}

TEST_F(NoticesTest, SeeAllKeepsTheNoticesAndRestartsTheirTimers) {
    auto test = store();
    post(*test, stopped(1));
    post(*test, reminder(2));
    test->send(Feature::Hovered{true}, [](State& s) { s.isHovering = true; });
    clock->advance(20s);
    test->send(Feature::SeeAllTapped{}, [](State& s) { s.isHovering = false; });
    test->receive<Delegate>([](const Delegate& d) { return d == Delegate{Delegate::SeeAll{}}; });
    clock->advance(8s);
    expires(*test, stopped(1));
}

TEST_F(NoticesTest, TheSnoozeMenuFlagSetsWhatItCarries) {
    auto test = store(stacked({reminder(1), reminder(2)}));
    test->send(Feature::SnoozeMenuToggled{std::nullopt});
    test->send(Feature::SnoozeMenuToggled{reminder(2).id}, [](State& s) { s.snoozeMenuFor = reminder(2).id; });
    test->send(Feature::SnoozeMenuToggled{reminder(2).id});
    test->send(Feature::CloseTapped{reminder(1).id}, [](State& s) { s.stack.remove(reminder(1).id); });
    test->send(Feature::SnoozeMenuToggled{std::nullopt}, [](State& s) { s.snoozeMenuFor.reset(); });
}

}  // namespace
