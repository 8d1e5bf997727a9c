#include <gtest/gtest.h>

#include <cmath>

#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace pj = protocol::json;

namespace sample {

struct Inner {
    std::string name;
    std::optional<std::string> id;
};
constexpr auto describe(pj::Tag<Inner>) {
    using namespace protocol::json;
    return body<Inner>("Inner", required("name", &Inner::name), optional("id", &Inner::id));
}

struct Outer {
    std::string title;
    std::int64_t version = 0;
    std::uint64_t count = 0;
    double position = 0;
    float score = 0;
    bool done = false;
    Inner inner;
    std::optional<std::string> note;
    std::vector<std::string> tags;
    std::optional<std::string> folder;
};
constexpr auto describe(pj::Tag<Outer>) {
    using namespace protocol::json;
    return body<Outer>("Outer", required("title", &Outer::title), required("version", &Outer::version),
                       required("count", &Outer::count), required("position", &Outer::position),
                       required("score", &Outer::score), required("done", &Outer::done),
                       required("inner", &Outer::inner), optional("note", &Outer::note),
                       defaulted("tags", &Outer::tags), defaulted("folder", &Outer::folder));
}

struct Defaults {
    std::string text;
    pj::StringMap map;
};
constexpr auto describe(pj::Tag<Defaults>) {
    using namespace protocol::json;
    return body<Defaults>("Defaults", defaulted("text", &Defaults::text), defaulted("map", &Defaults::map));
}

struct One {
    std::int64_t n = 0;
};
constexpr auto describe(pj::Tag<One>) {
    using namespace protocol::json;
    return body<One>("One", required("n", &One::n));
}

// A body that nests itself, for the depth budget.
struct Node {
    std::vector<Node> children;
};
constexpr auto describe(pj::Tag<Node>) {
    using namespace protocol::json;
    return body<Node>("Node", defaulted("children", &Node::children));
}

struct Skipper {
    std::int64_t n = 0;
};
constexpr auto describe(pj::Tag<Skipper>) {
    using namespace protocol::json;
    return body<Skipper>("Skipper", required("n", &Skipper::n));
}

}  // namespace sample

using sample::Defaults;
using sample::One;
using sample::Outer;

namespace {

const char* kFull =
    R"({"title":"T","version":-3,"count":7,"position":1.5,"score":2,"done":true,)"
    R"("inner":{"name":"n","id":null},"note":"x","tags":["a","b"],"folder":"f"})";

template <typename T>
std::string error_of(std::string_view text) {
    auto r = pj::read_body_from_str<T>(text);
    if (r.ok()) return "<ok>";
    return r.error().text();
}

}  // namespace

TEST(JsonDecode, ObjectFormInAnyOrderAndUnknownKeysSkipped) {
    auto r = pj::read_body_from_str<Outer>(kFull);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r->title, "T");
    EXPECT_EQ(r->version, -3);
    EXPECT_EQ(r->count, 7u);
    EXPECT_EQ(r->position, 1.5);
    EXPECT_EQ(r->score, 2.0f);
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->inner.name, "n");
    EXPECT_FALSE(r->inner.id);
    EXPECT_EQ(r->note, "x");
    EXPECT_EQ(r->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r->folder, "f");

    auto reversed = pj::read_body_from_str<Outer>(
        R"( {"folder":"f","tags":["a","b"],"note":"x","inner":["n",null],"done":true,"score":2,)"
        R"("position":1.5,"count":7,"version":-3,"Title":"no","x":{"deep":[1,{"a":[]}]},"title":"T"} )");
    ASSERT_TRUE(reversed.ok()) << reversed.error().text();
    EXPECT_EQ(reversed->title, "T");
    EXPECT_EQ(reversed->inner.name, "n");
}

// Keys in the declared order are matched against the input in place; every other spelling of the same key
// (escaped, padded, cut short or run on) must still read as the key it spells.
TEST(JsonDecode, KeysMatchWhateverTheirSpelling) {
    struct Case {
        const char* input;
        const char* result;  // the inner name, or the error text
    };
    const Case cases[] = {
        {R"({"name":"a","id":"b"})", "a"},
        {R"({"n\u0061me":"a"})", "a"},
        {R"({ "name" : "a" , "id" : null })", "a"},
        {R"({"nam":"x","name":"a","namex":"y"})", "a"},
        {R"({"name":"a","n\u0061me":"b"})", "duplicate field `name` at line 1 column 23"},
        {R"({"n\u0061me":"a","name":"b"})", "duplicate field `name` at line 1 column 23"},
        {R"({"name)", "EOF while parsing a string at line 1 column 6"},
        {R"({"name")", "EOF while parsing an object at line 1 column 7"},
        {R"({"name":"a",})", "trailing comma at line 1 column 13"},
        {R"({"name":"a","id":"b",,)", "key must be a string at line 1 column 22"},
        {R"({"id":null})", "missing field `name` at line 1 column 11"},
    };
    for (const Case& c : cases) {
        auto r = pj::read_body_from_str<sample::Inner>(c.input);
        EXPECT_EQ(r.ok() ? r->name : r.error().text(), c.result) << c.input;
    }
}

