// The audio spool, transcript lines, loaded transcripts and recovery of a recording cut off by a crash.
#include "fixture.hpp"

#include "audio_messages.hpp"

#include <sqlite3.h>

using namespace meetings_test;

namespace {

protocol::AudioChunk chunk(protocol::Channel channel, std::uint64_t seq, std::uint64_t start,
                           std::size_t frames = 1) {
    protocol::AudioChunk c;
    c.channel = channel;
    c.seq = seq;
    c.start_sample = start;
    for (std::size_t i = 0; i < frames; ++i) c.frames.push_back({0xf8, static_cast<std::uint8_t>(i)});
    return c;
}

mt::StoredTranscriptLine line(protocol::Channel channel, std::uint64_t seq, std::uint64_t start,
                              std::string text) {
    mt::StoredTranscriptLine l;
    l.channel = channel;
    l.line_seq = seq;
    l.start_sample = start;
    l.end_sample = start + 100;
    l.text = std::move(text);
    return l;
}

// Counts the INSERT statements that reach the database and their rows.
struct InsertTrace {
    std::vector<std::size_t> rows_per_insert;

    static int on_statement(unsigned, void* self, void* stmt, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        std::string text = sql ? sql : "";
        if (text.rfind("INSERT INTO `transcript_lines`", 0) == 0 ||
            text.rfind("INSERT OR IGNORE INTO `transcript_lines`", 0) == 0) {
            std::size_t groups = 0;
            for (std::size_t at = text.find("(?"); at != std::string::npos; at = text.find("(?", at + 1))
                ++groups;
            static_cast<InsertTrace*>(self)->rows_per_insert.push_back(groups);
        }
        return 0;
    }
};

class Spool : public StoreTest {};

}  // namespace

TEST_F(Spool, ChunkIsStoredAsItsFinishedFrameUnderTheStoredSpelling) {
    ASSERT_TRUE(store().begin(kAUpper, "t", at_ms(1000), "team", std::nullopt));
    auto c = chunk(protocol::Channel::System, 4, 96000, 2);
    ASSERT_TRUE(store().spool_chunk(kA, c));
    EXPECT_EQ(count(std::string("audio_chunks WHERE meeting_id = '") + kAUpper + "'"), 1);
    EXPECT_EQ(text("SELECT channel FROM audio_chunks"), "system");
    EXPECT_EQ(number("SELECT seq FROM audio_chunks"), 4);
    EXPECT_EQ(number("SELECT start_sample FROM audio_chunks"), 96000);
    auto payload = raw().value<sql::decode::Blob>({"SELECT payload FROM audio_chunks", {}});
    EXPECT_EQ(*payload, protocol::encode_client(c));
    EXPECT_EQ(int_column(kAUpper, "audio_end_sample"), 96000 + 2 * 960);
    EXPECT_TRUE(*store().has_spooled_audio(kA));

    auto frames = store().chunks_from(kA, 0, 0);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_EQ((*frames)[0], (mt::SpooledFrame{protocol::Channel::System, 4, protocol::encode_client(c)}));
}

TEST_F(Spool, ChunkOfAnUnknownMeetingIsKeptUnderTheGivenId) {
    ASSERT_TRUE(store().spool_chunk(kAUpper, chunk(protocol::Channel::Mic, 0, 0)));
    EXPECT_EQ(count(std::string("audio_chunks WHERE meeting_id = '") + kAUpper + "'"), 1);
    EXPECT_TRUE(*store().has_spooled_audio(kA));
    EXPECT_FALSE(*store().has_spooled_audio(kB));
}

