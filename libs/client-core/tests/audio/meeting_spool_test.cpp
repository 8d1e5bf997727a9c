#include "audio/meeting_spool.hpp"
#include "meetings/store.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace client_core::audio {
namespace {

constexpr const char* kSpoolMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr std::uint64_t kBeyond = std::uint64_t{1} << 63;

TEST(MeetingSpool, PositionsBeyondTheStoredRangeNeitherWrapNorFail) {
    test::TempDir dir;
    auto opened = meetings::MeetingStore::open((dir.path() / "s.sqlite").string());
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(
        (*opened)->begin(kSpoolMeeting, "t", utils::Timestamp::from_unix_millis(1000), "team", std::nullopt));
    auto spool = spool_store(*opened);
    for (std::uint64_t seq = 0; seq < 3; ++seq) {
        ASSERT_TRUE(spool->spool_chunk(kSpoolMeeting, AudioChunk{Channel::Mic, seq, seq * 960, {{1}}}).ok());
    }
    auto none = spool->chunks_from(kSpoolMeeting, kBeyond, kBeyond);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    auto all = spool->chunks_from(kSpoolMeeting, 1, 0);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].payload, protocol::encode_client(AudioChunk{Channel::Mic, 1, 960, {{1}}}));

    EXPECT_TRUE(spool->mark_line_uploaded(kSpoolMeeting, Channel::Mic, UINT64_MAX, "x").ok());
    const std::vector<AckedChunks> all_acked{{Channel::Mic, UINT64_MAX}};
    EXPECT_TRUE(spool->delete_acked_chunks(kSpoolMeeting, all_acked).ok());
    EXPECT_FALSE(*spool->has_spooled_audio(kSpoolMeeting));
}

TEST(MeetingSpool, LinesRoundTrip) {
    test::TempDir dir;
    auto opened = meetings::MeetingStore::open((dir.path() / "s.sqlite").string());
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(
        (*opened)->begin(kSpoolMeeting, "t", utils::Timestamp::from_unix_millis(1000), "team", std::nullopt));
    ASSERT_TRUE((*opened)->mark_remote_open(kSpoolMeeting));
    auto spool = spool_store(*opened);
    StoredLine line{Channel::System, 4, 100, "hello", 900, 0.5f, std::string("en")};
    ASSERT_TRUE(spool->upsert_live_line(kSpoolMeeting, Channel::System, line).ok());
    EXPECT_EQ(*spool->last_line_seq(kSpoolMeeting, Channel::System), 4);
    EXPECT_EQ(*spool->last_line_seq(kSpoolMeeting, Channel::Mic), std::nullopt);
    auto unsent = spool->unsent_lines(kSpoolMeeting);
    ASSERT_TRUE(unsent.ok());
    ASSERT_EQ(unsent->size(), 1u);
    EXPECT_EQ((*unsent)[0], line);
    EXPECT_EQ(*spool->upload_candidates(), std::vector<std::string>{kSpoolMeeting});
    ASSERT_TRUE(spool->mark_line_uploaded(kSpoolMeeting, Channel::System, 4, "hello").ok());
    EXPECT_FALSE(*spool->has_unsent_lines(kSpoolMeeting));
}

}  // namespace
}  // namespace client_core::audio
