// The meeting event follower: the event parser's line rules and its size limit, the follower's answers to
// each outcome of opening the stream and fetching the transcript (scripted), its back-off in virtual time,
// its exit from the watch map, and whole streams from the local Core API over HTTP.
#include "sync/worker/events.hpp"
#include "sync/events/parser.hpp"
#include "sync/events/watch.hpp"
#include "sync/fixture.hpp"
#include "sync/http/core_api.hpp"

#include "support/core_api_fake.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <thread>

namespace sync_test {
namespace {

using namespace std::chrono_literals;
using api::CoreApiError;
using api::EventStream;
using client_core::sync::events::EventParser;
using client_core::sync::events::Watch;
using client_core::testing::CoreApiFake;
using client_core::testing::Reply;
using client_core::testing::StreamWriter;
template <typename T>
using Outcome = api::Outcome<T>;

// Hands out the pieces one read at a time, then ends (or fails). `before(i)` runs before piece i goes out.
class Pieces final : public EventStream::Source {
  public:
    Pieces(std::deque<std::string> pieces, bool fail_at_end = false,
           std::function<void(std::size_t)> before = {})
        : pieces_(std::move(pieces)), fail_(fail_at_end), before_(std::move(before)) {}
    std::optional<std::size_t> read(char* out, std::size_t capacity) override {
        if (pieces_.empty()) {
            if (fail_) return std::nullopt;
            return std::size_t{0};
        }
        if (!started_ && before_) before_(index_);
        started_ = true;
        std::string& p = pieces_.front();
        const std::size_t n = std::min(capacity, p.size());
        std::memcpy(out, p.data(), n);
        p.erase(0, n);
        if (p.empty()) {
            pieces_.pop_front();
            ++index_;
            started_ = false;
        }
        return n;
    }

