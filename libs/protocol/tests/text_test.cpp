#include "audio_messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace protocol;

namespace {

constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();

Transcript line(std::string text, std::optional<float> confidence = std::nullopt,
                std::optional<std::string> language = std::nullopt) {
    return Transcript{Channel::Mic, 4, 0, 960, std::move(text), true, confidence, std::move(language)};
}

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string nested(std::size_t depth) {
    return repeat("[", depth) + repeat("]", depth);
}

bool valid_utf8_cut(const std::string& s) {
    // No character is split: the text ends on a boundary and starts with a lead byte.
    return s.empty() || ((static_cast<unsigned char>(s.front()) & 0xC0) != 0x80 &&
                         decode_client_text(encode_client_text(line(s))).ok());
}

}  // namespace

TEST(EncodeText, CompactFormWithKeysInOrder) {
    struct Case {
        const char* name;
        Transcript line;
        std::string json;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"example", line("New note", std::nullopt, "en"),
         R"({"type":"transcript","channel":"mic","line_seq":4,"start_sample":0,"end_sample":960,)"
         R"("text":"New note","committed":true,"language":"en"})"},
        {"limits and confidence",
         Transcript{Channel::System, max64, max64, max64, "", false, 0.9f, std::nullopt},
         R"({"type":"transcript","channel":"system","line_seq":18446744073709551615,)"
         R"("start_sample":18446744073709551615,"end_sample":18446744073709551615,"text":"",)"
         R"("committed":false,"confidence":0.9})"},
        {"confidence before language", line("x", 1.0f, "pt-BR"),
         R"({"type":"transcript","channel":"mic","line_seq":4,"start_sample":0,"end_sample":960,)"
         R"("text":"x","committed":true,"confidence":1,"language":"pt-BR"})"},
        {"small confidence", line("x", 1e-7f),
         R"({"type":"transcript","channel":"mic","line_seq":4,"start_sample":0,"end_sample":960,)"
         R"("text":"x","committed":true,"confidence":1e-07})"},
        {"nan confidence is null", line("x", nan),
         R"({"type":"transcript","channel":"mic","line_seq":4,"start_sample":0,"end_sample":960,)"
         R"("text":"x","committed":true,"confidence":null})"},
        {"infinite confidence is null", line("x", -inf),
         R"({"type":"transcript","channel":"mic","line_seq":4,"start_sample":0,"end_sample":960,)"
         R"("text":"x","committed":true,"confidence":null})"},
        {"escapes", line("q\"b\\s/d\x7f\b\t\n\f\r\x01\x1f\xc3\xa9", std::nullopt, "\x0b"),
         R"({"type":"transcript","channel":"mic","line_seq":4,"start_sample":0,"end_sample":960,)"
         "\"text\":\"q\\\"b\\\\s/d\x7f\\b\\t\\n\\f\\r\\u0001\\u001f\xc3\xa9\",\"committed\":true,"
         "\"language\":\"\\u000b\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode_client_text(c.line), c.json) << c.name;

    EXPECT_EQ(encode_server_text(TranscriptAck{Channel::System, max64}),
              R"({"type":"transcript_ack","channel":"system","line_seq":18446744073709551615})");
    EXPECT_EQ(encode_server_text(TranscriptAck{Channel::Mic, 0}),
              R"({"type":"transcript_ack","channel":"mic","line_seq":0})");
}

TEST(DecodeText, RoundTripsWhatIsWritten) {
    const float confidences[] = {0.1f,
                                 0.6f,
                                 1.0f / 3,
                                 1e-7f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 -0.0f,
                                 0.0f,
                                 123456.789f};
    for (const float c : confidences) {
        const Transcript t{Channel::System, 1, 2, 3, "tab\there \"quoted\" \xe2\x82\xac", false, c, "de"};
        auto decoded = decode_client_text(encode_client_text(t));
        ASSERT_TRUE(decoded) << encode_client_text(t);
        const Transcript& back = std::get<Transcript>(*decoded);
        EXPECT_EQ(back, t);
        EXPECT_EQ(std::signbit(*back.confidence), std::signbit(c));
    }
    for (const TranscriptAck ack : {TranscriptAck{Channel::Mic, 0}, TranscriptAck{Channel::System, max64}}) {
        auto decoded = decode_server_text(encode_server_text(ack));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::get<TranscriptAck>(*decoded), ack);
    }
}

