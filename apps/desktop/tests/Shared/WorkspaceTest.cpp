// The workspace values: conversions from the core's records, initials, keys and the placement order.
#include "Shared/Identifiers.hpp"
#include "Shared/Workspace.hpp"

#include <gtest/gtest.h>

namespace {

QUuid uuid(const char* text) {
    return *Identifiers::parse(text);
}

const char* kA = "aaaaaaaa-0000-4000-8000-000000000001";
const char* kB = "bbbbbbbb-0000-4000-8000-000000000001";
const char* kC = "cccccccc-0000-4000-8000-000000000001";

}  // namespace

TEST(WorkspaceModel, TeamFolderMemberAndInvitationConversions) {
    auto personal = Team::from({"AAAAAAAA-0000-4000-8000-000000000001", "Pessoal", 7, true, false});
    ASSERT_TRUE(personal);
    EXPECT_EQ(personal->name, "Personal");
    EXPECT_TRUE(personal->isPersonal);
    EXPECT_EQ(personal->myRole, Role::member);
    EXPECT_EQ(Team::from({kA, "Ours", 7, false, true})->name, "Ours");
    EXPECT_FALSE(Team::from({"{aaaaaaaa-0000-4000-8000-000000000001}", "x", 0, false, false}));
    EXPECT_FALSE(Folder::from({kA, "team", "F", 0}));
    EXPECT_FALSE(Member::from({"x", "n", "e", 0, false}, std::nullopt));
    EXPECT_FALSE(Member::from({kA, "n", "e", 0, false}, std::nullopt)->isMe);
    EXPECT_TRUE(Member::from({kA, "n", "e", 0, true}, uuid(kA))->isMe);
    EXPECT_FALSE(Invitation::from({"bad", "T", 0, "I", std::nullopt}, "tok"));
    const auto invitation = Invitation::from({kB, "T", 5, "Ina", std::nullopt}, "tok");
    ASSERT_TRUE(invitation);
    EXPECT_FALSE(invitation->expiresAt.has_value());
    EXPECT_EQ(invitation->inviterColor, 0x5F6372u);
    EXPECT_EQ(invitation->source, Invitation::Source::token("tok"));
    EXPECT_EQ(invitation->team.myRole, Role::member);
    EXPECT_EQ(Team::placeholderID(), uuid("00000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(Team::personal(uuid(kA)).color, 0x5F6372u);
}

TEST(WorkspaceModel, Initials) {
    struct Case {
        const char* name;
        const char* initials;
    } cases[] = {{"ana", "A"},
                 {"Ana  Maria Souza", "AM"},
                 {"ana\tmaria", "A"},
                 {"", ""},
                 {"   ", ""},
                 {"élise durand", "ÉD"},
                 {"ßen x", "SSX"},
                 {"a\u0301b c", "\u00c1C"},
                 {"e\u0308\u0323z y", "\u1EB8\u0308Y"}};
    for (const auto& c : cases) EXPECT_EQ(initialsOf(c.name), c.initials) << c.name;
}

TEST(WorkspaceModel, ReminderListKeysAndHashes) {
    EXPECT_EQ(ReminderList::of(ReminderList::Kind::today).key(), "today");
    EXPECT_EQ(ReminderList::of(ReminderList::Kind::suggestions).key(), "suggestions");
    EXPECT_EQ(ReminderList::userList(uuid("ABCDEF00-0000-4000-8000-000000000001")).key(),
              "list.abcdef00-0000-4000-8000-000000000001");
    EXPECT_EQ(SidebarItem::team(uuid(kA)), SidebarItem::team(uuid(kA)));
    EXPECT_NE(SidebarItem::team(uuid(kA)), SidebarItem::folder(uuid(kA)));
    EXPECT_EQ(qHash(SidebarItem::remindersOf(ReminderList::userList(uuid(kA)))),
              qHash(SidebarItem::remindersOf(ReminderList::userList(uuid(kA)))));
}

TEST(WorkspaceModel, ResolvePlacement) {
    const Folder folderOfB{uuid(kC), uuid(kB), "F", 0};
    const PlacementTeam a{uuid(kA), "A", {}}, b{uuid(kB), "B", {folderOfB}}, c{uuid(kC), "C", {}};
    auto result = PlacementTeam::resolve(uuid(kB), std::nullopt, c, {b, a});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first, b);
    EXPECT_EQ(result->second, (std::vector<PlacementTeam>{a, c}));
    EXPECT_TRUE(PlacementTeam::resolve(uuid(kB), uuid(kC), c, {b, a}));
    EXPECT_FALSE(PlacementTeam::resolve(uuid(kA), uuid(kC), c, {b, a}));  // a folder of another team
    EXPECT_FALSE(PlacementTeam::resolve(uuid(kC), std::nullopt, a, {b}));
}

TEST(WorkspaceModel, PlacementOrderIsByCodePoints) {
    EXPECT_TRUE(placementOrder("Zeta", uuid(kA), "alpha", uuid(kA)));  // upper case before lower case
    EXPECT_TRUE(placementOrder("Same", uuid(kA), "Same", uuid(kB)));
    EXPECT_FALSE(placementOrder("Same", uuid(kB), "Same", uuid(kA)));
    EXPECT_TRUE(placementOrder("Z\u00e9", uuid(kA), "a", uuid(kA)));
    // Canonically equal names fall through to the ids.
    EXPECT_TRUE(placementOrder("Cafe\u0301", uuid(kA), "Caf\u00e9", uuid(kB)));
    EXPECT_FALSE(placementOrder("Caf\u00e9", uuid(kB), "Cafe\u0301", uuid(kA)));
}