  private:
    std::deque<std::string> pieces_;
    bool fail_;
    std::function<void(std::size_t)> before_;
    std::size_t index_ = 0;
    bool started_ = false;
};

EventStream stream_of(std::deque<std::string> pieces, bool fail_at_end = false,
                      std::function<void(std::size_t)> before = {}) {
    return EventStream(std::make_unique<Pieces>(std::move(pieces), fail_at_end, std::move(before)));
}

// The text through a stream and the parser: "name|data" per event, "comment", "too large".
std::vector<std::string> parsed(std::deque<std::string> pieces) {
    EventStream stream = stream_of(std::move(pieces));
    EventParser parser;
    std::vector<std::string> out;
    std::string line;
    while (stream.read_line(line) == EventStream::Next::Line) {
        auto fed = parser.feed(line);
        switch (fed.kind) {
            case EventParser::Fed::Kind::Nothing:
                break;
            case EventParser::Fed::Kind::Comment:
                out.push_back("comment");
                break;
            case EventParser::Fed::Kind::Event:
                out.push_back(fed.event->name + "|" + fed.event->data);
                break;
            case EventParser::Fed::Kind::TooLarge:
                out.push_back("too large");
                break;
        }
    }
    return out;
}

const std::string kNote = R"({"state":"ready","body":"# Notes","title":"Weekly sync","body_version":3})";

TEST(SyncEventParser, LinesBecomeEvents) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::deque<std::string> pieces;
        V events;
    };
    const std::vector<Case> cases = {
        {"named event with data", {"event: note\ndata: " + kNote + "\n\n"}, {"note|" + kNote}},
        {"no space after the colon", {"event:note\ndata:" + kNote + "\n\n"}, {"note|" + kNote}},
        {"only one space is taken", {"data:  two\n\n"}, {"message| two"}},
        {"data lines join with line feeds", {"data: a\ndata: b\n\n"}, {"message|a\nb"}},
        {"an event without data", {"event: transcript\n\n"}, {"transcript|"}},
        {"a later event name replaces the first", {"event: transcript\nevent: note\n\n"}, {"note|"}},
        {"carriage return and line feed", {"event: note\r\ndata: x\r\n\r\n"}, {"note|x"}},
        {"a line split across reads", {"event: no", "te\nda", "ta: x\n", "\n"}, {"note|x"}},
        {"a lone carriage return stays in the data", {"data: a\rb\n\n"}, {"message|a\rb"}},
        {"a comment dispatches nothing", {": keep-alive\n\n"}, {"comment"}},
        {"an empty line alone dispatches nothing", {"\n\n\n"}, {}},
        {"other fields are ignored", {"id: 7\nretry: 100\nnonsense\ndata: x\n\n"}, {"message|x"}},
        {"a field without a colon has an empty value", {"data\ndata\n\n"}, {"message|\n"}},
        {"a colon in the value stays", {"data: a: b\n\n"}, {"message|a: b"}},
        {"each event starts afresh", {"event: note\ndata: 1\n\ndata: 2\n\n"}, {"note|1", "message|2"}},
        {"an unfinished event at the end is dropped", {"event: note\ndata: x"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsed(c.pieces), c.events);
    }
}

TEST(SyncEventParser, AnEventMayGatherUpToTheLimit) {
    constexpr std::size_t limit = EventParser::kEventLimit;
    static_assert(limit == 10'485'760);
    const std::string full(limit, 'x');
    const std::string almost(limit - 1, 'x');
    struct Case {
        const char* name;
        std::vector<std::string_view> lines;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"one line of the limit", {full}, true},
        {"two lines that join to the limit", {almost, ""}, true},
        {"two lines one byte past it", {almost, "x"}, false},
        {"many lines past it",
         {std::string_view(full).substr(0, limit / 2), std::string_view(full).substr(0, limit / 2)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventParser parser;
        std::vector<EventParser::Fed::Kind> kinds;
        for (std::string_view value : c.lines)
            kinds.push_back(parser.feed(std::string("data: ").append(value)).kind);
        auto end = parser.feed("");
        if (c.fits) {
            EXPECT_EQ(kinds.back(), EventParser::Fed::Kind::Nothing);
            ASSERT_EQ(end.kind, EventParser::Fed::Kind::Event);
            EXPECT_EQ(end.event->data.size(), limit);
        } else {
            EXPECT_EQ(kinds.back(), EventParser::Fed::Kind::TooLarge);
            EXPECT_EQ(end.kind, EventParser::Fed::Kind::Nothing);  // what was gathered is gone
            parser.feed("data: y");
            auto next = parser.feed("");
            ASSERT_EQ(next.kind, EventParser::Fed::Kind::Event);
            EXPECT_EQ(next.event->data, "y");
        }
    }
}

TEST(SyncEventsBackOff, DoublesFromTwoSecondsUpToTheCap) {
    const std::vector<std::pair<std::uint32_t, std::chrono::seconds>> cases = {
        {0, 2s},    {1, 4s},
        {2, 8s},    {3, 16s},
        {4, 32s},   {5, 64s},
        {6, 128s},  {7, 256s},
        {8, 300s},  {9, 300s},
        {62, 300s}, {63, 300s},
        {64, 300s}, {std::numeric_limits<std::uint32_t>::max(), 300s},
    };
    for (const auto& [failures, wait] : cases) {
        SCOPED_TRACE(failures);
        EXPECT_EQ(worker::backoff(failures, 300s), wait);
    }
    EXPECT_EQ(worker::backoff(1, 3s), 3s);
}

// A clock that moves only when the test lets a wait pass; it knows the deadline a thread waits for.
class WaitClock final : public client_core::utils::SteadyClock {
  public:
    time_point now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    time_point deadline) const override {
        {
            std::lock_guard own(mutex_);
            if (deadline > now_) waiting_ = deadline;
        }
        changed_.notify_all();
        cv.wait_for(lock, 1ms);
    }
    // Waits in real time until a thread waits on this clock; the length of that wait, none after the
    // time-out.
    std::optional<std::chrono::nanoseconds> next_wait(std::chrono::milliseconds timeout = 10s) const {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [&] { return waiting_.has_value(); })) return std::nullopt;
        return *waiting_ - now_;
    }
    // Moves the time to the deadline waited for.
    void pass_wait() {
        std::lock_guard lock(mutex_);
        if (!waiting_) return;
        now_ = *waiting_;
        waiting_.reset();
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    time_point now_ = time_point(std::chrono::hours(1));
    mutable std::optional<time_point> waiting_;
};