TEST_F(Spool, AudioEndOnlyGrowsAndADuplicateKeepsTheFirstPayload) {
    recorded(kA);
    ASSERT_TRUE(store().spool_chunk(kA, chunk(protocol::Channel::Mic, 1, 96000 - 960)));
    ASSERT_TRUE(store().spool_chunk(kA, chunk(protocol::Channel::Mic, 0, 48000 - 960)));
    EXPECT_EQ(int_column(kA, "audio_end_sample"), 96000);

    auto first = raw().value<sql::decode::Blob>({"SELECT payload FROM audio_chunks WHERE seq = 1", {}});
    ASSERT_TRUE(store().spool_chunk(kA, chunk(protocol::Channel::Mic, 1, 200000, 3)));
    EXPECT_EQ(count("audio_chunks"), 2);
    EXPECT_EQ(raw().value<sql::decode::Blob>({"SELECT payload FROM audio_chunks WHERE seq = 1", {}}), first);
    EXPECT_EQ(int_column(kA, "audio_end_sample"), 200000 + 3 * 960)
        << "raised although the chunk was dropped";
}

TEST_F(Spool, PositionsBeyondTheSignedRangeAreRefusedBeforeAnyWrite) {
    const std::uint64_t top = 9'223'372'036'854'775'807u;
    struct Case {
        protocol::AudioChunk chunk;
        bool ok;
    };
    const Case cases[] = {
        {chunk(protocol::Channel::Mic, 0, top - 9600, 10), true},
        {chunk(protocol::Channel::Mic, 1, top - 9599, 10), false},  // the end passes the maximum
        {chunk(protocol::Channel::Mic, top + 1, 0), false},
        {chunk(protocol::Channel::Mic, 2, ~std::uint64_t{0}, 10), false},  // saturates, never wraps
    };
    for (const auto& c : cases) {
        auto r = store().spool_chunk(kA, c.chunk);
        EXPECT_EQ(r.ok(), c.ok) << c.chunk.seq;
        if (!r) {
            EXPECT_EQ(r.error(), mt::MeetingStoreError::invalid_record("sample is out of range"));
        }
    }
    EXPECT_EQ(count("audio_chunks"), 1);
}

TEST_F(Spool, StoppedIsAskedOfTheCaptureState) {
    ASSERT_TRUE(store().begin(kA, "t", at_ms(1000), "team", std::nullopt));
    EXPECT_FALSE(*store().is_stopped(kA));
    recorded(kA);
    EXPECT_TRUE(*store().is_stopped(kAUpper));
    EXPECT_FALSE(*store().is_stopped(kB));
}

TEST_F(Spool, TranscriptOrderEmptyLinesAndNoiseFlags) {
    recorded(kA);
    const auto mic = protocol::Channel::Mic;
    const auto sys = protocol::Channel::System;
    ASSERT_TRUE(store().upsert_live_line(kA, line(sys, 0, 48000, "system line")));
    ASSERT_TRUE(store().upsert_live_line(kA, line(mic, 0, 48000, "mic line")));
    ASSERT_TRUE(store().upsert_live_line(kA, line(mic, 1, 10, "")));
    auto lines = store().transcript(kAUpper);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].text, "mic line");
    EXPECT_EQ((*lines)[0].channel, mt::AudioChannel::Mic);
    EXPECT_EQ((*lines)[1].text, "system line");
    EXPECT_EQ((*lines)[1].meeting_id, kAUpper) << "the id as asked";
    EXPECT_TRUE((*lines)[1].committed);

    exec("UPDATE transcript_lines SET channel = 'Mic' WHERE text = 'mic line'");
    EXPECT_EQ(store().transcript(kA).error(),
              mt::MeetingStoreError::invalid_record("stored channel is unknown"));
}