// Plain integers read on their own path; the ones next to the 64-bit limits take the general one.
TEST(JsonDecode, IntegersAtTheLimits) {
    auto big = pj::read_body_from_str<std::uint64_t>("9999999999999999999");
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(*big, 9999999999999999999u);
    auto negative =
        pj::read_body_from_str<std::vector<std::int64_t>>("[-1,-9223372036854775807,-9223372036854775808]");
    ASSERT_TRUE(negative.ok());
    EXPECT_EQ(*negative, (std::vector<std::int64_t>{-1, -9223372036854775807, INT64_MIN}));
    EXPECT_EQ(error_of<std::int64_t>("-9223372036854775809"),
              "invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 20");
    EXPECT_EQ(error_of<std::int64_t>("-9999999999999999999"),
              "invalid type: floating point `-1e19`, expected i64 at line 1 column 20");
    EXPECT_EQ(error_of<std::int64_t>("12a"), "trailing characters at line 1 column 3");
    auto d = pj::read_body_from_str<std::vector<double>>("[-12,7]");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(*d, (std::vector<double>{-12.0, 7.0}));
}

// A list's room is guessed from its first element: a short first one before long ones, and a long first
// one before short ones, read all alike.
TEST(JsonDecode, ListsOfBodiesWhateverTheirFirstElement) {
    std::string short_first = R"([{"name":"a"})";
    std::string long_first = "[{\"name\":\"" + std::string(5000, 'x') + "\"}";
    for (int i = 0; i < 300; ++i) {
        short_first += ",{\"name\":\"" + std::string(std::size_t(i), 'y') + "\",\"id\":\"i\"}";
        long_first += ",{\"name\":\"z\"}";
    }
    short_first += ']';
    long_first += ']';
    auto a = pj::read_list_from_str<sample::Inner>(short_first);
    ASSERT_TRUE(a.ok()) << a.error().text();
    ASSERT_EQ(a->size(), 301u);
    EXPECT_EQ(a->front().name, "a");
    EXPECT_EQ((*a)[300].name, std::string(299, 'y'));
    EXPECT_EQ((*a)[300].id, "i");
    auto b = pj::read_list_from_str<sample::Inner>(long_first);
    ASSERT_TRUE(b.ok()) << b.error().text();
    ASSERT_EQ(b->size(), 301u);
    EXPECT_EQ(b->front().name.size(), 5000u);
    EXPECT_EQ(b->back().name, "z");
    EXPECT_EQ(error_of<std::vector<sample::Inner>>(R"([{"name":"a"},{"id":null}])"),
              "missing field `name` at line 1 column 25");
}

TEST(JsonDecode, ArrayFormTakesDefaultsOnlyAtTheEnd) {
    auto r = pj::read_body_from_str<Outer>(R"(["T",1,2,3,4,false,{"name":"n"},null])");
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_FALSE(r->note);
    EXPECT_TRUE(r->tags.empty());
    EXPECT_FALSE(r->folder);
    EXPECT_EQ(error_of<Outer>(R"(["T",1,2,3,4,false,{"name":"n"}])"),
              "invalid length 7, expected struct Outer with 10 elements at line 1 column 32");
    EXPECT_EQ(error_of<Outer>(R"(["T",1,2,3,4,false,{"name":"n"},null,[],null,5])"),
              "trailing characters at line 1 column 46");
    EXPECT_EQ(error_of<Outer>(R"(["T",1,2,3,4,false,{"name":"n"},null,[],null,])"),
              "trailing comma at line 1 column 46");
    EXPECT_EQ(error_of<One>("[]"), "invalid length 0, expected struct One with 1 element at line 1 column 2");
    auto d = pj::read_body_from_str<Defaults>("[]");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->text, "");
}