class EventsTest : public SyncFixture {
  public:
    void SetUp() override {
        SyncFixture::SetUp();
        clock = std::make_shared<WaitClock>();
        shared().timing.clock = clock;
        api().transcript = [](const api::Session&, const std::string&) -> Outcome<api::RemoteTranscript> {
            return api::RemoteTranscript{};
        };
    }
    void TearDown() override {
        if (follower_.joinable()) {
            watch->stop();
            follower_.join();
        }
        SyncFixture::TearDown();
    }

    // A meeting that still has the default title.
    void untitled_meeting() {
        begin_meeting(kM1, 1'700'000'000'000, kTeam, kUntitled);
        stop_meeting(kM1, 1'700'000'000'000, 60'000, kTeam, kUntitled);
    }

    // Puts a watch for the meeting in the map and follows it on a thread of its own.
    void follow() {
        watch = std::make_shared<Watch>();
        {
            std::lock_guard lock(shared().watches_mutex);
            shared().watches[kM1] = watch;
        }
        follower_ = std::thread([s = shared_ptr(), w = watch, this] {
            worker::follow(s, kM1, w);
            ended_.set_value();
        });
    }
    // Whether the follower ended by itself within the time-out.
    bool ended(std::chrono::milliseconds timeout = 10s) {
        if (ended_future_.wait_for(timeout) != std::future_status::ready) return false;
        follower_.join();
        return true;
    }
    // Unwatches and waits for the follower's end.
    bool unwatch() {
        watch->stop();
        return ended();
    }
    std::shared_ptr<Watch> watched() {
        std::lock_guard lock(shared().watches_mutex);
        auto it = shared().watches.find(kM1);
        return it == shared().watches.end() ? nullptr : it->second;
    }

    std::vector<std::string> events_seen() const {
        std::vector<std::string> out;
        for (const auto& e : log.find("meeting event", worker::kLogTarget)) out.push_back(*e.field("event"));
        return out;
    }
    std::vector<std::string> retry_warnings() const {
        std::vector<std::string> out;
        for (const auto& e : log.find("meeting events stream failed; retrying", worker::kLogTarget))
            out.push_back(e.text());
        return out;
    }

    std::shared_ptr<WaitClock> clock;
    std::shared_ptr<Watch> watch;

  private:
    std::promise<void> ended_;
    std::future<void> ended_future_ = ended_.get_future();
    std::thread follower_;
};

const std::string kCallEvents = std::string("events ") + kM1;
const std::string kCallTranscript = std::string("transcript ") + kM1;

// Answers events with one stream of these pieces, then streams that end at once.
void stream_once(EventsTest& t, std::deque<std::string> pieces, bool fail_at_end = false,
                 std::function<void(std::size_t)> before = {}) {
    auto first = std::make_shared<std::atomic<bool>>(true);
    t.api().events = [first, pieces, fail_at_end, before](const api::Session&,
                                                          const std::string&) -> Outcome<EventStream> {
        if (first->exchange(false)) return stream_of(pieces, fail_at_end, before);
        return stream_of({});
    };
}

struct FollowRow {
    std::string name;
    std::function<void(EventsTest&)> arrange;
    bool ends_itself;                 // else it reads the stream to its end and waits to reopen
    std::vector<std::string> calls;   // the Core API calls before that
    std::vector<std::string> heard;   // the listener's calls
    std::vector<std::string> events;  // the events dispatched, by name
};

class SyncEventsFollowerRows : public EventsTest, public ::testing::WithParamInterface<FollowRow> {};

TEST_P(SyncEventsFollowerRows, Outcome) {
    const FollowRow& row = GetParam();
    row.arrange(*this);
    follow();
    if (row.ends_itself) {
        ASSERT_TRUE(ended()) << "the follower went on";
    } else {
        EXPECT_EQ(clock->next_wait(), std::chrono::nanoseconds(2s));  // the reopen after the stream's end
        EXPECT_EQ(api().calls(), row.calls);
        ASSERT_TRUE(unwatch());
    }
    EXPECT_EQ(api().calls(), row.calls);
    EXPECT_EQ(listener().calls(), row.heard);
    EXPECT_EQ(events_seen(), row.events);
    EXPECT_TRUE(retry_warnings().empty());
    EXPECT_EQ(watched(), nullptr) << "the follower left its watch in the map";
}

INSTANTIATE_TEST_SUITE_P(
    SyncEvents, SyncEventsFollowerRows,
    ::testing::Values(
        FollowRow{"NoSessionEndsWithoutACall",
                  [](EventsTest& t) { t.shared().session_slot->set(std::nullopt); },
                  true,
                  {},
                  {},
                  {}},
        FollowRow{"UnauthorizedEnds",
                  [](EventsTest& t) {
                      t.api().events = [](const auto&...) -> Outcome<EventStream> {
                          return client_core::utils::Err{CoreApiError::unauthorized(api::EndReason::Revoked)};
                      };
                  },
                  true,
                  {kCallEvents},
                  {},
                  {}},
        FollowRow{"SessionChangeWhileOpeningDropsTheStream",
                  [](EventsTest& t) {
                      t.api().events = [&t](const auto&...) -> Outcome<EventStream> {
                          t.change_session();
                          return stream_of({"event: transcript\n\n"});
                      };
                  },
                  true,
                  {kCallEvents},
                  {},
                  {}},
        FollowRow{"TranscriptUnauthorizedOnConnectEnds",
                  [](EventsTest& t) {
                      stream_once(t, {"event: note\ndata: " + kNote + "\n\n"});
                      t.api().transcript = [](const auto&...) -> Outcome<api::RemoteTranscript> {
                          return client_core::utils::Err{CoreApiError::unauthorized(api::EndReason::Ended)};
                      };
                  },
                  true,
                  {kCallEvents, kCallTranscript},
                  {},
                  {}},
        FollowRow{"TranscriptFailureOnConnectGoesOn",
                  [](EventsTest& t) {
                      stream_once(t, {"event: transcript\n\n"});
                      t.api().transcript = [](const auto&...) -> Outcome<api::RemoteTranscript> {
                          return client_core::utils::Err{CoreApiError::rejected(500)};
                      };
                  },
                  false,
                  {kCallEvents, kCallTranscript, kCallTranscript},
                  {},
                  {"transcript"}},
        FollowRow{"TranscriptEventUnauthorizedEnds",
                  [](EventsTest& t) {
                      stream_once(t, {"event: transcript\n\ndata: after\n\n"});
                      auto first = std::make_shared<std::atomic<bool>>(true);
                      t.api().transcript = [first](const auto&...) -> Outcome<api::RemoteTranscript> {
                          if (first->exchange(false)) return api::RemoteTranscript{};
                          return client_core::utils::Err{CoreApiError::unauthorized(api::EndReason::Ended)};
                      };
                  },
                  true,
                  {kCallEvents, kCallTranscript, kCallTranscript},
                  {},
                  {"transcript"}},
        FollowRow{"SessionChangeMidEventDispatchesNothing",
                  [](EventsTest& t) {
                      t.untitled_meeting();
                      stream_once(t, {"event: note\n", "data: " + kNote + "\n", "\n"}, false,
                                  [&t](std::size_t i) {
                                      if (i == 2) t.change_session();
                                  });
                  },
                  true,
                  {kCallEvents, kCallTranscript},
                  {},
                  {}},
        FollowRow{"NoteIsStored",
                  [](EventsTest& t) {
                      t.untitled_meeting();
                      stream_once(t, {"event: note\ndata: " + kNote + "\n\n"});
                  },
                  false,
                  {kCallEvents, kCallTranscript},
                  {std::string("meeting_retitled ") + kM1, std::string("enhanced_notes_changed ") + kM1},
                  {"note"}},
        FollowRow{"NoteThatDoesNotDecodeIsDropped",
                  [](EventsTest& t) {
                      t.untitled_meeting();
                      stream_once(t, {"event: note\ndata: {\"state\":\"done\"}\n\n"});
                  },
                  false,
                  {kCallEvents, kCallTranscript},
                  {},
                  {"note"}},
        FollowRow{"OtherEventsAreReadAndDropped",
                  [](EventsTest& t) { stream_once(t, {"event: ping\ndata: x\n\ndata: y\n\n: quiet\n\n"}); },
                  false,
                  {kCallEvents, kCallTranscript},
                  {},
                  {"ping", "message"}},
        FollowRow{"ReadFailureReopensLikeAnEnd",
                  [](EventsTest& t) {
                      stream_once(t, {"event: transcript\n\n", "data: x"}, true);
                  },
                  false,
                  {kCallEvents, kCallTranscript, kCallTranscript},
                  {},
                  {"transcript"}},
        FollowRow{"LineThatIsNotUtf8EndsTheStream",
                  [](EventsTest& t) { stream_once(t, {"data: \xff\n\nevent: transcript\n\n"}); },
                  false,
                  {kCallEvents, kCallTranscript},
                  {},
                  {}}),
    [](const ::testing::TestParamInfo<FollowRow>& info) { return info.param.name; });

using SyncEventsFollower = EventsTest;

TEST_F(SyncEventsFollower, OpeningBacksOffAndASuccessfulOpenResetsIt) {
    std::vector<Outcome<EventStream>> answers;
    answers.emplace_back(client_core::utils::Err{CoreApiError::unreachable()});
    answers.emplace_back(client_core::utils::Err{CoreApiError::conflict()});
    answers.emplace_back(client_core::utils::Err{CoreApiError::rejected(503)});
    answers.emplace_back(stream_of({}));
    answers.emplace_back(client_core::utils::Err{CoreApiError::unreachable()});
    auto next = std::make_shared<std::vector<Outcome<EventStream>>>(std::move(answers));
    auto index = std::make_shared<std::atomic<std::size_t>>(0);
    api().events = [next, index](const auto&...) -> Outcome<EventStream> {
        const std::size_t i = index->fetch_add(1);
        if (i < next->size()) return std::move((*next)[i]);
        return client_core::utils::Err{CoreApiError::unreachable()};
    };
    follow();
    std::vector<std::chrono::nanoseconds> waits;
    for (int i = 0; i < 5; ++i) {
        auto wait = clock->next_wait();
        ASSERT_TRUE(wait) << "no wait " << i;
        waits.push_back(*wait);
        clock->pass_wait();
    }
    ASSERT_EQ(clock->next_wait(), std::chrono::nanoseconds(4s));
    ASSERT_TRUE(unwatch());
    EXPECT_EQ(waits, (std::vector<std::chrono::nanoseconds>{2s, 4s, 8s, 2s, 2s}));
    const std::string id = kM1;
    EXPECT_EQ(retry_warnings(),
              (std::vector<std::string>{
                  "meeting events stream failed; retrying  error=\"Unreachable\" failures=1 meeting_id=\"" +
                      id + "\" wait_secs=2",
                  "meeting events stream failed; retrying  error=\"Conflict\" failures=2 meeting_id=\"" + id +
                      "\" wait_secs=4",
                  "meeting events stream failed; retrying  error=\"Rejected(503)\" failures=3 meeting_id=\"" +
                      id + "\" wait_secs=8",
                  "meeting events stream failed; retrying  error=\"Unreachable\" failures=1 meeting_id=\"" +
                      id + "\" wait_secs=2",
                  "meeting events stream failed; retrying  error=\"Unreachable\" failures=2 meeting_id=\"" +
                      id + "\" wait_secs=4",
              }));
    // The transcript is fetched once per opened stream, before anything is read.
    auto calls = api().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kCallTranscript), 1);
}

