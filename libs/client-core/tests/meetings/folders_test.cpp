// Teams and folders, and the folder changes made here that a pull under way keeps.
#include "fixture.hpp"

using namespace meetings_test;

namespace {

class Teams : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(store().adopt({"p", "Ana", "a@x", 1, "personal"}));
    }
};

class Folders : public StoreTest {};

const mt::RemoteTeam kPersonal{"personal", "Ana", 1, true, true};
const mt::RemoteTeam kShared{"shared", "Crew", 2, false, false};

std::vector<std::string> folder_names(mt::MeetingStore& store) {
    std::vector<std::string> out;
    auto folders = store.folders();
    for (const auto& f : *folders) out.push_back(f.id + ":" + f.name);
    return out;
}

}  // namespace

TEST_F(Teams, StoredInTheOrderGiven) {
    const std::vector<mt::RemoteTeam> list{
        {"z", "Zed", 3, false, true}, kPersonal, {"a", "Amy", 4, false, false}};
    EXPECT_EQ(*store().replace_teams(list), 0u);
    EXPECT_EQ(*store().teams(), list);
    exec("UPDATE teams SET personal = 2 WHERE id = 'z'");
    EXPECT_TRUE((*store().teams())[0].personal) << "any non-zero flag reads as true";
    exec("UPDATE teams SET color = -1 WHERE id = 'a'");
    EXPECT_EQ(store().teams().error().message, "stored team color is negative");
}