TEST(JsonDecode, ErrorTexts) {
    struct Case {
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"{}", "missing field `n` at line 1 column 2"},
        {R"({"version":1})", "missing field `n` at line 1 column 13"},
        {R"({"n":1,"n":1})", "duplicate field `n` at line 1 column 10"},
        {R"({"n":1.0})", "invalid type: floating point `1.0`, expected i64 at line 1 column 8"},
        {R"({"n":1e3})", "invalid type: floating point `1000.0`, expected i64 at line 1 column 8"},
        {R"({"n":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 24"},
        {R"({"n":-9223372036854775809})",
         "invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 25"},
        {R"({"n":"5"})", "invalid type: string \"5\", expected i64 at line 1 column 8"},
        {R"({"n":null})", "invalid type: null, expected i64 at line 1 column 9"},
        {R"({"n":[1]})", "invalid type: sequence, expected i64 at line 1 column 5"},
        {R"({"n":1} x)", "trailing characters at line 1 column 9"},
        {R"({"n":1}{})", "trailing characters at line 1 column 8"},
        {"true", "invalid type: boolean `true`, expected struct One at line 1 column 4"},
        {"\"a\\nb\"", "invalid type: string \"a\\nb\", expected struct One at line 1 column 6"},
        {"null", "invalid type: null, expected struct One at line 1 column 4"},
        {"12", "invalid type: integer `12`, expected struct One at line 1 column 2"},
        {R"({"n":1,})", "trailing comma at line 1 column 8"},
        {R"({"n" 1})", "expected `:` at line 1 column 6"},
        {R"({"n":1 "m":2})", "expected `,` or `}` at line 1 column 8"},
        {R"({n:1})", "key must be a string at line 1 column 2"},
        {R"({"n":1)", "EOF while parsing an object at line 1 column 6"},
        {R"({"x":nul})", "expected ident at line 1 column 9"},
        {R"({"x":tru)", "EOF while parsing a value at line 1 column 8"},
        {R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
        {R"({"x":[1,]})", "trailing comma at line 1 column 9"},
        {R"({"x":"ab)", "EOF while parsing a string at line 1 column 8"},
        {"{\"x\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"},
        {R"({"x":"\q"})", "invalid escape at line 1 column 8"},
        {R"({"x":"\u12"})", "invalid escape at line 1 column 11"},
        {R"({"x":"\uD800"})", "unexpected end of hex escape at line 1 column 13"},
        {R"({"x":"\uD800\u0041"})", "lone leading surrogate in hex escape at line 1 column 18"},
        {R"({"x":"\uDC00"})", "lone leading surrogate in hex escape at line 1 column 12"},
        {"{\"x\":\"\xff\"}", "invalid unicode code point at line 1 column 7"},
        {"{\"x\":\"\xc3\"}", "invalid unicode code point at line 1 column 7"},
        {R"({"x":-})", "invalid number at line 1 column 7"},
        {R"({"x":01})", "invalid number at line 1 column 7"},
        {R"({"x":1.})", "invalid number at line 1 column 8"},
        {R"({"x":@})", "expected value at line 1 column 6"},
        {R"({"n":1e400})", "number out of range at line 1 column 10"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<One>(c.input), c.error) << c.input;
    EXPECT_EQ(error_of<sample::Inner>(R"({"id":null,"name":"a","id":null})"),
              "duplicate field `id` at line 1 column 26");
    EXPECT_EQ(error_of<Outer>(R"({"version":1,"inner":{}})"), "missing field `name` at line 1 column 23");
}

TEST(JsonDecode, NumberKinds) {
    EXPECT_EQ(error_of<sample::Inner>(R"({"name":1.5})"),
              "invalid type: floating point `1.5`, expected a string at line 1 column 11");
    auto u = pj::read_body_from_str<std::uint64_t>("18446744073709551615");
    ASSERT_TRUE(u.ok());
    EXPECT_EQ(*u, 18446744073709551615u);
    EXPECT_EQ(error_of<std::uint64_t>("-1"), "invalid value: integer `-1`, expected u64 at line 1 column 2");
    EXPECT_EQ(error_of<std::uint64_t>("18446744073709551616"),
              "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20");
    // "-0" is the integer 0 for both integer kinds; with a fraction or an exponent it stays a float.
    auto zero = pj::read_body_from_str<std::int64_t>("-0");
    ASSERT_TRUE(zero.ok());
    EXPECT_EQ(*zero, 0);
    auto unsigned_zero = pj::read_body_from_str<std::uint64_t>(" -0 ");
    ASSERT_TRUE(unsigned_zero.ok());
    EXPECT_EQ(*unsigned_zero, 0u);
    auto float_zero = pj::read_body_from_str<double>("-0");
    ASSERT_TRUE(float_zero.ok());
    EXPECT_TRUE(std::signbit(*float_zero));
    EXPECT_EQ(error_of<std::int64_t>("-0.0"),
              "invalid type: floating point `-0.0`, expected i64 at line 1 column 4");
    EXPECT_EQ(error_of<std::int64_t>("-0e0"),
              "invalid type: floating point `-0.0`, expected i64 at line 1 column 4");
    EXPECT_EQ(error_of<std::uint64_t>("-00"), "invalid number at line 1 column 3");
    auto min = pj::read_body_from_str<std::int64_t>("-9223372036854775808");
    ASSERT_TRUE(min.ok());
    EXPECT_EQ(*min, INT64_MIN);
    auto d = pj::read_body_from_str<double>("3");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(*d, 3.0);
    auto tiny = pj::read_body_from_str<double>("1e-400");
    ASSERT_TRUE(tiny.ok());
    EXPECT_EQ(*tiny, 0.0);
    auto sub = pj::read_body_from_str<double>("4.9e-324");
    ASSERT_TRUE(sub.ok());
    EXPECT_GT(*sub, 0.0);
    EXPECT_EQ(error_of<double>("true"), "invalid type: boolean `true`, expected f64 at line 1 column 4");
    EXPECT_EQ(error_of<float>("\"x\""), "invalid type: string \"x\", expected f32 at line 1 column 3");
}

TEST(JsonDecode, KindsNameWhatTheyExpect) {
    EXPECT_EQ(error_of<std::string>("null"), "invalid type: null, expected a string at line 1 column 4");
    EXPECT_EQ(error_of<bool>("0"), "invalid type: integer `0`, expected a boolean at line 1 column 1");
    EXPECT_EQ(error_of<std::vector<std::string>>("{}"), "invalid type: map, expected a sequence at line 1 column 0");
    EXPECT_EQ(error_of<Defaults>(R"({"map":null})"), "invalid type: null, expected a map at line 1 column 11");
    EXPECT_EQ(error_of<Defaults>(R"({"map":["a"]})"), "invalid type: sequence, expected a map at line 1 column 7");
    EXPECT_EQ(error_of<Defaults>(R"({"map":{"a":1}})"),
              "invalid type: integer `1`, expected a string at line 1 column 13");
    auto m = pj::read_body_from_str<Defaults>(R"({"map":{"a":"1","a":"2","b":"3"}})");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->map.at("a"), "2");
    EXPECT_EQ(m->map.size(), 2u);
    auto s = pj::read_body_from_str<std::string>(R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(*s, "a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80");
}

TEST(JsonDecode, DepthBudget) {
    auto nested = [](int levels) {
        // levels bodies, each holding its child in a one-element list: two levels per body.
        std::string text;
        for (int i = 0; i < levels; ++i) text += "{\"children\":[";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    auto lists = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // 63 bodies with their lists, plus the innermost body without children: 127 levels.
    std::string ok = nested(63);
    ok.insert(ok.size() / 2, "{}");
    EXPECT_TRUE(pj::read_body_from_str<sample::Node>(ok).ok()) << error_of<sample::Node>(ok);
    std::string deep = nested(64);
    EXPECT_EQ(error_of<sample::Node>(deep).substr(0, 24), "recursion limit exceeded");
    EXPECT_TRUE(pj::read_body_from_str<pj::Value>(lists(127)).ok());
    EXPECT_EQ(error_of<pj::Value>(lists(128)), "recursion limit exceeded at line 1 column 128");
    // A skipped value has no depth limit and is not read recursively.
    std::string skipped = "{\"x\":" + lists(200000) + ",\"n\":4}";
    auto r = pj::read_body_from_str<sample::Skipper>(skipped);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r->n, 4);
}

TEST(JsonDecode, BufferedValuesDecodeAlike) {
    auto v = pj::read_body_from_str<pj::Value>(R"({"title":"T","version":1.0,"count":-1})");
    ASSERT_TRUE(v.ok());
    try {
        pj::decode<Outer>(*v, 3, 9);
        FAIL();
    } catch (const pj::Error& e) {
        EXPECT_EQ(e.text(), "invalid type: floating point `1.0`, expected i64 at line 3 column 9");
    }
    auto arr = pj::read_body_from_str<pj::Value>(R"([5, 6])");
    try {
        pj::decode<One>(*arr, 1, 6);
        FAIL();
    } catch (const pj::Error& e) {
        EXPECT_EQ(e.text(), "invalid length 2, expected 1 element in sequence at line 1 column 6");
    }
    auto ok = pj::read_body_from_str<pj::Value>(R"([7])");
    EXPECT_EQ(pj::decode<One>(*ok, 1, 1).n, 7);
}

TEST(JsonDecode, StreamedBodiesHonourTheLimit) {
    std::string body = R"({"n": 42})";
    auto chunks = [&](std::size_t step) {
        return [&body, step, at = std::size_t{0}](char* buf, std::size_t cap) mutable -> std::optional<std::size_t> {
            std::size_t n = std::min({step, cap, body.size() - at});
            std::copy_n(body.data() + at, n, buf);
            at += n;
            return n;
        };
    };
    auto r = pj::read_body_from_http_body<One>(chunks(3));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->n, 42);
    auto over = pj::read_body_from_http_body<One>(chunks(3), 5);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().text(), "body exceeds the limit of 5 bytes");
    auto broken = pj::read_body_from_http_body<One>([](char*, std::size_t) { return std::optional<std::size_t>{}; });
    ASSERT_FALSE(broken.ok());
}
