// MeetingStore through the real library: a store in a temporary folder, meetings begun, saved and listed,
// the store's refusals raised as its errors, reminders and lists, and the store shared with the other core
// objects.
#include "AccountApi.hpp"
#include "MeetingStore.hpp"
#include "MeetingSync.hpp"
#include "quiet_listeners.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_core {
namespace {

const std::string kPersonal = "0190a1b2-0000-7000-8000-0000000000bb";
const std::string kTeam = "0190a1b2-0000-7000-8000-0000000000aa";
const utils::Timestamp kStart{1'700'000'000, 125'000'000};

MeetingRecord ended(const std::string& id, const std::string& notes) {
    MeetingRecord m;
    m.id = id;
    m.title = "Weekly";
    m.started_at = kStart;
    m.ended_at = utils::Timestamp{kStart.seconds + 600, kStart.nanos};
    m.duration = utils::Duration{600, 0};
    m.notes = notes;
    m.team_id = kTeam;
    return m;
}

class MeetingStoreIntegration : public ::testing::Test {
  protected:
    std::string path() const { return (dir_.path() / "store.sqlite").string(); }
    test::TempDir dir_;
};

TEST_F(MeetingStoreIntegration, BeginSaveAndList) {
    MeetingStore store(path());
    EXPECT_NE(store.handle(), 0u);
    EXPECT_TRUE(store.list().empty());

    const std::string id = newId();
    store.begin(id, "Weekly", kStart, kTeam, std::int16_t{-180});
    EXPECT_TRUE(store.list().empty()) << "a meeting that records is not listed";
    store.save(ended(id, "# Agenda\n- one"));

    const auto listed = store.list();
    ASSERT_EQ(listed.size(), 1u);
    const MeetingRecord& m = listed[0];
    EXPECT_EQ(m.id, id);
    EXPECT_EQ(m.title, "Weekly");
    EXPECT_EQ(m.started_at, kStart);
    EXPECT_EQ(m.ended_at, (utils::Timestamp{kStart.seconds + 600, kStart.nanos}));
    EXPECT_EQ(m.duration, (utils::Duration{600, 0}));
    EXPECT_EQ(m.notes, "# Agenda\n- one");
    EXPECT_EQ(m.team_id, kTeam);
    EXPECT_EQ(m.utc_offset_minutes, std::int16_t{-180});
    EXPECT_EQ(m.recorded_by, std::nullopt);

    EXPECT_EQ(store.pendingByTeam(), (std::vector<TeamCount>{{kTeam, 1}}));
    EXPECT_FALSE(store.place(newId(), kTeam, std::nullopt));
    store.updateNotes(id, "Weekly", "edited", utils::Timestamp{kStart.seconds + 700, 0}, m.notes_version);
    EXPECT_EQ(store.newerNotes(id, m.notes_version), std::nullopt) << "a local edit waits to be sent";
    store.deleteMeeting(id);
    EXPECT_TRUE(store.list().empty());
}

TEST_F(MeetingStoreIntegration, RefusalsOfTheStoreAreItsErrors) {
    const std::string nested = (dir_.path() / "later" / "store.sqlite").string();
    try {
        MeetingStore store(nested);
        ADD_FAILURE() << "a store without its folder opened";
    } catch (const MeetingStoreError& e) {
        EXPECT_EQ(e.kind, MeetingStoreError::Kind::StorageUnavailable);
    }
    std::filesystem::create_directories(dir_.path() / "later");
    MeetingStore store(nested);

    struct Case {
        const char* name;
        std::function<void()> run;
        std::string message;
    };
    const Case cases[] = {
        {"not a UUID", [&] { store.begin("nope", "T", kStart, kTeam, std::nullopt); }, "id is not a UUID"},
        {"before 1970",
         [&] {
             store.begin(newId(), "T", utils::Timestamp{-2, 500'000'000}, kTeam, std::nullopt);
         },
         "started_at is before 1970"},
        {"without an end",
         [&] {
             MeetingRecord m = ended(newId(), "");
             m.ended_at.reset();
             store.save(m);
         },
         "ended_at is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "the store took it";
        } catch (const MeetingStoreError& e) {
            EXPECT_EQ(e.kind, MeetingStoreError::Kind::InvalidRecord);
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST_F(MeetingStoreIntegration, RemindersAndLists) {
    MeetingStore store(path());
    EXPECT_TRUE(store.adopt(LocalAccount{newId(), "Ana", "ana@example.com", 0x336699, kPersonal}));
    EXPECT_EQ(store.replaceTeams({{kPersonal, "Me", 1, true, true}, {kTeam, "Team", 2, false, true}}), 0u);
    EXPECT_EQ(store.teams().size(), 2u);

    ReminderDraft draft;
    draft.id = newId();
    draft.team_id = kTeam;
    draft.title = "Send the notes";
    draft.note = "";
    draft.position = 1;
    draft.due_date = "2025-02-30";
    try {
        (void)store.saveReminder(draft);
        ADD_FAILURE();
    } catch (const ReminderError& e) {
        EXPECT_EQ(e.kind, ReminderError::Kind::InvalidDue);
        EXPECT_EQ(errorDescription(e), "Pelmoset.ReminderError.InvalidDue");
    }
    draft.due_date = "2025-02-28";
    const ReminderRecord saved = store.saveReminder(draft);
    EXPECT_EQ(saved.due_date, "2025-02-28");
    EXPECT_EQ(store.reminders(), std::vector<ReminderRecord>{saved});

    const ListRecord list = store.saveList(ListDraft{newId(), "Work", "ouro", 1});
    EXPECT_EQ(list.open_count, 0);
    try {
        (void)store.saveList(ListDraft{newId(), "work", "verde", 2});
        ADD_FAILURE();
    } catch (const ReminderError& e) {
        EXPECT_EQ(e.kind, ReminderError::Kind::NameTaken);
    }
    draft.list_id = list.id;
    (void)store.saveReminder(draft);
    EXPECT_EQ(store.lists(), (std::vector<ListRecord>{{list.id, "Work", "ouro", 1, 1}}));
    store.deleteList(list.id);
    EXPECT_TRUE(store.lists().empty());
    EXPECT_TRUE(store.suggestions().empty());
    EXPECT_TRUE(store.listSuggestions().empty());
    EXPECT_TRUE(store.moveSuggestions().empty());
}

// A title the core cannot take (not UTF-8) is refused before the store sees it; the store keeps listing.
TEST_F(MeetingStoreIntegration, ATextThatIsNotUtf8IsRefusedAndTheStoreStillLists) {
    MeetingStore store(path());
    const std::string id = newId();
    store.begin(id, "Weekly", kStart, kTeam, std::nullopt);
    store.save(ended(id, "kept"));
    const std::int64_t version = store.list().at(0).notes_version;
    try {
        store.updateNotes(id, "Caf\xC3", "edited", utils::Timestamp{kStart.seconds + 700, 0}, version);
        ADD_FAILURE() << "the core took the title";
    } catch (const CoreInterfaceError& e) {
        EXPECT_EQ(e.kind(), CoreInterfaceError::Kind::corePanic);
        EXPECT_EQ(e.message(), "Failed to convert arg 'title':\nincomplete utf-8 byte sequence from index 3");
    }
    const auto listed = store.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, "Weekly");
    EXPECT_EQ(listed[0].notes, "kept");
}

// A damaged file: the reminder operations raise Storage with the store error's own text.
TEST_F(MeetingStoreIntegration, ADamagedFileRaisesStorageWithItsPrefix) {
    MeetingStore store(path());
    // Its log and index too: an open store reads the pages it holds there.
    for (const std::string& file : {std::string(path()), std::string(path()) + "-wal", std::string(path()) + "-shm"}) {
        std::ofstream junk(file, std::ios::binary | std::ios::trunc);
        junk << std::string(8192, 'x');
    }
    try {
        (void)store.lists();
        ADD_FAILURE() << "a damaged file listed";
    } catch (const ReminderError& e) {
        ASSERT_EQ(e.kind, ReminderError::Kind::Storage);
        EXPECT_EQ(e.storage_message.rfind("storage corrupted: ", 0), 0u) << e.storage_message;
        EXPECT_EQ(errorDescription(e).rfind("Pelmoset.ReminderError.Storage(\"storage corrupted: ", 0), 0u);
    }
}

using test::QuietLines;
using test::QuietLive;

TEST_F(MeetingStoreIntegration, TheStoreStaysSharedWithTheOtherCoreObjects) {
    auto store = std::make_unique<MeetingStore>(path());
    const std::string id = newId();
    store->begin(id, "Weekly", kStart, kTeam, std::nullopt);
    store->save(ended(id, ""));

    // The account object holds the store for one call; whatever its outcome, the store stays usable.
    {
        AccountApi api("http://127.0.0.1:9");
        EXPECT_THROW(api.deleteMeeting(Session{"s", "d"}, *store, id), AccountError);
    }
    EXPECT_EQ(store->list().size(), 1u);

    // The sync object keeps its own reference after the application drops its store.
    MeetingSync sync(*store, "http://127.0.0.1:9", std::make_shared<test::QuietRemoteStatus>(),
                     std::make_shared<QuietLines>(), std::make_shared<QuietLive>(), LiveSource::cloud(),
                     "Untitled");
    store.reset();
    EXPECT_TRUE(sync.loadResumptions(id).empty());
}

}  // namespace
}  // namespace client_core
