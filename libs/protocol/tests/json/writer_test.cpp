#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "json/json.hpp"

namespace pj = protocol::json;

namespace sample_w {
struct Put {
    std::string team_id;
    std::optional<std::string> folder_id;
    std::optional<std::int64_t> started;
    double position = 0;
};
constexpr auto describe(pj::Tag<Put>) {
    using namespace protocol::json;
    return body<Put>("Put", required("team_id", &Put::team_id), optional("folder_id", &Put::folder_id),
                     omitted_when_absent("started", &Put::started), required("position", &Put::position));
}
}  // namespace sample_w

TEST(JsonWriter, ShortestRoundTripNumbers) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{1.5, "1.5"},        {3.0, "3.0"},         {-0.0, "-0.0"},   {0.0, "0.0"},
                          {1e16, "1e16"},      {1e15, "1000000000000000.0"},           {1e-7, "1e-7"},
                          {0.001234, "0.001234"}, {0.1, "0.1"},      {123.456, "123.456"},
                          {1.2345e20, "1.2345e20"}, {5e-324, "5e-324"}, {-2.5e-10, "-2.5e-10"},
                          {1.7976931348623157e308, "1.7976931348623157e308"}};
    for (const Case& c : cases) {
        std::string text = pj::format_double(c.value);
        EXPECT_EQ(text, c.text);
        auto back = pj::read_body_from_str<double>(text);
        ASSERT_TRUE(back.ok()) << text;
        EXPECT_EQ(*back, c.value);
    }
}

TEST(JsonWriter, EscapesAndStyles) {
    std::string s;
    pj::append_quoted(s, "a\"b\\c\n\x01\x7f\xc3\xa9/");
    EXPECT_EQ(s, "\"a\\\"b\\\\c\\n\\u0001\x7f\xc3\xa9/\"");

    pj::Writer compact;
    compact.begin_object().key("a").begin_array().value(1).value("x").null().end_array().key("b").begin_object()
        .end_object().end_object();
    EXPECT_EQ(compact.text(), R"({"a":[1,"x",null],"b":{}})");

    pj::Writer pretty(pj::Writer::Style::Pretty);
    pretty.begin_object().key("a").begin_array().value(1).value(true).end_array().key("e").begin_array().end_array()
        .key("o").begin_object().key("k").value(std::numeric_limits<double>::quiet_NaN()).end_object().end_object();
    EXPECT_EQ(pretty.text(), "{\n  \"a\": [\n    1,\n    true\n  ],\n  \"e\": [],\n  \"o\": {\n    \"k\": null\n  }\n}");
}

TEST(JsonWriter, RequestBodiesKeepFieldOrderAndAbsencePolicy) {
    sample_w::Put put{"t", std::nullopt, std::nullopt, INFINITY};
    EXPECT_EQ(pj::to_request_body(put), "{\n  \"team_id\": \"t\",\n  \"folder_id\": null,\n  \"position\": null\n}");
    put.started = -5;
    put.position = 2;
    EXPECT_EQ(pj::to_json(put), R"({"team_id":"t","folder_id":null,"started":-5,"position":2.0})");
    auto back = pj::read_body_from_str<sample_w::Put>(pj::to_json(put));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->started, -5);
}

TEST(JsonWriter, ValuesRoundTrip) {
    const char* text = R"({"a":[1,-2,2.5,"x\u0000",true,null],"a":{},"b":[]})";
    auto v = pj::read_body_from_str<pj::Value>(text);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->as_object().size(), 3u);
    EXPECT_EQ(pj::to_text(*v), R"({"a":[1,-2,2.5,"x\u0000",true,null],"a":{},"b":[]})");
}