TEST(DecodeText, AcceptedForms) {
    const Transcript base{Channel::Mic, 4, 0, 960, "New note", true, std::nullopt, std::nullopt};
    auto with = [&](auto change) {
        Transcript t = base;
        change(t);
        return t;
    };
    struct Case {
        const char* name;
        std::string json;
        Transcript expected;
    };
    const std::string fields =
        R"("line_seq":4,"start_sample":0,"end_sample":960,"text":"New note","committed":true)";
    const Case cases[] = {
        {"type last", R"({"channel":"mic",)" + fields + R"(,"type":"transcript"})", base},
        {"white space around and inside",
         " \n\t{ \"type\" : \"transcript\" , \"channel\" : \"mic\" ,\r\n" + fields + " }\n ", base},
        {"unknown keys skipped",
         R"({"type":"transcript","speaker":{"id":[1,{"x":null}]},"channel":"mic",)" + fields +
             R"(,"extra":"\u00e9"})",
         base},
        {"null language and confidence",
         R"({"type":"transcript","channel":"mic",)" + fields + R"(,"confidence":null,"language":null})",
         base},
        {"integer confidence and language",
         R"({"type":"transcript","channel":"mic",)" + fields + R"(,"confidence":1,"language":"ru"})",
         with([](Transcript& t) {
             t.confidence = 1.0f;
             t.language = "ru";
         })},
        {"confidence narrowed", R"({"type":"transcript","channel":"mic",)" + fields + R"(,"confidence":0.1})",
         with([](Transcript& t) { t.confidence = 0.1f; })},
        {"confidence beyond single precision",
         R"({"type":"transcript","channel":"mic",)" + fields + R"(,"confidence":-1e39})",
         with([](Transcript& t) { t.confidence = -std::numeric_limits<float>::infinity(); })},
        {"escaped key and text",
         R"({"\u0074ype":"transcript","channel":"mic","line_seq":4,"start_sample":0,"end_sample":960,)"
         R"("text":"New\u0020note","committed":true})",
         base},
        {"channel 1", R"({"type":"transcript","channel":1,)" + fields + "}",
         with([](Transcript& t) { t.channel = Channel::System; })},
        {"channel 0", R"({"type":"transcript","channel":0,)" + fields + "}", base},
        {"channel -0", R"({"type":"transcript","channel":-0,)" + fields + "}", base},
        {"channel object with null", R"({"type":"transcript","channel":{"system":null},)" + fields + "}",
         with([](Transcript& t) { t.channel = Channel::System; })},
        {"channel object with empty object",
         R"({"type":"transcript","channel":{ "mic" : { } },)" + fields + "}", base},
        {"array form", R"(["transcript","mic",4,0,960,"New note",true,null,null])", base},
        {"array form with options",
         R"( [ "transcript" , 1 , 4 , 0 , 960 , "New note" , true , 0.5 , "ja" ] )", with([](Transcript& t) {
             t.channel = Channel::System;
             t.confidence = 0.5f;
             t.language = "ja";
         })},
        {"126 levels in an unknown value",
         R"({"type":"transcript","channel":"mic",)" + fields + R"(,"deep":)" + nested(126) + "}", base},
    };
    for (const Case& c : cases) {
        auto decoded = decode_client_text(c.json);
        ASSERT_TRUE(decoded) << c.name << ": " << c.json;
        EXPECT_EQ(std::get<Transcript>(*decoded), c.expected) << c.name;
    }

    auto ack =
        decode_server_text(R"({"line_seq":18446744073709551615,"type":"transcript_ack","channel":"mic"})");
    ASSERT_TRUE(ack);
    EXPECT_EQ(std::get<TranscriptAck>(*ack), (TranscriptAck{Channel::Mic, max64}));
    ack = decode_server_text(R"(["transcript_ack",{"system":{}},7])");
    ASSERT_TRUE(ack);
    EXPECT_EQ(std::get<TranscriptAck>(*ack), (TranscriptAck{Channel::System, 7}));
}