TEST_F(Spool, SuspectFlagsFollowTheMajorityRule) {
    recorded(kA);
    auto noise = [](std::uint64_t start) {
        auto l = line(protocol::Channel::Mic, start, start, "ciao");
        l.language = "it";
        return l;
    };
    auto fine = [](std::uint64_t start) {
        auto l = line(protocol::Channel::System, start, start, "hello");
        l.language = "en";
        l.confidence = 0.9f;
        return l;
    };
    auto flags = [&] {
        std::vector<bool> out;
        auto lines = store().transcript(kA);
        for (const auto& l : *lines) out.push_back(l.suspect);
        return out;
    };
    ASSERT_TRUE(store().upsert_live_line(kA, noise(1)));
    ASSERT_TRUE(store().upsert_live_line(kA, fine(2)));
    ASSERT_TRUE(store().upsert_live_line(kA, noise(3)));
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false})) << "two of three is more than half";
    ASSERT_TRUE(store().upsert_live_line(kA, fine(4)));
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(Spool, LiveLinesUploadAndAcknowledgement) {
    recorded(kAUpper);
    const auto mic = protocol::Channel::Mic;
    ASSERT_TRUE(store().upsert_live_line(kA, line(mic, 3, 10, "first text")));
    EXPECT_EQ(count(std::string("transcript_lines WHERE meeting_id = '") + kAUpper + "' AND uploaded = 0"),
              1);
    EXPECT_TRUE(*store().has_unsent_lines(kA));
    EXPECT_EQ(*store().last_line_seq(kA, mic), 3);
    EXPECT_EQ(*store().last_line_seq(kA, protocol::Channel::System), std::nullopt);

    ASSERT_TRUE(store().upsert_live_line(kA, line(mic, 3, 10, "corrected")));
    ASSERT_TRUE(store().mark_line_uploaded(kA, mic, 3, "first text"));
    EXPECT_TRUE(*store().has_unsent_lines(kA)) << "the text changed after it was sent";
    ASSERT_TRUE(store().mark_line_uploaded(kA, mic, 3, "corrected"));
    EXPECT_FALSE(*store().has_unsent_lines(kA));

    auto server = line(mic, std::uint64_t{1} << 40, 20, "server");
    ASSERT_TRUE(store().store_closed_lines(kA, {server}));
    EXPECT_EQ(*store().last_line_seq(kA, mic), 3) << "server lines do not count";

    EXPECT_EQ(store().mark_line_uploaded(kA, mic, 9'223'372'036'854'775'808u, "x").error().message,
              "transcript position is out of range");
}

TEST_F(Spool, UploaderReadsAndDeletesByChannel) {
    recorded(kA);
    exec(std::string("UPDATE meetings SET remote_open = 1, sync_state = 'pending' WHERE id = '") + kA + "'");
    const auto mic = protocol::Channel::Mic;
    const auto sys = protocol::Channel::System;
    for (std::uint64_t seq = 0; seq < 5; ++seq) {
        ASSERT_TRUE(store().spool_chunk(kA, chunk(mic, seq, seq * 960)));
        ASSERT_TRUE(store().spool_chunk(kA, chunk(sys, seq, seq * 960)));
    }
    auto candidates = store().upload_candidates();
    ASSERT_TRUE(candidates);
    EXPECT_EQ(*candidates, (std::vector<mt::UploadCandidate>{{kA, true}}));
    EXPECT_EQ(*store().remote_open(kA), true);
    EXPECT_EQ(*store().remote_open(kB), std::nullopt);

    auto frames = store().chunks_from(kA, 3, 0);
    ASSERT_TRUE(frames);
    std::vector<std::pair<protocol::Channel, std::uint64_t>> order;
    for (const auto& f : *frames) order.emplace_back(f.channel, f.seq);
    EXPECT_EQ(order, (std::vector<std::pair<protocol::Channel, std::uint64_t>>{
                         {sys, 0}, {sys, 1}, {sys, 2}, {mic, 3}, {sys, 3}, {mic, 4}, {sys, 4}}));

    ASSERT_TRUE(store().delete_acked_chunks(kAUpper, mic, 3));
    EXPECT_EQ(count("audio_chunks WHERE channel = 'mic'"), 1);
    EXPECT_EQ(count("audio_chunks WHERE channel = 'system'"), 5);
    EXPECT_EQ(store().chunks_from(kA, 9'223'372'036'854'775'808u, 0).error().message,
              "sample is out of range");
    EXPECT_EQ(store().delete_acked_chunks(kA, mic, ~std::uint64_t{0}).error().message,
              "sample is out of range");
    EXPECT_EQ(count("audio_chunks"), 6);
}

