#include "logging/logging.hpp"

#include <gtest/gtest.h>

namespace logging = client_core::logging;
using logging::Level;

TEST(Filter, DefaultPassesCoreInfoAndOthersFromWarn) {
    auto f = logging::Filter::default_filter();
    EXPECT_TRUE(f.allows("client_core::sync::worker", Level::Info));
    EXPECT_TRUE(f.allows("client_core", Level::Info));
    EXPECT_FALSE(f.allows("client_core::sync::worker", Level::Debug));
    EXPECT_FALSE(f.allows("hyperlib", Level::Info));
    EXPECT_TRUE(f.allows("hyperlib", Level::Warn));
    EXPECT_FALSE(f.allows("client_core_extra", Level::Info));  // not a module of client_core
}

TEST(Filter, ParsesDirectivesAndRefusesGarbage) {
    auto debug = logging::Filter::parse("debug");
    ASSERT_TRUE(debug);
    EXPECT_TRUE(debug->allows("client_core::meetings", Level::Debug));
    EXPECT_FALSE(debug->allows("client_core::meetings", Level::Trace));

    auto mixed = logging::Filter::parse("warn, client_core::sync=trace ,client_core=error");
    ASSERT_TRUE(mixed);
    EXPECT_TRUE(mixed->allows("client_core::sync::http", Level::Trace));
    EXPECT_FALSE(mixed->allows("client_core::meetings", Level::Warn));
    EXPECT_TRUE(mixed->allows("other", Level::Warn));

    for (const char* bad : {"", "   ", "client_core=loud", "=info", "a b=info"})
        EXPECT_FALSE(logging::Filter::parse(bad)) << bad;
}

TEST(Caps, LibrariesNeverPassDebug) {
    EXPECT_TRUE(logging::caps_allow(logging::kHttpTarget, Level::Info));
    EXPECT_FALSE(logging::caps_allow(logging::kHttpTarget, Level::Debug));
    EXPECT_FALSE(logging::caps_allow("libcurl::protocol", Level::Info));
    EXPECT_TRUE(logging::caps_allow("libcurl::protocol", Level::Warn));
    EXPECT_FALSE(logging::caps_allow(logging::kWebSocketTarget, Level::Trace));
    EXPECT_FALSE(logging::caps_allow(logging::kTlsTarget, Level::Debug));
    EXPECT_TRUE(logging::caps_allow("client_core::meetings", Level::Trace));
}

TEST(Event, TextSortsFieldsAndQuotesTexts) {
    logging::Event e{Level::Info, "client_core::meetings", "meeting store opened",
                     {{"migrations", 19}, {"id", "a b"}, {"ok", true}}};
    EXPECT_EQ(e.text(), "meeting store opened  id=\"a b\" migrations=19 ok=true");
    EXPECT_EQ(e.field("migrations"), "19");
    EXPECT_EQ(e.field("id"), "a b");
    EXPECT_FALSE(e.field("missing"));
    logging::Event bare{Level::Info, "t", "", {{"k", 1}}};
    EXPECT_EQ(bare.text(), "k=1");
}

TEST(Capture, RecordsEventsWhileAliveAndInitIsIdempotent) {
    logging::init();
    logging::init();
    {
        logging::Capture capture;
        logging::debug("client_core::x", "quiet detail", {{"n", 1}});
        logging::info("client_core::meetings", "meeting store opened", {{"migrations", 0}});
        EXPECT_TRUE(capture.contains("quiet detail"));
        auto found = capture.find("meeting store opened", "client_core::meetings");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].field("migrations"), "0");
    }
    logging::Capture later;
    EXPECT_TRUE(later.events().empty());
}