TEST(DecodeText, Refusals) {
    const std::string head = R"({"type":"transcript","channel":"mic",)";
    const std::string fields =
        R"("line_seq":4,"start_sample":0,"end_sample":960,"text":"New note","committed":true)";
    auto with_field = [&](const std::string& key, const std::string& value) {
        return head + fields + ",\"" + key + "\":" + value + "}";
    };
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = head + fields + "}";
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"white space only", "  "},
        {"null", "null"},
        {"a string", R"("transcript")"},
        {"not json", "{type: transcript}"},
        {"cut short", (head + fields).substr(0, 60)},
        {"text twice", with_field("text", R"("again")")},
        {"committed twice", with_field("committed", "false")},
        {"language twice", head + fields + R"(,"language":"en","language":"en"})"},
        {"type twice", with_field("type", R"("transcript")")},
        {"no type", "{" + fields + R"(,"channel":"mic"})"},
        {"type of the other message", replace(R"("transcript")", R"("transcript_ack")")},
        {"type not a string", replace(R"("transcript")", "1")},
        {"no committed", head + R"("line_seq":4,"start_sample":0,"end_sample":960,"text":"New note"})"},
        {"no channel", R"({"type":"transcript",)" + fields + "}"},
        {"trailing characters", head + fields + "}x"},
        {"second value", head + fields + "} {}"},
        {"trailing comma", head + fields + ",}"},
        {"negative integer", replace(R"("line_seq":4)", R"("line_seq":-1)")},
        {"fractional integer", replace(R"("start_sample":0)", R"("start_sample":0.5)")},
        {"integer with a fraction part", replace(R"("start_sample":0)", R"("start_sample":1.0)")},
        {"integer with an exponent", replace(R"("end_sample":960)", R"("end_sample":1e3)")},
        {"integer beyond 64 bits", replace(R"("line_seq":4)", R"("line_seq":18446744073709551616)")},
        {"integer as a string", replace(R"("line_seq":4)", R"("line_seq":"4")")},
        {"committed as a string", replace("true", R"("true")")},
        {"committed as a number", replace("true", "1")},
        {"committed null", replace("true", "null")},
        {"text null", replace(R"("New note")", "null")},
        {"text a number", replace(R"("New note")", "5")},
        {"confidence a string", with_field("confidence", R"("0.5")")},
        {"confidence true", with_field("confidence", "true")},
        {"language a number", with_field("language", "5")},
        {"channel upper case", replace(R"("mic")", R"("Mic")")},
        {"channel 2", replace(R"("mic")", "2")},
        {"channel 1.0", replace(R"("mic")", "1.0")},
        {"channel null", replace(R"("mic")", "null")},
        {"channel empty object", replace(R"("mic")", "{}")},
        {"channel object with a value", replace(R"("mic")", R"({"mic":1})")},
        {"channel object with a full object", replace(R"("mic")", R"({"mic":{"a":1}})")},
        {"channel object with two keys", replace(R"("mic")", R"({"mic":null,"system":null})")},
        {"channel object with another key", replace(R"("mic")", R"({"speaker":null})")},
        {"channel array", replace(R"("mic")", R"(["mic"])")},
        {"invalid utf-8 in text", replace("New note", "New \xff")},
        {"lone surrogate", replace("New note", "\\ud800")},
        {"127 levels in an unknown value", with_field("deep", nested(127))},
        {"deep object in an unknown value",
         with_field("deep", repeat(R"({"a":)", 127) + "1" + repeat("}", 127))},
        {"unknown value not json", with_field("speaker", "nope")},
        {"array too short", R"(["transcript","mic",4,0,960,"New note",true,null])"},
        {"array too long", R"(["transcript","mic",4,0,960,"New note",true,null,null,null])"},
        {"array wrong tag", R"(["transcript_ack","mic",4,0,960,"New note",true,null,null])"},
        {"array tag not first", R"(["mic","transcript",4,0,960,"New note",true,null,null])"},
        {"array empty", "[]"},
        {"array with a trailing comma", R"(["transcript","mic",4,0,960,"New note",true,null,null,])"},
    };
    for (const auto& [name, json] : cases) {
        auto decoded = decode_client_text(json);
        ASSERT_FALSE(decoded) << name << ": " << json;
        EXPECT_EQ(decoded.error().text(), "invalid text message");
    }

    for (const std::string json : {
             R"({"type":"transcript_ack","channel":"mic"})",
             R"({"type":"transcript_ack","line_seq":1})",
             R"({"type":"transcript_ack","channel":"mic","line_seq":1,"line_seq":2})",
             R"({"type":"transcript","channel":"mic","line_seq":1})",
             R"({"type":"transcript_ack","channel":"mic","line_seq":-1})",
             R"(["transcript_ack","mic"])",
             R"(["transcript_ack","mic",1,2])",
         }) {
        EXPECT_FALSE(decode_server_text(json)) << json;
    }
}