TEST_F(SyncEventsFollower, UnwatchEndsABackOffAtOnce) {
    api().events = [](const auto&...) -> Outcome<EventStream> {
        return client_core::utils::Err{CoreApiError::unreachable()};
    };
    follow();
    ASSERT_EQ(clock->next_wait(), std::chrono::nanoseconds(2s));
    ASSERT_TRUE(unwatch());
    EXPECT_EQ(api().calls(), std::vector<std::string>{kCallEvents});
    EXPECT_EQ(watched(), nullptr);
}

// What escapes the follower ends only its thread, with an error line, and frees the meeting to be watched
// again.
TEST_F(SyncEventsFollower, AFailureThatEscapesEndsOnlyTheFollower) {
    api().events = [](const auto&...) -> Outcome<EventStream> { throw std::runtime_error("boom"); };
    follow();
    ASSERT_TRUE(ended());
    const auto failed = log.find("the meeting events thread failed", worker::kLogTarget);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, client_core::logging::Level::Error);
    EXPECT_EQ(failed[0].field("meeting_id"), kM1);
    EXPECT_EQ(failed[0].field("error"), "boom");
    EXPECT_EQ(watched(), nullptr);
}

// After unwatch_meeting and a new watch_meeting for the meeting, the old follower's exit leaves the new
// watch in place.
TEST_F(SyncEventsFollower, AnUnwatchedFollowerLeavesTheNewerWatch) {
    api().events = [](const auto&...) -> Outcome<EventStream> { return stream_of({}); };
    follow();
    ASSERT_EQ(clock->next_wait(), std::chrono::nanoseconds(2s));
    auto newer = std::make_shared<Watch>();
    {
        std::lock_guard lock(shared().watches_mutex);
        shared().watches[kM1] = newer;
    }
    ASSERT_TRUE(unwatch());
    EXPECT_EQ(watched(), newer);
}

