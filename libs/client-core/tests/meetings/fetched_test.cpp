// Closed and final transcripts, AI notes and AI titles fetched after a meeting ended.
#include "fixture.hpp"

using namespace meetings_test;

namespace {

constexpr std::uint64_t kServer = std::uint64_t{1} << 40;
constexpr std::int64_t kDay = 86'400'000;

mt::StoredTranscriptLine line(protocol::Channel channel, std::uint64_t seq, std::string text,
                              std::optional<float> confidence = std::nullopt) {
    mt::StoredTranscriptLine l;
    l.channel = channel;
    l.line_seq = seq;
    l.start_sample = seq % 1000;
    l.end_sample = seq % 1000 + 10;
    l.text = std::move(text);
    l.confidence = confidence;
    return l;
}

class Fetched : public StoreTest {
  protected:
    std::int64_t lines_of(const char* id, const std::string& more = "") {
        return count(std::string("transcript_lines WHERE meeting_id = '") + id + "'" + more);
    }
};

}  // namespace

TEST_F(Fetched, TheFetchWindowIsTwentyFourHours) {
    const std::int64_t now = now_.load();
    put_meeting(kA, "synced", "stopped", now - kDay - 10);
    put_meeting(kB, "synced", "stopped", now - 2000);
    put_meeting(kC, "synced", "stopped", now - 3000);
    exec(std::string("UPDATE meetings SET ended_at_ms = ") + std::to_string(now - kDay) + " WHERE id = '" +
         kA + "';" + "UPDATE meetings SET ended_at_ms = " + std::to_string(now - kDay - 1) + " WHERE id = '" +
         kC + "';");
    EXPECT_EQ(*store().transcripts_to_fetch(now - kDay), (std::vector<std::string>{kA, kB}))
        << "exactly 24 hours is in, one millisecond more is out; earliest end first";

    ASSERT_TRUE(store().upsert_live_line(kB, line(protocol::Channel::Mic, 0, "unsent")));
    exec(std::string("UPDATE meetings SET transcript_final = 1 WHERE id = '") + kA + "'");
    EXPECT_TRUE(store().transcripts_to_fetch(now - kDay)->empty());

    // AI notes: no state yet, or generating since at most 24 hours.
    exec(std::string("UPDATE meetings SET enhanced_state = 'generating', enhanced_since_ms = ") +
         std::to_string(now - kDay) + " WHERE id = '" + kA + "';" +
         "UPDATE meetings SET enhanced_state = 'generating', enhanced_since_ms = " +
         std::to_string(now - kDay - 1) + " WHERE id = '" + kB + "';");
    EXPECT_EQ(*store().enhanced_notes_to_fetch(now - kDay), (std::vector<std::string>{kC, kA}));
    exec(std::string("UPDATE meetings SET enhanced_state = 'ready' WHERE id = '") + kC + "'");
    EXPECT_EQ(*store().enhanced_notes_to_fetch(now - kDay), (std::vector<std::string>{kA}));
}

TEST_F(Fetched, ClosedLinesReplaceOnlyTheServersLines) {
    put_meeting(kAUpper);
    ASSERT_TRUE(store().upsert_live_line(kA, line(protocol::Channel::Mic, 3, "live")));
    const std::vector<mt::StoredTranscriptLine> closed{line(protocol::Channel::System, kServer + 1, "b"),
                                                       line(protocol::Channel::Mic, kServer, "a", 0.9f),
                                                       line(protocol::Channel::Mic, 7, "ignored")};
    EXPECT_TRUE(*store().store_closed_lines(kA, closed));
    EXPECT_EQ(lines_of(kAUpper), 3);
    EXPECT_EQ(lines_of(kAUpper, " AND line_seq = 7"), 0);
    EXPECT_EQ(lines_of(kAUpper, " AND text = 'live' AND uploaded = 0"), 1) << "live lines are never touched";

    const std::vector<mt::StoredTranscriptLine> reordered{closed[1], closed[0]};
    EXPECT_FALSE(*store().store_closed_lines(kA, reordered)) << "the same lines in another order";
    auto requality = reordered;
    requality[0].confidence = 0.1f;
    EXPECT_FALSE(*store().store_closed_lines(kA, requality)) << "confidence takes no part";

    EXPECT_TRUE(*store().store_closed_lines(kA, {line(protocol::Channel::Mic, 2, "only live numbers")}));
    EXPECT_EQ(lines_of(kAUpper), 1);

    exec("UPDATE meetings SET transcript_final = 1");
    EXPECT_FALSE(*store().store_closed_lines(kA, closed));
    EXPECT_EQ(lines_of(kAUpper), 1);
    EXPECT_FALSE(*store().store_closed_lines(kB, closed)) << "no such meeting";

    auto far = line(protocol::Channel::Mic, 9'223'372'036'854'775'808u, "x");
    exec("UPDATE meetings SET transcript_final = 0");
    EXPECT_EQ(store().store_closed_lines(kA, {far}).error().message, "transcript position is out of range");
}

TEST_F(Fetched, TheFinalTranscriptWaitsForUnsentLiveLines) {
    put_meeting(kA);
    ASSERT_TRUE(store().upsert_live_line(kA, line(protocol::Channel::Mic, 0, "live")));
    const std::vector<mt::StoredTranscriptLine> final_lines{line(protocol::Channel::Mic, kServer, "server"),
                                                            line(protocol::Channel::System, 5, "low number")};
    EXPECT_FALSE(*store().store_final_transcript(kA, final_lines));
    EXPECT_EQ(int_column(kA, "transcript_final"), 0);

    ASSERT_TRUE(store().mark_line_uploaded(kA, protocol::Channel::Mic, 0, "live"));
    EXPECT_TRUE(*store().store_final_transcript(kA, final_lines));
    EXPECT_EQ(int_column(kA, "transcript_final"), 1);
    EXPECT_EQ(lines_of(kA), 2);
    EXPECT_EQ(lines_of(kA, " AND text = 'live'"), 0) << "live lines are replaced too";
    EXPECT_FALSE(*store().store_final_transcript(kA, {})) << "already final";
    EXPECT_EQ(lines_of(kA), 2);
}