TEST_F(Teams, RefusedListsChangeNothing) {
    ASSERT_TRUE(store().replace_teams({kPersonal, kShared}));
    struct Case {
        std::vector<mt::RemoteTeam> list;
        const char* message;
    };
    const Case cases[] = {
        {{}, "the team list has no personal team"},
        {{kShared}, "the team list has no personal team"},
        {{kPersonal, {"other", "O", 1, true, false}}, "the personal team is not the account's"},
        {{kPersonal, {"x", "X", 2'147'483'648u, false, false}}, "color is out of range"},
    };
    for (const auto& c : cases) {
        auto r = store().replace_teams(c.list);
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error(), mt::MeetingStoreError::invalid_record(c.message));
        EXPECT_EQ(*store().teams(), (std::vector<mt::RemoteTeam>{kPersonal, kShared}));
    }
    EXPECT_TRUE(store().replace_teams({kPersonal, kPersonal, kShared}).ok() == false)
        << "two rows with one id fail on the key and store nothing";
    EXPECT_EQ(store().teams()->size(), 2u);
    EXPECT_TRUE(store().replace_teams({kPersonal, {"personal2", "P", 1, false, false}}));
}

TEST_F(Teams, WithoutAnAccount) {
    ASSERT_TRUE(store().wipe());
    EXPECT_EQ(store().replace_teams({kPersonal}).error().message, "there is no account");
}

TEST_F(Teams, MeetingsOfADroppedTeam) {
    ASSERT_TRUE(store().replace_teams({kPersonal, kShared}));
    // Someone else's meeting in the dropped team, with everything it left here.
    put_meeting(kA, "synced", "stopped", 1, "shared");
    exec(std::string("UPDATE meetings SET recorder_name = 'Bo' WHERE id = '") + kA + "';" +
         "INSERT INTO audio_chunks VALUES ('" + kAUpper + "', 'mic', 0, 0, x'00');" +
         "INSERT INTO transcript_lines (meeting_id, channel, line_seq, start_sample, text) VALUES ('" +
         kAUpper + "', 'mic', 0, 0, 'hi');" + "INSERT INTO resumptions VALUES ('" + kA + "', 1, 2);");
    // Our own meeting there, filed and with a placement waiting, and one with no team at all.
    put_meeting(kB, "pending", "stopped", 2, "shared");
    exec(std::string("UPDATE meetings SET folder_id = 'f', placement_sync_state = 'pending' WHERE id = '") +
         kB + "'");
    put_meeting(kC, "synced", "stopped", 3, "");

    auto moved = store().replace_teams({kPersonal});
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, 2u);
    EXPECT_EQ(count("meetings"), 2);
    EXPECT_EQ(count("audio_chunks") + count("transcript_lines") + count("resumptions"), 0);
    EXPECT_EQ(column(kB, "team_id"), "personal");
    EXPECT_EQ(column(kB, "folder_id"), "f");
    EXPECT_EQ(column(kB, "placement_sync_state"), "pending");
    EXPECT_EQ(column(kB, "sync_state"), "pending");
    EXPECT_EQ(column(kC, "team_id"), "personal");
    EXPECT_FALSE(*store().deleted_locally(kA)) << "not a local delete";
}

TEST_F(Folders, ListedByNameBytesThenId) {
    for (const auto& f : std::vector<mt::RemoteFolder>{
             {"2", "t", "notes", 1}, {"1", "t", "notes", 1}, {"3", "t", "Notes", 1}, {"4", "t", "Zoo", 1}})
        ASSERT_TRUE(store().upsert_folder(f));
    EXPECT_EQ(folder_names(store()), (std::vector<std::string>{"3:Notes", "4:Zoo", "1:notes", "2:notes"}));

    ASSERT_TRUE(store().upsert_folder({"4", "other team", "Aardvark", 7}));
    EXPECT_EQ((*store().folders())[0], (mt::RemoteFolder{"4", "other team", "Aardvark", 7}));
    EXPECT_EQ(*store().folder_edit_generation(), 5u);

    EXPECT_EQ(store().upsert_folder({"5", "t", "n", 2'147'483'648u}).error().message,
              "folder color is out of range");
    EXPECT_EQ(*store().folder_edit_generation(), 5u);
    exec("UPDATE folders SET color = -1 WHERE id = '1'");
    EXPECT_EQ(store().folders().error().message, "stored folder color is negative");
}

TEST_F(Folders, RemovingAFolderUnfilesItsMeetings) {
    ASSERT_TRUE(store().upsert_folder({"f", "team", "F", 0}));
    put_meeting(kA);
    put_meeting(kB);
    exec("UPDATE meetings SET folder_id = 'f', placement_sync_state = 'pending'");
    exec(std::string("UPDATE meetings SET folder_id = 'F' WHERE id = '") + kB + "'");
    ASSERT_TRUE(store().remove_folder("f"));
    EXPECT_FALSE(column(kA, "folder_id"));
    EXPECT_EQ(column(kA, "placement_sync_state"), "pending") << "the placement state is not touched";
    EXPECT_EQ(column(kB, "folder_id"), "F") << "identifiers are compared exactly";
    EXPECT_EQ(count("folders"), 0);

    ASSERT_TRUE(store().remove_folder("never stored"));
    EXPECT_EQ(*store().folder_edit_generation(), 3u);
}

TEST_F(Folders, ReplacementComparesTheSortedLists) {
    const std::vector<mt::RemoteFolder> list{{"b", "t", "Beta", 1}, {"a", "t", "Alpha", 1}};
    EXPECT_TRUE(*store().replace_folders(list));
    EXPECT_FALSE(*store().replace_folders({list[1], list[0]})) << "the same folders in another order";
    EXPECT_TRUE(*store().replace_folders({{"b", "t", "Beta", 2}, list[1]})) << "one colour changed";

    put_meeting(kA);
    put_meeting(kB);
    exec("UPDATE meetings SET folder_id = 'a'");
    exec(std::string("UPDATE meetings SET placement_sync_state = 'pending' WHERE id = '") + kB + "'");
    auto unfiled = store().replace_folders_since({}, *store().folder_edit_generation());
    ASSERT_TRUE(unfiled);
    ASSERT_TRUE(*unfiled);
    EXPECT_EQ(**unfiled, (std::vector<std::string>{kA}));
    EXPECT_EQ(count("folders"), 0);
    EXPECT_EQ(column(kB, "folder_id"), "a") << "a placement waiting to be sent keeps its folder";
    EXPECT_EQ(*store().replace_folders_since({}, 0), std::nullopt);
}

TEST_F(Folders, ChangesMadeHereDuringAPullSurviveIt) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store().upsert_folder({"x" + std::to_string(i), "t", "X", 0}));
    ASSERT_TRUE(store().upsert_folder({"F", "t", "Old", 0}));
    ASSERT_TRUE(store().upsert_folder({"G", "t", "Gone soon", 0}));
    const std::uint64_t since = *store().folder_edit_generation();  // read before the request

    ASSERT_TRUE(store().upsert_folder({"F", "t", "Renamed here", 0}));  // while the request is on its way
    ASSERT_TRUE(store().remove_folder("G"));

    const std::vector<mt::RemoteFolder> pulled{
        {"F", "t", "Old", 0}, {"G", "t", "Gone soon", 0}, {"H", "t", "New", 0}};
    auto answer = store().replace_folders_since(pulled, since);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(*answer);
    EXPECT_EQ(folder_names(store()), (std::vector<std::string>{"H:New", "F:Renamed here"}));

    // A later pull whose request left after the changes takes the server's list.
    auto later = store().replace_folders_since(pulled, *store().folder_edit_generation());
    ASSERT_TRUE(later && *later);
    EXPECT_EQ(folder_names(store()), (std::vector<std::string>{"G:Gone soon", "H:New", "F:Old"}));
}

// Stored values beyond 32 bits: a flag is true for any non-zero value and a colour is refused, neither read
// as its low 32 bits.
TEST_F(Teams, StoredValuesBeyond32BitsAreNotReadAsTheirLowBits) {
    ASSERT_TRUE(store().replace_teams({kPersonal, kShared}));
    exec("UPDATE teams SET personal = 4294967296, owner = -4294967296 WHERE id = 'shared'");
    auto teams = store().teams();
    ASSERT_TRUE(teams);
    EXPECT_TRUE((*teams)[1].personal);
    EXPECT_TRUE((*teams)[1].owner);

    struct Case {
        const char* update;
        std::function<std::string()> read;
        const char* message;
    };
    const Case cases[] = {
        {"UPDATE teams SET color = 4294967301 WHERE id = 'shared'",
         [&] { return store().teams().error().message; }, "stored team color is out of range"},
        {"UPDATE folders SET color = 4294967301", [&] { return store().folders().error().message; },
         "stored folder color is out of range"},
        {"UPDATE local_account SET color = 2147483648", [&] { return store().account().error().message; },
         "stored color is out of range"},
    };
    ASSERT_TRUE(store().upsert_folder({"f", "personal", "Notes", 5}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        exec(c.update);
        EXPECT_EQ(c.read(), c.message);
    }
}

TEST_F(Teams, TheAccountRowsDebugTextHidesNameAndEmail) {
    const mt::AccountRow row{"p", "Ana Lima", "ana@example.com", 0x336699, "personal"};
    EXPECT_EQ(mt::debug_text(row),
              "AccountRow { person_id: \"p\", name: \"<redacted>\", email: \"<redacted>\", color: 3368601, "
              "personal_team_id: \"personal\" }");
}