// Whole streams from the local Core API through the HTTP client.
class SyncEventsOverHttp : public EventsTest {
  public:
    void SetUp() override {
        EventsTest::SetUp();
        shared().api = std::make_shared<client_core::sync::http::HttpCoreApi>(fake.base_url());
    }

    // The paths of the requests, in order.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : fake.received()) out.push_back(r.path());
        return out;
    }

    CoreApiFake fake;
    const std::string events_path = std::string("/meetings/") + kM1 + "/events";
    const std::string transcript_path = std::string("/meetings/") + kM1 + "/transcript";
};

Reply event_stream(std::function<void(StreamWriter&)> write) {
    Reply reply = Reply::empty(200);
    reply.headers.emplace_back("Content-Type", "text/event-stream");
    reply.stream = std::move(write);
    return reply;
}

TEST_F(SyncEventsOverHttp, NoteAndTranscriptEventsReachTheStoreAndTheListener) {
    untitled_meeting();
    fake.on("GET", transcript_path,
            Reply::json(200, R"({"closed":true,"lines":[{"channel":"mic","line_seq":0,"start_sample":0,)"
                             R"("end_sample":48000,"text":"hello"}]})"));
    auto opened = std::make_shared<std::atomic<int>>(0);
    fake.on("GET", events_path, [opened](const client_core::testing::Received&) {
        if (opened->fetch_add(1) > 0) return event_stream([](StreamWriter&) {});  // closes at once
        return event_stream([](StreamWriter& w) {
            w.send(": keep-alive\n\n");
            w.send("event: note\ndata: " + kNote.substr(0, 20));
            w.send(kNote.substr(20) + "\n\n");
            w.send("event: transcript\r\n\r\n");
        });
    });

    follow();
    ASSERT_EQ(clock->next_wait(), std::chrono::nanoseconds(2s));
    EXPECT_EQ(paths(), (std::vector<std::string>{events_path, transcript_path, transcript_path}));
    EXPECT_EQ(fake.received()[0].header("Accept"), "text/event-stream");
    EXPECT_EQ(listener().calls(), (std::vector<std::string>{std::string("transcript_replaced ") + kM1,
                                                            std::string("meeting_retitled ") + kM1,
                                                            std::string("enhanced_notes_changed ") + kM1}));
    EXPECT_EQ(column(kM1, "title"), "Weekly sync");
    EXPECT_EQ(column(kM1, "enhanced_body"), "# Notes");
    EXPECT_EQ(count(std::string("transcript_lines WHERE meeting_id = '") + kM1 + "'"), 1);
    EXPECT_EQ(events_seen(), (std::vector<std::string>{"note", "transcript"}));

    // The server closes the next stream at once: it is reopened every 2 s, without warnings.
    for (int i = 0; i < 2; ++i) {
        clock->pass_wait();
        ASSERT_EQ(clock->next_wait(), std::chrono::nanoseconds(2s));
    }
    ASSERT_TRUE(unwatch());
    EXPECT_EQ(paths().size(), 7u);
    EXPECT_TRUE(retry_warnings().empty());
    EXPECT_EQ(watched(), nullptr);
}