TEST_F(Fetched, AiNoteMerge) {
    put_meeting(kA, "synced", "stopped", 1000);  // ended_at_ms 1000
    using S = mt::EnhancedState;
    using O = mt::EnhancedOutcome;
    auto store_note = [&](S state, std::optional<std::string> body, std::int64_t version,
                          bool retried = false) {
        return *store().store_enhanced_note(kA, {state, std::move(body), std::nullopt, version}, 5000,
                                            retried);
    };

    EXPECT_EQ(store_note(S::Generating, std::nullopt, 9), O::SameBody);
    EXPECT_EQ(column(kA, "enhanced_state"), "generating");
    EXPECT_EQ(int_column(kA, "enhanced_since_ms"), 5000);
    EXPECT_EQ(int_column(kA, "enhanced_version"), 0) << "a generating note keeps the stored version";
    EXPECT_EQ(store_note(S::Generating, std::nullopt, 9), O::Unchanged);

    EXPECT_EQ(store_note(S::Ready, std::string("body"), 3), O::ChangedBody);
    EXPECT_EQ(int_column(kA, "enhanced_since_ms"), 1000) << "a final note stores the recording's end";
    EXPECT_EQ(store_note(S::Ready, std::string("body"), 3), O::Unchanged);
    EXPECT_EQ(store_note(S::Ready, std::string("older"), 2), O::Unchanged) << "a stale ready note";

    // A new generation is believed only on a retry or for a later recording.
    EXPECT_EQ(store_note(S::Generating, std::string("body"), 3), O::Unchanged);
    EXPECT_EQ(column(kA, "enhanced_state"), "ready");
    exec("UPDATE meetings SET enhanced_since_ms = 999");
    EXPECT_EQ(store_note(S::Generating, std::string("body"), 3), O::SameBody);
    EXPECT_EQ(int_column(kA, "enhanced_since_ms"), 5000);
    EXPECT_EQ(store_note(S::Ready, std::string("body"), 4), O::SameBody);
    EXPECT_EQ(store_note(S::Generating, std::nullopt, 4, true), O::ChangedBody);
    EXPECT_EQ(column(kA, "enhanced_state"), "generating");

    // A local edit waiting to be sent keeps its body and version.
    EXPECT_EQ(store_note(S::Ready, std::string("server"), 6), O::ChangedBody);
    ASSERT_TRUE(store().update_enhanced(kA, "mine", at_ms(9000), 6));
    EXPECT_EQ(store_note(S::Failed, std::string("other"), 8), O::SameBody);
    EXPECT_EQ(column(kA, "enhanced_state"), "failed");
    EXPECT_EQ(column(kA, "enhanced_body"), "mine");
    EXPECT_EQ(int_column(kA, "enhanced_version"), 6);
    EXPECT_EQ(column(kA, "enhanced_sync_state"), "pending");

    EXPECT_EQ(*store().store_enhanced_note(kB, {S::Ready, std::nullopt, std::nullopt, 1}, 0, false),
              O::Unchanged);
}

TEST_F(Fetched, TheAiNotesTitleIsKeptWithIt) {
    put_meeting(kA, "synced", "stopped", 1000);
    using S = mt::EnhancedState;
    using O = mt::EnhancedOutcome;
    const mt::EnhancedNote titled{S::Ready, std::string("body"), std::string("Planning"), 3};
    EXPECT_EQ(*store().store_enhanced_note(kA, titled, 5000, false), O::ChangedBody);
    EXPECT_EQ(**store().enhanced_note(kAUpper), titled) << "the page reads the title it may show as the AI's";

    mt::EnhancedNote retitled = titled;
    retitled.title = "Quarterly planning";
    EXPECT_EQ(*store().store_enhanced_note(kA, retitled, 5000, false), O::SameBody)
        << "only the title changed: stored, the body the same";
    EXPECT_EQ((*store().enhanced_note(kA))->title, retitled.title);
    EXPECT_EQ(*store().store_enhanced_note(kA, retitled, 5000, false), O::Unchanged);
}

TEST_F(Fetched, AiTitleOnlyForUntitledMeetings) {
    struct Case {
        const char* title;
        const char* ai_title;
        bool adopted;
    };
    const Case cases[] = {
        {"New note", "Budget review", true},
        {"  New note\u00a0", "Budget review", true},
        {" \t", "Budget review", true},
        {"", "Budget review", true},
        {"Planning", "Budget review", false},
        {"Budget review", "Budget review", false},
        {"", "", false},
    };
    put_meeting(kA);
    for (const auto& c : cases) {
        raw().run({"UPDATE meetings SET title = ?, notes_updated_at_ms = 40, notes_sync_state = 'synced'",
                   {c.title}});
        EXPECT_EQ(*store().adopt_ai_title(kAUpper, "New note", c.ai_title), c.adopted) << c.title;
        EXPECT_EQ(column(kA, "title"), c.adopted ? c.ai_title : c.title) << c.title;
        EXPECT_EQ(column(kA, "notes_sync_state"), c.adopted ? "pending" : "synced") << c.title;
        EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), c.adopted ? 41 : 40) << c.title;
    }
    EXPECT_FALSE(*store().adopt_ai_title(kB, "New note", "x"));
}
