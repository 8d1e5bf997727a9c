// The event stream of a meeting: its lines, its limits, and its request.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

#include "fixture.hpp"

namespace client_core::api_tests {
namespace {

using namespace std::chrono_literals;
using sync::api::CoreApiError;
using sync::api::EventStream;
using sync::http::Clock;
using testing::StreamWriter;

// Hands out the given pieces one read at a time, then ends (or fails).
class Pieces final : public EventStream::Source {
  public:
    Pieces(std::deque<std::string> pieces, bool fail_at_end = false)
        : pieces_(std::move(pieces)), fail_(fail_at_end) {}
    std::optional<std::size_t> read(char* out, std::size_t capacity) override {
        if (pieces_.empty()) {
            if (fail_) return std::nullopt;
            return std::size_t{0};
        }
        std::string& p = pieces_.front();
        std::size_t n = std::min(capacity, p.size());
        std::memcpy(out, p.data(), n);
        p.erase(0, n);
        if (p.empty()) pieces_.pop_front();
        return n;
    }

  private:
    std::deque<std::string> pieces_;
    bool fail_;
};

std::vector<std::string> lines_of(std::deque<std::string> pieces, EventStream::Next* last = nullptr,
                                  bool fail_at_end = false) {
    EventStream stream(std::make_unique<Pieces>(std::move(pieces), fail_at_end));
    std::vector<std::string> out;
    std::string line;
    for (;;) {
        EventStream::Next next = stream.read_line(line);
        if (next != EventStream::Next::Line) {
            if (last != nullptr) *last = next;
            return out;
        }
        out.push_back(line);
    }
}

TEST(EventStreamLines, LineEndsFollowTheStreamRules) {
    using V = std::vector<std::string>;
    struct Case {
        std::deque<std::string> pieces;
        V lines;
    };
    std::vector<Case> cases = {
        {{"event: note\ndata: {}\n\n"}, V{"event: note", "data: {}", ""}},
        {{"a\r\nb\r\n\r\n"}, V{"a", "b", ""}},
        {{"a\rb\n"}, V{"a\rb"}},
        {{"a\r", "\nb"}, V{"a", "b"}},
        {{"da", "ta: x", "\n", "\n"}, V{"data: x", ""}},
        {{"tail"}, V{"tail"}},
        {{"x\n"}, V{"x"}},
        {{""}, V{}},
        {{std::string(20'000, 'y') + "\nz\n"}, V{std::string(20'000, 'y'), "z"}},
    };
    for (const Case& c : cases) {
        EventStream::Next last{};
        EXPECT_EQ(lines_of(c.pieces, &last), c.lines);
        EXPECT_EQ(last, EventStream::Next::End);
    }
}

TEST(EventStreamLines, AFailedReadOrBadUtf8EndsTheStream) {
    EventStream::Next last{};
    EXPECT_EQ(lines_of({"a\nb"}, &last, true), std::vector<std::string>{"a"});
    EXPECT_EQ(last, EventStream::Next::Failed);
    EXPECT_EQ(lines_of({"ok\n\xC3\x28\nlater\n"}, &last), std::vector<std::string>{"ok"});
    EXPECT_EQ(last, EventStream::Next::Failed);
    EXPECT_EQ(lines_of({"\xED\xA0\x80\n"}, &last), std::vector<std::string>{});
    EXPECT_EQ(last, EventStream::Next::Failed);
    EXPECT_EQ(lines_of({"caf\xC3\xA9 \xF0\x9F\x98\x80\n"}, &last), std::vector<std::string>{"café 😀"});
    EXPECT_EQ(last, EventStream::Next::End);
}

TEST(EventStreamLines, ALineWithoutEndFailsAtTheLimit) {
    std::deque<std::string> pieces;
    for (std::size_t sent = 0; sent <= EventStream::kLineLimit; sent += 1 << 20)
        pieces.push_back(std::string(1 << 20, 'a'));
    EventStream::Next last{};
    EXPECT_TRUE(lines_of(pieces, &last).empty());
    EXPECT_EQ(last, EventStream::Next::Failed);
}

TEST(NoteEvents, DecodeOrGiveNothing) {
    using meetings::EnhancedState;
    auto ready = sync::api::parse_note_event(R"({"state":"ready","body":"B","body_version":2})");
    ASSERT_TRUE(ready);
    EXPECT_EQ(*ready, (meetings::EnhancedNote{EnhancedState::Ready, "B", std::nullopt, 2}));
    EXPECT_FALSE(sync::api::parse_note_event(R"({"state":"ready"})"));
    EXPECT_FALSE(sync::api::parse_note_event(R"({"state":"done","body":"B"})"));
    EXPECT_FALSE(sync::api::parse_note_event("not json"));
    EXPECT_FALSE(sync::api::parse_note_event(""));
}

const std::string kEvents = std::string("/meetings/") + kMeeting + "/events";

TEST_F(ApiTest, TheStreamOpensAtTheHeadAndOutlivesTheCallLimit) {
    Reply events = Reply::empty(200);
    events.headers.emplace_back("Content-Type", "text/event-stream");
    events.stream = [](StreamWriter& w) {
        if (!w.pause(800ms)) return;  // the head has gone out; nothing yet
        for (int i = 0; i < 8; ++i) {
            if (!w.send(": keep-alive\n") || !w.pause(200ms)) return;
        }
        w.send("event: transcript\ndata:\n\n");
    };
    fake.on("GET", kEvents, events);
    auto opened = Clock::now();
    auto stream = api.events(session, kMeeting);
    ASSERT_TRUE(stream.ok());
    EXPECT_LT(Clock::now() - opened, 700ms);  // before the first byte
    std::vector<std::string> lines;
    std::string line;
    while (stream->read_line(line) == EventStream::Next::Line) lines.push_back(line);
    EXPECT_GT(Clock::now() - opened, 1500ms);  // past the 1.5 s call limit of these tests
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[8], "event: transcript");
    EXPECT_EQ(lines[9], "data:");
}

TEST_F(ApiTest, SilenceBeyondTheReadLimitEndsTheStream) {
    Reply events = Reply::empty(200);
    events.stream = [](StreamWriter& w) {
        if (w.send("data: a\n\n")) w.pause(5s);
    };
    fake.on("GET", kEvents, events);
    auto stream = api.events(session, kMeeting);
    ASSERT_TRUE(stream.ok());
    std::string line;
    ASSERT_EQ(stream->read_line(line), EventStream::Next::Line);
    ASSERT_EQ(stream->read_line(line), EventStream::Next::Line);
    auto started = Clock::now();
    EXPECT_EQ(stream->read_line(line), EventStream::Next::Failed);
    EXPECT_GE(Clock::now() - started, 900ms);
    EXPECT_LT(Clock::now() - started, 3s);
}

TEST_F(ApiTest, ANoAnswerStreamIsUnreachableAfterTheReadLimit) {
    Reply silent = Reply::empty(200);
    silent.head_delay = 5s;
    fake.on("GET", kEvents, silent);
    auto started = Clock::now();
    auto stream = api.events(session, kMeeting);
    ASSERT_FALSE(stream.ok());
    EXPECT_EQ(stream.error(), CoreApiError::unreachable());
    EXPECT_LT(Clock::now() - started, 3s);
}

TEST_F(ApiTest, TheStreamKeepsTheUsualStatuses) {
    fake.on("GET", kEvents, Reply::json(401, R"({"reason":"revoked"})"));
    auto refused = api.events(session, kMeeting);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), CoreApiError::unauthorized(sync::api::EndReason::Revoked));
    fake.on("GET", kEvents, Reply::empty(503));
    auto down = api.events(session, kMeeting);
    ASSERT_FALSE(down.ok());
    EXPECT_EQ(down.error(), CoreApiError::rejected(503));
}

TEST_F(ApiTest, DroppingTheStreamEndsTheRequest) {
    auto gone = std::make_shared<std::atomic<bool>>(false);
    Reply events = Reply::empty(200);
    events.stream = [gone](StreamWriter& w) {
        for (int i = 0; i < 200; ++i) {
            if (!w.send(std::string(4096, 'x') + "\n") || !w.pause(10ms)) {
                *gone = true;
                return;
            }
        }
    };
    fake.on("GET", kEvents, events);
    {
        auto stream = api.events(session, kMeeting);
        ASSERT_TRUE(stream.ok());
        std::string line;
        ASSERT_EQ(stream->read_line(line), EventStream::Next::Line);
    }
    for (int i = 0; i < 100 && !*gone; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(gone->load());
}

}  // namespace
}  // namespace client_core::api_tests
