#include "live/replay/transcriber.hpp"
#include "logging/logging.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace client_core::live::replay {
namespace {

using protocol::Channel;
const sync::api::Session session{"s", "d"};

std::vector<float> samples(std::size_t n) {
    return std::vector<float>(n, 0.0f);
}

std::vector<LiveEvent> send_and_poll(LiveSession& s, std::size_t n) {
    EXPECT_TRUE(s.send(samples(n)).ok());
    auto events = s.poll();
    EXPECT_TRUE(events.ok());
    return *events;
}

LiveEvent partial(std::string text, double start, double end) {
    return LiveEvent{LiveEvent::Partial{text, start, end}};
}
LiveEvent final_(std::string text, double start, double end) {
    return LiveEvent{LiveEvent::Final{text, std::nullopt, std::nullopt, start, end}};
}

class Replay : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string reference(const std::string& content) {
        return dir.write("reference.jsonl", content).string();
    }
};

TEST_F(Replay, ProducesPartialsAndFinalsAsAudioArrives) {
    ReplayTranscriber t(
        reference(R"({"channel":"system","start_ms":0,"end_ms":100,"text":"other channel"})"
                  "\r\n\n   \n"
                  R"({"channel":"mic","start_ms":1000,"end_ms":2500,"text":"three small words"})"
                  "\n"));
    auto s = t.open("m", Channel::Mic, 0, session);
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(send_and_poll(**s, 48000).empty());
    EXPECT_EQ(send_and_poll(**s, 1), std::vector<LiveEvent>{partial("three small", 1.0, 2.5)});
    EXPECT_TRUE(send_and_poll(**s, 120000 - 48001).empty());
    EXPECT_EQ(send_and_poll(**s, 1), std::vector<LiveEvent>{final_("three small words", 1.0, 2.5)});
}

TEST_F(Replay, LaterSessionsNeitherRepeatNorShift) {
    std::string path = reference(R"({"channel":"mic","start_ms":1000,"end_ms":2500,"text":"a b c"})"
                                 "\n"
                                 R"({"channel":"mic","start_ms":3000,"end_ms":4000,"text":"d e"})"
                                 "\n"
                                 R"({"channel":"mic","start_ms":0,"end_ms":1500,"text":"early"})");
    ReplayTranscriber t(path);
    {
        auto first = t.open("m", Channel::Mic, 0, session);
        ASSERT_TRUE(first.ok());
        send_and_poll(**first, 144001);  // past the end of "a b c" and the start of "d e"
    }
    // The second session starts at 96,000 (2 s): "early" ended at 1.5 s and is not replayed, "a b c" was
    // delivered, "d e" only showed its partial and shows it again.
    auto second = t.open("m", Channel::Mic, 96000, session);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(send_and_poll(**second, 48001), std::vector<LiveEvent>{partial("d", 1.0, 2.0)});
    // finish turns a shown partial final although its end was not reached.
    EXPECT_EQ((*second)->finish(std::chrono::seconds(3)), std::vector<LiveEvent>{final_("d e", 1.0, 2.0)});
    auto third = t.open("m", Channel::Mic, 0, session);
    ASSERT_TRUE(third.ok());
    // Every final was produced once already ("early" in the first session).
    EXPECT_TRUE(send_and_poll(**third, 48000 * 5).empty());
}

TEST_F(Replay, BadReferenceFiles) {
    logging::Capture capture;
    ReplayTranscriber broken(
        reference("\n"
                  R"({"channel":"mic","start_ms":0,"end_ms":1,"text":"x"})"
                  "\nnot json\n"));
    auto s = broken.open("m", Channel::Mic, 0, session);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), LiveOpenError::Failed);
    auto logged = capture.find("reference line does not parse");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].field("line"), "3");

    ReplayTranscriber missing((dir.path() / "absent.jsonl").string());
    auto none = missing.open("m", Channel::Mic, 0, session);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), LiveOpenError::Unavailable);
    EXPECT_TRUE(capture.contains("replay: could not read the reference transcript"));
}

}  // namespace
}  // namespace client_core::live::replay
