// The store's list as views into the core's buffer, through the real library: the same meetings as the
// list of records, large notes included, and bytes that are no list refused with the read's failure.
#include "MeetingStore.hpp"
#include "records_codec.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace client_core {
namespace {

using abi_bytes::be32;
using abi_bytes::Bytes;
using abi_bytes::cat;

const std::string kTeam = "0190a1b2-0000-7000-8000-0000000000aa";

MeetingRecord ended(const std::string& id, std::int64_t start, std::string notes) {
    MeetingRecord m;
    m.id = id;
    m.title = "Réunion " + std::to_string(start);
    m.started_at = utils::Timestamp{start, 0};
    m.ended_at = utils::Timestamp{start + 600, 0};
    m.duration = utils::Duration{600, 0};
    m.notes = std::move(notes);
    m.team_id = kTeam;
    return m;
}

// The kind of CoreInterfaceError lifting the bytes raises; a failed test when they lift.
CoreInterfaceError::Kind liftFailure(const Bytes& bytes) {
    try {
        (void)MeetingList::lift(abi_bytes::buffer(bytes));
    } catch (const CoreInterfaceError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "the bytes lifted as a list";
    return CoreInterfaceError::Kind::corePanic;
}

TEST(MeetingListTest, ViewsHoldTheMeetingsOfTheListOfRecords) {
    test::TempDir dir;
    MeetingStore store((dir.path() / "store.sqlite").string());
    EXPECT_TRUE(store.listed().empty());

    std::string large;
    while (large.size() < (std::size_t{4} << 20)) large += "- un point, 会議, **gras**\n";
    const std::vector<MeetingRecord> written = {
        ended(newId(), 1'700'000'000, "# court"),
        ended(newId(), 1'700'003'600, large),
        ended(newId(), 1'700'007'200, ""),
    };
    for (const MeetingRecord& m : written) {
        store.begin(m.id, m.title, m.started_at, m.team_id, std::int16_t{60});
        store.save(m);
    }

    MeetingList listed = store.listed();
    const std::vector<MeetingRecord> records = store.list();
    ASSERT_EQ(listed.size(), written.size());
    EXPECT_EQ(listed.records(), records);
    EXPECT_EQ(listed[0].notes, "") << "newest first";
    EXPECT_EQ(listed[1].notes, large);
    EXPECT_EQ(listed[2].title, "Réunion 1700000000");

    // Moved, the list keeps its views: they are into its buffer, not into the list object.
    MeetingList moved = std::move(listed);
    EXPECT_EQ(moved.records(), records);
    EXPECT_EQ(MeetingList::holding(records).records(), records);
}

// The launch's first screenful and the first sync's batches come as views too: the same meetings, in the
// same order, as their lists of records, whatever the order written, equal starts, ids asked twice, in
// another spelling or of no meeting.
TEST(MeetingListTest, TheNewestAndTheBatchesByIdAreTheMeetingsOfTheirRecords) {
    test::TempDir dir;
    MeetingStore store((dir.path() / "store.sqlite").string());
    std::vector<MeetingRecord> written;
    for (std::int64_t start : {1'700'007'200, 1'700'000'000, 1'700'003'600, 1'700'003'600, 1'700'010'800})
        written.push_back(ended(newId(), start, "notes of " + std::to_string(written.size())));
    for (const MeetingRecord& m : written) {
        store.begin(m.id, m.title, m.started_at, m.team_id, std::nullopt);
        store.save(m);
    }
    const std::vector<MeetingRecord> all = store.list();
    ASSERT_EQ(all.size(), written.size());

    for (std::uint32_t count : {0u, 1u, 3u, 9u}) {
        const std::vector<MeetingRecord> newest = store.listNewest(count);
        EXPECT_EQ(store.listedNewest(count).records(), newest) << count;
        EXPECT_EQ(newest, std::vector<MeetingRecord>(all.begin(), all.begin() + std::min<std::size_t>(count, all.size())))
            << count;
    }

    std::string lower = written[3].id;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<std::vector<std::string>> asked = {
        {},
        {written[1].id},
        {written[1].id, written[4].id, written[0].id},
        {written[3].id, written[2].id},
        {written[2].id, written[3].id},
        {written[0].id, newId(), written[0].id, lower},
        {written[4].id, written[3].id, written[2].id, written[1].id, written[0].id},
    };
    for (const auto& ids : asked) {
        const std::vector<MeetingRecord> byIds = store.listByIds(ids);
        EXPECT_EQ(store.listedByIds(ids).records(), byIds) << ids.size();
        for (const MeetingRecord& m : byIds) EXPECT_NE(std::find(all.begin(), all.end(), m), all.end());
    }
}

TEST(MeetingListTest, BytesThatAreNoListAreRefused) {
    const Bytes one = test::lower(ended("m", 1'700'000'000, "notes"));
    const Bytes list = cat({be32(2), one, one});
    EXPECT_EQ(MeetingList::lift(abi_bytes::buffer(list)).size(), 2u);

    for (std::size_t cut = 0; cut < list.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(liftFailure(Bytes(list.begin(), list.begin() + cut)),
                  CoreInterfaceError::Kind::bufferOverflow);
    }
    const struct {
        const char* name;
        Bytes bytes;
        CoreInterfaceError::Kind kind;
    } cases[] = {
        {"a byte left over", cat({list, {0}}), CoreInterfaceError::Kind::incompleteData},
        {"a count of 2^31 - 1 over two records", cat({be32(0x7FFFFFFF), one, one}),
         CoreInterfaceError::Kind::bufferOverflow},
        {"a presence byte 2", cat({be32(1), Bytes(one.begin(), one.end() - 3), {2, 0, 0}}),
         CoreInterfaceError::Kind::unexpectedOptionalTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(liftFailure(c.bytes), c.kind);
    }

    // Ill-formed text is repaired into a copy the list keeps.
    Bytes bad = list;
    bad[8] = 0xFF;  // the first record's id, "m"
    const MeetingList repaired = MeetingList::lift(abi_bytes::buffer(bad));
    EXPECT_EQ(repaired[0].id, "\xEF\xBF\xBD");
    EXPECT_EQ(repaired[1].id, "m");
}

}  // namespace
}  // namespace client_core