TEST(FitTranscript, LeavesAFittingLineAlone) {
    Transcript t = line(repeat("a", 100), 0.5f, "en");
    const Transcript before = t;
    fit_transcript(t);
    EXPECT_EQ(t, before);
}

TEST(FitTranscript, CutsTheTextToTheLimit) {
    const std::size_t overhead = encode_client_text(line("", 0.75f, "en")).size();
    const std::size_t fill = max_text_message_bytes - overhead;  // text bytes of an exact fit
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"exact fit", repeat("a", fill), repeat("a", fill)},
        {"one byte over", repeat("a", fill + 1), repeat("a", fill)},
        {"one byte over ending a two-byte character", repeat("a", fill - 1) + "\xc3\xa9",
         repeat("a", fill - 1)},
        {"far over", repeat("b", 100000), repeat("b", fill)},
        {"only three-byte characters", repeat("\xe2\x82\xac", 20000), repeat("\xe2\x82\xac", fill / 3)},
        {"only four-byte characters", repeat("\xf0\x9f\x98\x80", 5000), repeat("\xf0\x9f\x98\x80", fill / 4)},
        // Escapes count against the limit, the cut against raw bytes: the message may end under the limit.
        {"quotation marks", repeat("\"", 10000), repeat("\"", fill - 10000)},
        {"control characters", repeat("\x01", 3000), repeat("\x01", fill - 5 * 3000)},
        {"backslashes after plain text", repeat("a", fill - 10) + repeat("\\", 10), repeat("a", fill - 10)},
        {"only quotation marks, twice the room", repeat("\"", fill), ""},
    };
    for (const Case& c : cases) {
        Transcript t = line(c.text, 0.75f, "en");
        fit_transcript(t);
        const std::size_t length = encode_client_text(t).size();
        EXPECT_LE(length, max_text_message_bytes) << c.name;
        EXPECT_EQ(c.text.compare(0, t.text.size(), t.text), 0) << c.name << ": the text is a prefix";
        EXPECT_TRUE(valid_utf8_cut(t.text)) << c.name;
        EXPECT_EQ(t.text, c.expected) << c.name;
        EXPECT_EQ(t.confidence, 0.75f);
        EXPECT_EQ(t.language, "en");
        EXPECT_EQ(t.line_seq, 4u);
        EXPECT_EQ(t.end_sample, 960u);
        EXPECT_TRUE(t.committed);
    }
}

TEST(FitTranscript, AnOutsizedLanguageTagGivesWayAndTheLoopEnds) {
    struct Case {
        const char* name;
        std::string language;
        bool kept;
    };
    const Case cases[] = {
        {"long ascii tag", "x-" + repeat("a", 20000), true},
        {"two-byte characters", repeat("\xc3\xa9", 12000), true},
        {"escaped characters", repeat("\x01", 2900), true},
        {"escaped characters beyond the room", repeat("\x01", 5000), false},
        {"huge tag", repeat("z", 1 << 20), true},
    };
    for (const Case& c : cases) {
        Transcript t = line("some words", 0.5f, c.language);
        fit_transcript(t);
        EXPECT_LE(encode_client_text(t).size(), max_text_message_bytes) << c.name;
        EXPECT_EQ(t.text, "") << c.name;
        ASSERT_EQ(t.language.has_value(), c.kept) << c.name;
        if (t.language) {
            EXPECT_FALSE(t.language->empty()) << c.name;
            EXPECT_EQ(c.language.compare(0, t.language->size(), *t.language), 0) << c.name;
            EXPECT_NE(static_cast<unsigned char>(c.language[t.language->size()]) & 0xC0, 0x80) << c.name;
        }
        EXPECT_TRUE(decode_client_text(encode_client_text(t))) << c.name;
    }
}
