#include <gtest/gtest.h>

#include <string>

#include "live/cloud/message.hpp"
#include "live/replay/reference.hpp"

using client_core::live::LiveEvent;
using client_core::live::cloud::parse_message;

namespace {

std::string frame(std::string_view type, std::string_view final, std::string_view alternatives) {
    std::string out = "{";
    if (!type.empty()) out += "\"type\":" + std::string(type) + ",";
    out += R"("start":1.5,"duration":2,"is_final":)" + std::string(final) + R"(,"channel":{"alternatives":)" +
           std::string(alternatives) + "}}";
    return out;
}

}  // namespace

TEST(LiveMessages, ResultsBecomeEvents) {
    auto fin = parse_message(frame(R"("Results")", "true",
                                   R"([{"transcript":"hi","confidence":0.25,"languages":["pt","en"]},{"transcript":"no"}])"));
    ASSERT_TRUE(fin);
    EXPECT_EQ(*fin, (LiveEvent{LiveEvent::Final{"hi", "pt", 0.25f, 1.5, 3.5}}));
    auto no_type = parse_message(frame("", "true", R"([{"transcript":"x","languages":[]}])"));
    ASSERT_TRUE(no_type);
    EXPECT_EQ(*no_type, (LiveEvent{LiveEvent::Final{"x", std::nullopt, std::nullopt, 1.5, 3.5}}));
    auto null_type = parse_message(frame("null", "false", R"([{"transcript":"y","confidence":0.9,"languages":["pt"]}])"));
    ASSERT_TRUE(null_type);
    EXPECT_EQ(*null_type, (LiveEvent{LiveEvent::Partial{"y", 1.5, 3.5}}));
    auto array = parse_message(R"([null,0.5,1.25,true,[[["only"]]]])");
    ASSERT_TRUE(array);
    EXPECT_EQ(*array, (LiveEvent{LiveEvent::Final{"only", std::nullopt, std::nullopt, 0.5, 1.75}}));
    auto empty_text = parse_message(frame("", "false", R"([{"transcript":""}])"));
    ASSERT_TRUE(empty_text);
}

TEST(LiveMessages, OtherFramesGiveNothing) {
    const std::string frames[] = {
        frame(R"("results")", "true", R"([{"transcript":"x"}])"),
        frame(R"("Metadata")", "true", R"([{"transcript":"x"}])"),
        frame("", "true", "[]"),
        frame("", "null", R"([{"transcript":"x"}])"),
        frame("", "true", R"([{"confidence":1}])"),
        frame("", "true", R"([{"transcript":"x"}])") + " {}",
        R"({"start":1,"duration":1,"channel":{"alternatives":[{"transcript":"x"}]}})",
        R"({"type":"Results","type":"Results","start":1,"duration":1,"is_final":true,"channel":{"alternatives":[{"transcript":"x"}]}})",
        R"({"start":1,"duration":1,"is_final":true,"channel":null})",
        "not json",
        "",
        R"([0.5,1.25,true,[[["x"]]]])",
    };
    for (const std::string& f : frames) EXPECT_FALSE(parse_message(f)) << f;
}

TEST(LiveMessages, ReplayReferenceLines) {
    auto line = client_core::live::replay::read_reference_line(R"({"channel":"mic","start_ms":10,"end_ms":20,"text":"a"})");
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(line->end_ms, 20u);
    EXPECT_FALSE(client_core::live::replay::read_reference_line(R"({"channel":"mic","start_ms":-1,"end_ms":20,"text":"a"})").ok());
}