TEST_F(Spool, LoadedTranscriptIsWrittenOnceInBatchesOf500) {
    put_meeting(kAUpper);
    std::vector<mt::StoredTranscriptLine> lines;
    for (std::uint64_t i = 0; i < 1201; ++i) lines.push_back(line(protocol::Channel::Mic, i, i, "line"));

    InsertTrace trace;
    {
        auto held = store().connection();
        ASSERT_TRUE(held);
        sqlite3_trace_v2((**held).handle(), SQLITE_TRACE_STMT, &InsertTrace::on_statement, &trace);
    }
    ASSERT_TRUE(*store().store_loaded_transcript(kA, lines, true));
    EXPECT_EQ(trace.rows_per_insert, (std::vector<std::size_t>{500, 500, 201}));
    EXPECT_EQ(count(std::string("transcript_lines WHERE meeting_id = '") + kAUpper + "' AND uploaded = 1"),
              1201);
    EXPECT_EQ(int_column(kAUpper, "transcript_final"), 1);

    EXPECT_FALSE(*store().store_loaded_transcript(kA, {line(protocol::Channel::Mic, 9999, 0, "x")}, false))
        << "a meeting with lines is never written again";
    EXPECT_EQ(count("transcript_lines"), 1201);
    EXPECT_EQ(int_column(kAUpper, "transcript_final"), 1);
    EXPECT_FALSE(*store().store_loaded_transcript(kC, {}, true)) << "no such meeting";

    put_meeting(kB);
    EXPECT_TRUE(*store().store_loaded_transcript(kB, {}, true)) << "an empty transcript still marks it";
    EXPECT_EQ(int_column(kB, "transcript_final"), 1);

    // An out-of-range line rolls everything back.
    put_meeting(kC);
    auto bad = line(protocol::Channel::Mic, 1, 0, "x");
    bad.end_sample = 9'223'372'036'854'775'808u;
    EXPECT_EQ(store()
                  .store_loaded_transcript(kC, {line(protocol::Channel::Mic, 0, 0, "ok"), bad}, true)
                  .error()
                  .message,
              "transcript position is out of range");
    EXPECT_EQ(count(std::string("transcript_lines WHERE meeting_id = '") + kC + "'"), 0);
    EXPECT_EQ(int_column(kC, "transcript_final"), 0);
}

TEST_F(Spool, ARecordingCutOffByACrashEndsAtItsSpooledAudio) {
    ASSERT_TRUE(store().begin(kA, "t", at_ms(1'000'000), "team", std::nullopt));
    ASSERT_TRUE(store().mark_remote_open(kA));
    ASSERT_TRUE(store().spool_chunk(kA, chunk(protocol::Channel::Mic, 0, 72000 - 960)));
    ASSERT_TRUE(store().begin(kB, "t", at_ms(2'000'000), "team", std::nullopt));
    EXPECT_TRUE(store().list()->empty());
    EXPECT_EQ(store().meetings_to_open()->size(), 1u) << "only the one not yet open remotely";

    reopen();  // the process ended without saving

    auto list = store().list();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].id, kA);
    EXPECT_EQ((*list)[1].duration, Duration::from_millis(1500));
    EXPECT_EQ((*list)[1].ended_at, at_ms(1'001'500));
    EXPECT_EQ((*list)[0].duration, Duration::from_millis(0));
    EXPECT_TRUE(*store().is_stopped(kA));
    // Its end goes out once the spooled audio is uploaded.
    EXPECT_EQ(store().ends_to_send()->size(), 1u);
    ASSERT_TRUE(store().delete_acked_chunks(kA, protocol::Channel::Mic, 0));
    EXPECT_EQ(store().ends_to_send()->size(), 2u);
}
