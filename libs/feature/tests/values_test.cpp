// The value types: dates and calendars, dependencies, observable states, identified collections, case
// paths and the locked value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "feature/case_path.hpp"
#include "feature/date.hpp"
#include "feature/dependencies.hpp"
#include "feature/fields.hpp"
#include "feature/identified_array.hpp"
#include "feature/locked.hpp"
#include "feature/navigation.hpp"
#include "gtest_issues.hpp"
#include "toy_feature.hpp"

namespace {

using feature::Calendar;
using feature::Date;

Calendar calendarIn(const std::string& zone, const std::string& locale = "en_US") {
    Calendar::Options o;
    o.locale = locale;
    o.timeZone = zone;
    return Calendar(o);
}

TEST(Calendar, StartOfDayAndDayArithmeticFollowTheZone) {
    auto berlin = calendarIn("Europe/Berlin");
    Date noon = berlin.date({2026, 3, 28, 12, 0, 0});
    EXPECT_EQ(describe(noon), "2026-03-28T11:00:00.000Z");
    EXPECT_EQ(describe(berlin.startOfDay(noon)), "2026-03-27T23:00:00.000Z");
    // Clocks go forward that night: the next noon comes 23 hours later.
    Date next = berlin.addingDays(1, noon);
    EXPECT_EQ(next.seconds - noon.seconds, 23 * 3600);
    EXPECT_EQ(berlin.components(next).hour, 12);
    EXPECT_EQ(berlin.daysBetween(noon, berlin.addingDays(10, noon)), 10);
    EXPECT_EQ(berlin.addingDays(-1, next), noon);
}

TEST(Calendar, DayThatStartsInASkippedHourStartsAtItsFirstMoment) {
    // São Paulo moved its clocks from 00:00 to 01:00 on 2018-11-04.
    auto saoPaulo = calendarIn("America/Sao_Paulo");
    Date noon = saoPaulo.date({2018, 11, 4, 12, 0, 0});
    auto start = saoPaulo.components(saoPaulo.startOfDay(noon));
    EXPECT_EQ(start.day, 4);
    EXPECT_EQ(start.hour, 1);
    // Days are counted as calendar days across that night and from that day.
    EXPECT_EQ(saoPaulo.daysBetween(saoPaulo.date({2018, 11, 3, 23, 30, 0}), noon), 1);
    EXPECT_EQ(saoPaulo.daysBetween(noon, saoPaulo.date({2018, 11, 5, 0, 10, 0})), 1);
    EXPECT_EQ(saoPaulo.daysBetween(saoPaulo.date({2018, 11, 5, 0, 10, 0}), noon), -1);
    EXPECT_EQ(saoPaulo.daysBetween(noon, noon), 0);
}

TEST(Calendar, SameDayDependsOnTheZone) {
    Date late{1797636600};   // 2026-12-18T23:30:00Z
    Date early{1797555600};  // 2026-12-18T01:00:00Z
    EXPECT_TRUE(calendarIn("UTC").isSameDay(late, early));
    EXPECT_FALSE(calendarIn("Europe/Berlin").isSameDay(late, early));
    EXPECT_TRUE(calendarIn("America/New_York").isSameDay(late, late - 3600));
}

TEST(Calendar, WeekRulesComeFromTheLocaleUnlessGiven) {
    EXPECT_EQ(calendarIn("UTC", "en_US").firstWeekday(), 1);
    EXPECT_EQ(calendarIn("UTC", "de_DE").firstWeekday(), 2);
    EXPECT_EQ(calendarIn("UTC", "de_DE").minimalDaysInFirstWeek(), 4);
    Calendar::Options o;
    o.locale = "de_DE";
    o.firstWeekday = 7;
    o.minimalDaysInFirstWeek = 1;
    Calendar c(o);
    EXPECT_EQ(c.firstWeekday(), 7);
    EXPECT_EQ(c.minimalDaysInFirstWeek(), 1);
    EXPECT_EQ(c.components(Date{0}).weekday, 5);  // 1970-01-01 was a Thursday
    EXPECT_NE(c, calendarIn("UTC", "de_DE"));
}

// An application's key that names its value type.
struct DevLoginKey {
    using Value = std::optional<std::string>;
    static Value liveValue() { return std::nullopt; }
    static Value testValue() { return std::nullopt; }
};

// The current calendar, and its copies, follow the system's time zone as it changes; a calendar made for a
// zone keeps it.
TEST(Calendar, TheCurrentCalendarFollowsTheSystemsTimeZone) {
    const char* was = std::getenv("TZ");
    const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
    ::setenv("TZ", "Europe/Berlin", 1);
    Calendar::refreshCurrentZone();
    const Calendar current = Calendar::current();
    const Calendar copy = current;
    const Calendar berlin = calendarIn("Europe/Berlin");
    const feature::Date epoch{0};
    EXPECT_EQ(current.timeZone(), "Europe/Berlin");
    EXPECT_EQ(current.components(epoch).hour, 1);

    ::setenv("TZ", "America/New_York", 1);
    EXPECT_TRUE(Calendar::refreshCurrentZone());
    EXPECT_FALSE(Calendar::refreshCurrentZone()) << "unchanged since";
    EXPECT_EQ(current.timeZone(), "America/New_York");
    for (const Calendar* c : {&current, &copy}) {
        EXPECT_EQ(c->components(epoch), (feature::DateComponents{1969, 12, 31, 19, 0, 0, 4}));
        EXPECT_EQ(c->startOfDay(epoch).seconds, -19 * 3600.0);
        EXPECT_FALSE(c->isSameDay(epoch, feature::Date{6 * 3600.0}));
    }
    EXPECT_EQ(berlin.components(epoch).hour, 1);
    EXPECT_EQ(berlin.timeZone(), "Europe/Berlin");

    if (before)
        ::setenv("TZ", before->c_str(), 1);
    else
        ::unsetenv("TZ");
    Calendar::refreshCurrentZone();
}

TEST(Dependencies, TestValuesReportTheirOperationAndAnswerAPlaceholder) {
    feature::IssueCapture issues;
    auto deps = feature::DependencyValues::test();
    EXPECT_EQ(deps.get<toy::TickClient>().save("x"), "");
    EXPECT_EQ(deps.now(), Date{0});
    EXPECT_EQ(deps.uuid(), "");
    auto task = feature::unimplemented<feature::Task<int>(int)>("Remote.fetch");
    (void)task(1);
    EXPECT_EQ(issues.messages(),
              (std::vector<std::string>{"Unimplemented: TickClient.save", "Unimplemented: DateGenerator.now",
                                        "Unimplemented: UUIDGenerator.uuid", "Unimplemented: Remote.fetch"}));
}

TEST(Dependencies, CopiesAreOverriddenIndependently) {
    auto base = feature::DependencyValues::test();
    base.set<DevLoginKey>(std::string("code"));
    auto copy = base;
    copy.set<DevLoginKey>(std::nullopt);
    copy.set<toy::TickClient>(toy::TickClient{nullptr, [](std::string s) { return s + "!"; }});
    EXPECT_EQ(base.get<DevLoginKey>(), "code");
    EXPECT_EQ(copy.get<DevLoginKey>(), std::nullopt);
    EXPECT_EQ(copy.get<toy::TickClient>().save("a"), "a!");
    EXPECT_EQ(feature::DependencyValues::live().get<DevLoginKey>(), std::nullopt);
    auto uuid = feature::incrementingUuid();
    EXPECT_EQ(uuid(), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(uuid(), "00000000-0000-0000-0000-000000000001");
    auto live = feature::DependencyValues::live().uuid();
    EXPECT_EQ(live.size(), 36u);
    EXPECT_EQ(live[14], '4');
}

struct Child {
    int a = 0;
    std::string b;
    FEATURE_FIELDS(Child, a, b)
};
enum class Mode { idle, busy };
struct Parent {
    Child child;
    std::optional<int> maybe;
    Mode mode = Mode::idle;
    feature::Presented<Child> sheet;
    feature::StackState<Child> path;
    feature::IdentifiedArray<toy::Page::State, std::string,
                             decltype([](const toy::Page::State& p) { return p.title; })>
        pages;
    double ratio = 0.5;
    FEATURE_FIELDS(Parent, child, maybe, mode, sheet, path, pages, ratio)
};

TEST(Fields, EqualityAndDiffGoFieldByField) {
    Parent a, b;
    EXPECT_EQ(a, b);
    b.child.b = "x\"y";
    b.maybe = 3;
    b.mode = Mode::busy;
    EXPECT_NE(a, b);
    EXPECT_EQ(feature::diff(a, b),
              "  child.b:\n    - \"\"\n    + \"x\\\"y\"\n"
              "  maybe:\n    - nil\n    + 3\n"
              "  mode:\n    - Mode(0)\n    + Mode(1)\n");
    EXPECT_EQ(feature::show(a.child), "{a: 0, b: \"\"}");
    EXPECT_EQ(feature::diff(1, 1), "");
    EXPECT_EQ(feature::fieldIndex(&Parent::mode), 2u);
    EXPECT_EQ(feature::fieldCount<Parent>(), 7u);
}

TEST(Fields, ChangeSetsUseValueOrIdentityByField) {
    Parent before;
    before.sheet = Child{};
    before.path.push(Child{});
    before.pages.append(toy::Page::State{"p", 0});
    struct Row {
        const char* name;
        std::function<void(Parent&)> change;
        std::vector<std::size_t> changed;
    };
    const std::vector<Row> rows = {
        {"equal write", [](Parent& p) { p.ratio = 0.5; }, {}},
        {"value", [](Parent& p) { p.ratio = 0.25; }, {6}},
        {"child field", [](Parent& p) { p.child.a = 1; }, {0}},
        {"presented child changed in place", [](Parent& p) { p.sheet->a = 9; }, {}},
        {"presented child replaced by an equal one", [](Parent& p) { p.sheet = Child{}; }, {3}},
        {"presented child dismissed", [](Parent& p) { p.sheet = std::nullopt; }, {3}},
        {"stack element changed in place", [](Parent& p) { p.path.get(p.path.ids()[0])->a = 1; }, {}},
        {"stack push", [](Parent& p) { p.path.push(Child{}); }, {4}},
        {"identified array element", [](Parent& p) { p.pages.findMutable("p")->loads = 1; }, {5}},
        {"identified array detached but equal", [](Parent& p) { p.pages.findMutable("p"); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Parent after = before;
        row.change(after);
        auto set = feature::changes(before, after);
        std::vector<std::size_t> got;
        for (std::size_t i = 0; i < feature::fieldCount<Parent>(); ++i) {
            if (set.test(i)) got.push_back(i);
        }
        EXPECT_EQ(got, row.changed);
    }
}

TEST(IdentifiedArray, KeepsOrderFindsByIdAndCopiesOnWrite) {
    using Pages = feature::IdentifiedArray<toy::Page::State, std::string,
                                           decltype([](const toy::Page::State& p) { return p.title; })>;
    Pages pages{{"a", 0}, {"b", 0}, {"c", 0}};
    Pages copy = pages;
    EXPECT_TRUE(copy.sharesStorage(pages));
    copy.modify("b", [](auto& p) { p.loads = 2; });
    EXPECT_FALSE(copy.sharesStorage(pages));
    EXPECT_EQ(pages.find("b")->loads, 0);
    EXPECT_EQ(copy.find("b")->loads, 2);
    EXPECT_FALSE(copy.append({"a", 5}));  // same id: replaced in place
    EXPECT_EQ(copy[0].loads, 5);
    EXPECT_TRUE(copy.insert(0, {"z", 0}));
    EXPECT_TRUE(copy.remove("b"));
    EXPECT_EQ(copy.ids(), (std::vector<std::string>{"z", "a", "c"}));
    EXPECT_EQ(copy.indexOf("c"), 2);
    EXPECT_EQ(copy.find("b"), nullptr);
    EXPECT_EQ(pages.ids(), (std::vector<std::string>{"a", "b", "c"}));
}

// Room reserved for a list's new length: appending up to it moves no element, and a copy that shared the
// buffer keeps its own elements.
TEST(IdentifiedArray, ReservedRoomTakesTheAppendsInPlace) {
    using Pages = feature::IdentifiedArray<toy::Page::State, std::string,
                                           decltype([](const toy::Page::State& p) { return p.title; })>;
    Pages pages{{"a", 0}, {"b", 0}};
    const Pages copy = pages;
    pages.reserve(pages.size() + 100);
    EXPECT_FALSE(pages.sharesStorage(copy));
    const toy::Page::State* first = pages.find("a");
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(pages.append({"p" + std::to_string(i), i}));
    EXPECT_EQ(pages.find("a"), first);
    EXPECT_EQ(pages.size(), 102u);
    EXPECT_EQ(pages.find("p99")->loads, 99);
    EXPECT_EQ(copy.ids(), (std::vector<std::string>{"a", "b"}));
    pages.reserve(1);  // less than it holds: nothing changes
    EXPECT_EQ(pages.find("a"), first);
}

// A stable sort moves the elements into order, equal ones as they stood, and finds each by its id after;
// an ordered list keeps the buffer it shares, and a copy that shared an unordered one keeps its order.
TEST(IdentifiedArray, StableSortOrdersInPlaceAndLeavesAnOrderedListShared) {
    using Pages = feature::IdentifiedArray<toy::Page::State, std::string,
                                           decltype([](const toy::Page::State& p) { return p.title; })>;
    const auto byLoads = [](const toy::Page::State& a, const toy::Page::State& b) {
        return a.loads < b.loads;
    };
    Pages pages{{"a", 3}, {"b", 1}, {"c", 3}, {"d", 0}};
    const Pages before = pages;
    pages.stableSort(byLoads);
    EXPECT_EQ(pages.ids(), (std::vector<std::string>{"d", "b", "a", "c"}));
    EXPECT_EQ(pages.indexOf("a"), 2);
    EXPECT_EQ(pages.indexOf("d"), 0);
    EXPECT_EQ(before.ids(), (std::vector<std::string>{"a", "b", "c", "d"}));
    const Pages sorted = pages;
    pages.stableSort(byLoads);
    EXPECT_TRUE(pages.sharesStorage(sorted));
}

// A change to a copy of a long list copies the changed element only: the others are the very elements the
// original holds, and the original keeps its values, whichever way the copy changes.
TEST(IdentifiedArray, ACopysChangeCopiesOnlyTheElementsItChanges) {
    using Pages = feature::IdentifiedArray<toy::Page::State, std::string,
                                           decltype([](const toy::Page::State& p) { return p.title; })>;
    struct Case {
        const char* name;
        std::function<void(Pages&)> change;
        std::vector<std::string> changed;  // elements of the copy that are not the original's
    };
    const std::vector<Case> cases{
        {"modify", [](Pages& p) { p.modify("p3", [](auto& e) { e.loads = -1; }); }, {"p3"}},
        {"append", [](Pages& p) { p.append({"new", 0}); }, {"new"}},
        {"replace by id", [](Pages& p) { p.append({"p5", 7}); }, {"p5"}},
        {"insert in front", [](Pages& p) { p.insert(0, {"first", 0}); }, {"first"}},
        {"remove", [](Pages& p) { p.remove("p2"); }, {}},
        {"sort", [](Pages& p) { p.stableSort([](const auto& a, const auto& b) { return a.loads > b.loads; }); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages original;
        for (int i = 0; i < 10; ++i) original.append({"p" + std::to_string(i), i});
        Pages copy = original;
        c.change(copy);
        EXPECT_FALSE(copy.sharesStorage(original));
        for (int i = 0; i < 10; ++i) {
            const std::string id = "p" + std::to_string(i);
            EXPECT_EQ(original.find(id)->loads, i);
            const bool changed = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
            if (copy.contains(id)) EXPECT_EQ(copy.find(id) == original.find(id), !changed) << id;
        }
        for (const toy::Page::State& page : copy) EXPECT_EQ(&copy[copy.indexOf(page.title)], &page);
    }
}

// Values added into an ordered list stand after the elements they do not precede, among each other in the
// order given, and each is found at its place after; the list the copy shared keeps what it held.
TEST(IdentifiedArray, InsertSortedPutsEachValueAtItsPlace) {
    using Pages = feature::IdentifiedArray<toy::Page::State, std::string,
                                           decltype([](const toy::Page::State& p) { return p.title; })>;
    const auto byLoads = [](const toy::Page::State& a, const toy::Page::State& b) { return a.loads < b.loads; };
    struct Case {
        const char* name;
        std::vector<toy::Page::State> held, added;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases{
        {"into nothing", {}, {{"b", 2}, {"a", 1}}, {"a", "b"}},
        {"before all", {{"c", 5}, {"d", 6}}, {{"a", 1}}, {"a", "c", "d"}},
        {"after all", {{"c", 5}}, {{"z", 9}, {"y", 8}}, {"c", "y", "z"}},
        {"ties after the held, in the given order", {{"h", 3}}, {{"x", 3}, {"w", 3}}, {"h", "x", "w"}},
        {"between", {{"a", 1}, {"c", 3}, {"e", 5}}, {{"d", 4}, {"b", 2}}, {"a", "b", "c", "d", "e"}},
        {"nothing", {{"a", 1}}, {}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages;
        for (const auto& p : c.held) pages.append(p);
        const Pages before = pages;
        pages.insertSorted(c.added, byLoads);
        EXPECT_EQ(pages.ids(), c.order);
        for (std::size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(pages.indexOf(c.order[i]), std::ptrdiff_t(i));
        EXPECT_EQ(before.size(), c.held.size());
    }
}

// The index follows the elements through growth, removals and sorts: every element is found at its place
// and an id gone is not found.
TEST(IdentifiedArray, FindsEveryElementAtItsPlaceThroughGrowthAndRemovals) {
    feature::IdentifiedArray<toy::Page::State, std::string,
                             decltype([](const toy::Page::State& p) { return p.title; })>
        pages;
    for (int i = 0; i < 1000; ++i) pages.append({"p" + std::to_string(i), i % 7});
    pages.removeIf([](const toy::Page::State& p) { return p.loads == 3; });
    pages.stableSort([](const auto& a, const auto& b) { return a.loads < b.loads; });
    pages.remove("p0");
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages.indexOf(pages[i].title), std::ptrdiff_t(i));
    EXPECT_FALSE(pages.contains("p3"));
    EXPECT_FALSE(pages.contains("p0"));
    EXPECT_TRUE(pages.contains("p999"));
    EXPECT_EQ(pages.size(), 1000u - 143u - 1u);
    const toy::Page::State* held = pages.find("p999");
    EXPECT_FALSE(pages.append({"p999", 42}));  // replaced in place: what pointed at it sees the new value
    EXPECT_EQ(pages.find("p999"), held);
    EXPECT_EQ(held->loads, 42);
    pages.removeIf([](const toy::Page::State&) { return true; });
    EXPECT_EQ(pages, decltype(pages){});  // emptied equals never filled
    EXPECT_FALSE(pages.contains("p999"));
}

TEST(StackState, IdsAreStablePopRemovesAboveAndCopiesHandOutTheSameIds) {
    feature::StackState<int> stack{10, 20, 30};
    auto ids = stack.ids();
    ASSERT_EQ(ids.size(), 3u);
    auto copy = stack;
    EXPECT_EQ(copy.push(40), stack.push(40));
    EXPECT_TRUE(stack.popFrom(ids[1]));
    EXPECT_EQ(stack.ids(), std::vector<feature::StackElementId>{ids[0]});
    EXPECT_FALSE(stack.popFrom(ids[2]));  // gone already: nothing happens
    auto next = stack.push(50);
    EXPECT_GT(next.value, ids[2].value);  // ids are never reused
    EXPECT_FALSE(stack.push(next, 60));
    EXPECT_EQ(*stack[next], 50);
}

TEST(CasePath, EmbedsExtractsAndNamesThroughWrappers) {
    using Path = feature::CasePath<toy::App::Action, toy::App::Search>;
    auto action = Path::embed(toy::App::Search{"q"});
    ASSERT_NE(Path::extract(action), nullptr);
    EXPECT_EQ(Path::extract(action)->query, "q");
    EXPECT_EQ(Path::name(), "Search");
    toy::App::Action nested = toy::App::TimerAction{toy::Timer::Tick{1}};
    EXPECT_EQ(feature::caseNameOf(nested), "TimerAction.Tick");
    EXPECT_EQ(feature::find<toy::Timer::Tick>(nested)->value, 1);
    EXPECT_FALSE(feature::holds<toy::Timer::Start>(nested));
    toy::App::Action element = toy::App::PathAction{
        feature::StackElement<toy::Page::Action>{feature::StackElementId{3}, toy::Page::Load{}}};
    EXPECT_EQ(feature::caseNameOf(element), "PathAction.StackElement.Load");
    EXPECT_EQ(feature::typeName<toy::Page::Load>(), "toy::Page::Load");
}

TEST(Locked, SerialisesChangesFromManyThreads) {
    feature::Locked<std::vector<int>> values;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) values.withLock([](auto& v) { v.push_back(1); });
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(values.get().size(), 4000u);
}

}  // namespace

namespace names {

enum class Phase { idle = 3, loading = 0, ready = 7 };
FEATURE_NAMES(Phase, idle, loading, ready)

struct Holder {
    enum class Kind { first, second };
    enum class Unnamed { only };
};
FEATURE_NAMES(Holder::Kind, first, second)

enum class Method { Get, SessionEnded, X };
FEATURE_NAMES(Method, Get, SessionEnded, X)

}  // namespace names

TEST(Names, EachCaseHasItsOwnNameInAnyOrderOfValues) {
    using names::Phase;
    static_assert(feature::name(Phase::ready) == "ready");
    const std::vector<std::pair<Phase, std::string_view>> cases = {
        {Phase::idle, "idle"}, {Phase::loading, "loading"}, {Phase::ready, "ready"}};
    for (const auto& [phase, text] : cases) {
        EXPECT_EQ(feature::name(phase), text);
        EXPECT_EQ(feature::show(phase), std::string(text));
    }
    EXPECT_EQ(feature::name(names::Holder::Kind::second), "second");
    EXPECT_EQ(feature::show(std::optional(names::Holder::Kind::first)), "first");
}

TEST(Names, ANameSpelledOtherwiseComesFromTheSameListAsACString) {
    using feature::Spelling;
    using names::Method;
    static_assert(feature::name<Spelling::upper>(Method::Get) == "GET");
    const std::vector<std::tuple<Method, std::string_view, std::string_view>> cases = {
        {Method::Get, "get", "GET"},
        {Method::SessionEnded, "sessionEnded", "SESSIONENDED"},
        {Method::X, "x", "X"}};
    for (const auto& [method, lower, upper] : cases) {
        EXPECT_EQ(feature::name<Spelling::lowerFirst>(method), lower);
        EXPECT_EQ(feature::name<Spelling::upper>(method), upper);
        // Each ends where its C string does, so the next name does not run on.
        EXPECT_EQ(std::string_view(feature::name<Spelling::lowerFirst>(method).data()), lower);
    }
    EXPECT_EQ(feature::name(Method::SessionEnded), "SessionEnded");
    EXPECT_EQ(feature::name<Spelling::upper>(static_cast<Method>(9)), "");
}

TEST(Names, AValueOutsideTheListHasNoNameAndShowsItsNumber) {
    EXPECT_EQ(feature::name(static_cast<names::Phase>(5)), "");
    EXPECT_EQ(feature::show(static_cast<names::Phase>(5)), feature::caseName<names::Phase>() + "(5)");
    static_assert(!feature::Named<names::Holder::Unnamed>);
    static_assert(feature::Named<names::Holder::Kind>);
}