TEST_F(SyncEventsOverHttp, ACommentAfterUnwatchEndsTheFollower) {
    auto go_on = std::make_shared<std::atomic<bool>>(false);
    fake.on("GET", events_path, event_stream([go_on](StreamWriter& w) {
                w.send(": one\n");
                while (!go_on->load())
                    if (!w.pause(5ms)) return;
                w.send(": two\n");
                w.pause(30s);  // the stream stays open
            }));
    follow();
    ASSERT_TRUE(fake.wait_for(2));  // opened, and the transcript asked for
    watch->stop();
    go_on->store(true);
    EXPECT_TRUE(ended(10s)) << "the follower did not end at the comment";
    EXPECT_EQ(watched(), nullptr);
}

TEST_F(SyncEventsOverHttp, AnEventPastTheLimitEndsTheStreamWhichIsReopened) {
    untitled_meeting();
    auto opened = std::make_shared<std::atomic<int>>(0);
    fake.on("GET", events_path, [opened](const client_core::testing::Received&) {
        if (opened->fetch_add(1) > 0)
            return event_stream([](StreamWriter& w) { w.send("event: note\ndata: " + kNote + "\n\n"); });
        return event_stream([](StreamWriter& w) {
            const std::string line = "data: " + std::string(1'048'576, 'x') + "\n";
            for (int i = 0; i < 11; ++i)
                if (!w.send(line)) return;
            w.pause(30s);  // only the limit ends this stream
        });
    });
    follow();
    ASSERT_EQ(clock->next_wait(30s), std::chrono::nanoseconds(2s));
    const auto too_large = log.find("meeting event too large; reopening the stream", worker::kLogTarget);
    ASSERT_EQ(too_large.size(), 1u);
    EXPECT_EQ(too_large[0].field("limit"), "10485760");
    EXPECT_TRUE(events_seen().empty());

    clock->pass_wait();
    ASSERT_EQ(clock->next_wait(), std::chrono::nanoseconds(2s));
    EXPECT_EQ(events_seen(), std::vector<std::string>{"note"});
    EXPECT_EQ(column(kM1, "title"), "Weekly sync");
    ASSERT_TRUE(unwatch());
}

TEST_F(SyncEventsOverHttp, UnauthorizedEndsTheFollowerWithoutAWarning) {
    fake.on("GET", events_path, Reply::json(401, R"({"reason":"revoked"})"));
    follow();
    ASSERT_TRUE(ended());
    EXPECT_EQ(paths(), std::vector<std::string>{events_path});
    EXPECT_TRUE(retry_warnings().empty());
    EXPECT_EQ(watched(), nullptr);
}

}  // namespace
}  // namespace sync_test
