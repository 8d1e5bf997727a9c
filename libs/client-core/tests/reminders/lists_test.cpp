#include "fixture.hpp"

#include <cmath>

namespace reminders_test {
namespace {

using reminders::ListDraft;
using reminders::ListRecord;

class Lists : public StoreTest {
  protected:
    std::string list(const std::string& name, double position = 1, const std::string& color = "verde") {
        auto saved = store().save_list({id(), name, color, position});
        EXPECT_TRUE(saved.ok()) << name << ": " << (saved.ok() ? "" : saved.error().debug());
        return saved.ok() ? saved->id : std::string();
    }
    void offer_list(const std::string& oid, const std::string& name = "Casa") {
        reminders::ReminderChanges changes;
        changes.list_suggestions = {{oid, name, "ouro", "pending", std::nullopt, 3}};
        ASSERT_TRUE(store().apply_reminder_changes(changes).ok());
    }
    void offer_move(const std::string& oid, const std::string& reminder_id, const std::string& list_id) {
        reminders::ReminderChanges changes;
        changes.move_suggestions = {{oid, reminder_id, list_id, "pending"}};
        ASSERT_TRUE(store().apply_reminder_changes(changes).ok());
    }
    std::vector<std::string> move_offer_ids() {
        std::vector<std::string> out;
        auto offers = store().move_suggestions();
        EXPECT_TRUE(offers.ok());
        if (offers.ok())
            for (const auto& m : *offers) out.push_back(m.id);
        return out;
    }
};

TEST_F(Lists, DraftChecks) {
    const std::string sixty(60, 'x');
    struct Case {
        const char* name;
        ListDraft draft;
        std::optional<ErrKind> error;
    };
    const std::vector<Case> cases = {
        {"version 4", {"67e55044-10b1-426f-9247-bb680e5fe0c8", "A", "verde", 0}, ErrKind::InvalidId},
        {"NaN", {id(), "B", "verde", std::nan("")}, ErrKind::InvalidPosition},
        {"spaces only", {id(), "   ", "verde", 0}, ErrKind::InvalidList},
        {"60 characters", {id(), "  " + sixty + " ", "verde", 0}, std::nullopt},
        {"61 characters", {id(), sixty + "y", "verde", 0}, ErrKind::InvalidList},
        {"capital colour", {id(), "C", "Verde", 0}, ErrKind::InvalidList},
        {"colour with a space", {id(), "D", "verde ", 0}, ErrKind::InvalidList},
        {"negative position", {id(), "E", "grafite", -2}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto saved = store().save_list(c.draft);
        if (c.error) {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error().kind, *c.error);
        } else {
            EXPECT_TRUE(saved.ok()) << saved.error().debug();
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists"), 2);

    const std::string lower = id();
    auto upper = store().save_list({client_core::utils::ids::to_upper(lower), "  Casa  ", "barro", 4});
    ASSERT_TRUE(upper.ok());
    EXPECT_EQ(*upper, (ListRecord{lower, "Casa", "barro", 4, 0}));
    EXPECT_EQ(sync_state("lists", lower), "pending");
}

TEST_F(Lists, NamesClashByTheirKey) {
    const std::string trabalho = list("Trabalho");
    list("Café");
    list("Straße");
    struct Case {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"trabalho", true}, {"TRABALHO", true},    {"  trabalho  ", true}, {"cafe", true},   {"CAFÉ", true},
        {"strasse", false}, {"Trabalho 2", false}, {"tra balho", false},   {"caffe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto saved = store().save_list({id(), c.name, "verde", 9});
        if (c.taken) {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error().kind, ErrKind::NameTaken);
        } else {
            EXPECT_TRUE(saved.ok()) << saved.error().debug();
        }
    }
    // Renaming a list to another spelling of its own name is no clash.
    auto renamed = store().save_list({trabalho, "TRABALHO", "verde", 1});
    ASSERT_TRUE(renamed.ok()) << renamed.error().debug();
    // A deleted list's name is free at once.
    ASSERT_TRUE(store().delete_list(trabalho).ok());
    list("trabalho");
}

TEST_F(Lists, ListsComeInOrderWithTheirOpenCounts) {
    const std::string b = "0190a1b2-0000-7000-8000-00000000000b", a = "0190a1b2-0000-7000-8000-00000000000a";
    ASSERT_TRUE(store().save_list({b, "Bee", "verde", 2}).ok());
    ASSERT_TRUE(store().save_list({a, "Ay", "ouro", 2}).ok());
    const std::string first = list("First", 1);
    const std::string gone = list("Gone", 0);
    auto in = [&](const std::string& list_id, bool completed = false) {
        ReminderDraft d = draft(id());
        d.list_id = list_id;
        if (completed) d.completed_at_ms = 1;
        return saved(d);
    };
    in(a);
    in(a);
    in(a, true);
    std::string deleted = in(a);
    ASSERT_TRUE(store().delete_reminder(deleted).ok());
    in(gone);
    saved(draft(id()));
    exec("UPDATE reminders SET list_id = '" + client_core::utils::ids::to_upper(b) +
         "' WHERE list_id IS NULL");
    in(b);
    ASSERT_TRUE(store().delete_list(gone).ok());
    exec("UPDATE reminders SET list_id = '" + gone + "' WHERE list_id IS NULL");

    auto listed = store().lists();
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(*listed,
              (std::vector<ListRecord>{
                  {first, "First", "verde", 1, 0}, {a, "Ay", "ouro", 2, 2}, {b, "Bee", "verde", 2, 1}}));
}

TEST_F(Lists, EditsKeepAcceptingAndAdvanceTheChangeTime) {
    const std::string oid = id();
    offer_list(oid);
    const std::string lid = id();
    ASSERT_TRUE(store().accept_list_suggestion(oid, lid, "Casa", "ouro").ok());
    ASSERT_TRUE(store().save_list({lid, "Casa nova", "ouro", 3}).ok());
    EXPECT_EQ(sync_state("lists", lid), "accepting");
    EXPECT_EQ(updated_at("lists", lid), 1'700'000'000'001);
    ASSERT_TRUE(store().delete_list(lid).ok());
    EXPECT_EQ(sync_state("lists", lid), "accepting");
    EXPECT_EQ(updated_at("lists", lid), 1'700'000'000'002);
    EXPECT_EQ(store().save_list({lid, "Revived", "ouro", 3}).error().kind, ErrKind::NotFound);
    EXPECT_EQ(store().delete_list(lid).error().kind, ErrKind::NotFound);
}

TEST_F(Lists, AcceptingAnOfferPlacesTheNewListLast) {
    EXPECT_EQ(store().accept_list_suggestion(id(), id(), "X", "ouro").error().kind, ErrKind::NotFound);
    const std::string first_offer = id();
    offer_list(first_offer, "Alone");
    auto alone = store().accept_list_suggestion(first_offer, id(), "Alone", "ouro");
    ASSERT_TRUE(alone.ok());
    EXPECT_EQ(alone->position, 1);
    ASSERT_TRUE(store().delete_list(alone->id).ok());

    list("One", 1);
    list("Two and a half", 2.5);
    list("Seven", 7);
    list("Tombstone", 50);
    exec("UPDATE lists SET deleted = 1 WHERE name = 'Tombstone'");
    const std::string oid = id();
    offer_list(oid);
    const std::string lid = id();
    auto accepted = store().accept_list_suggestion(oid, lid, " Casa ", "barro");
    ASSERT_TRUE(accepted.ok()) << accepted.error().debug();
    EXPECT_EQ(*accepted, (ListRecord{lid, "Casa", "barro", 8, 0}));
    EXPECT_EQ(sync_state("lists", lid), "accepting");
    EXPECT_EQ(text("SELECT decision FROM list_suggestions WHERE id = '" + oid + "'"), "accept");
    EXPECT_EQ(text("SELECT name FROM list_suggestions WHERE id = '" + oid + "'"), "Casa");
    EXPECT_EQ(text("SELECT color FROM list_suggestions WHERE id = '" + oid + "'"), "barro");
    EXPECT_EQ(text("SELECT state FROM list_suggestions WHERE id = '" + oid + "'"), "pending");

    EXPECT_EQ(store().accept_list_suggestion(oid, id(), "Other", "barro").error().kind, ErrKind::NotFound);
    EXPECT_EQ(store().dismiss_list_suggestion(oid).error().kind, ErrKind::NotFound);
}

TEST_F(Lists, RefusedOfferAcceptsWriteNothing) {
    list("Casa");
    const std::string oid = id();
    offer_list(oid);
    EXPECT_EQ(store().accept_list_suggestion(oid, id(), "CASA", "ouro").error().kind, ErrKind::NameTaken);
    EXPECT_EQ(store()
                  .accept_list_suggestion(oid, "67e55044-10b1-426f-9247-bb680e5fe0c8", "New", "ouro")
                  .error()
                  .kind,
              ErrKind::InvalidId);
    EXPECT_EQ(store().accept_list_suggestion("x", id(), "New", "ouro").error().kind, ErrKind::InvalidId);
    EXPECT_EQ(store().accept_list_suggestion(oid, id(), "New", "blue").error().kind, ErrKind::InvalidList);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lists"), 1);
    EXPECT_EQ(store().list_suggestions()->size(), 1u);
    ASSERT_TRUE(store().dismiss_list_suggestion(oid).ok());
    EXPECT_TRUE(store().list_suggestions()->empty());
}

TEST_F(Lists, DeletingAListEmptiesItAndDropsItsUndecidedMoveOffers) {
    const std::string lid = list("Work");
    ReminderDraft inside = draft(id());
    inside.list_id = lid;
    const std::string in_list = saved(inside);
    exec("UPDATE reminders SET sync_state = 'synced', updated_at_ms = 7");
    const std::string loose = saved(draft(id()));
    const std::string undecided = "0190a1b2-0000-7000-8000-000000000011";
    const std::string decided = "0190a1b2-0000-7000-8000-000000000012";
    offer_move(undecided, loose, lid);
    offer_move(decided, loose, lid);
    ASSERT_TRUE(store().dismiss_move_suggestion(decided).ok());

    ASSERT_TRUE(store().delete_list(lid).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM move_suggestions"), 1);
    EXPECT_EQ(text("SELECT id FROM move_suggestions"), decided);
    EXPECT_EQ(text("SELECT list_id FROM reminders WHERE id = '" + in_list + "'"), std::nullopt);
    EXPECT_EQ(sync_state("reminders", in_list), "synced");
    EXPECT_EQ(updated_at("reminders", in_list), 7);
    EXPECT_TRUE(store().lists()->empty());
    EXPECT_EQ(count("SELECT deleted FROM lists"), 1);
}

TEST_F(Lists, MoveOffersShowOnlyForOpenRemindersWithoutAList) {
    const std::string lid = list("Work");
    const std::string open = saved(draft(id()));
    const std::string done = saved(draft(id()));
    const std::string gone = saved(draft(id()));
    ReminderDraft listed = draft(id());
    listed.list_id = lid;
    const std::string in_list = saved(listed);
    const std::string o1 = "0190a1b2-0000-7000-8000-000000000021",
                      o2 = "0190a1b2-0000-7000-8000-000000000022",
                      o3 = "0190a1b2-0000-7000-8000-000000000023",
                      o4 = "0190a1b2-0000-7000-8000-000000000024";
    offer_move(o4, open, lid);
    offer_move(o2, done, lid);
    offer_move(o3, gone, lid);
    offer_move(o1, in_list, lid);
    ReminderDraft completed = draft(done);
    completed.completed_at_ms = 5;
    saved(completed);
    ASSERT_TRUE(store().delete_reminder(gone).ok());
    EXPECT_EQ(move_offer_ids(), (std::vector<std::string>{o4}));

    saved(draft(done));  // reopened
    EXPECT_EQ(move_offer_ids(), (std::vector<std::string>{o2, o4}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM move_suggestions"), 4);
}

TEST_F(Lists, AcceptingAMoveOfferPutsTheReminderInTheListAtOnce) {
    const std::string lid = list("Work");
    const std::string rid = saved(draft(id()));
    exec("UPDATE reminders SET sync_state = 'synced', updated_at_ms = 7");
    const std::string oid = id();
    offer_move(oid, rid, lid);
    EXPECT_EQ(store().accept_move_suggestion("nope").error().kind, ErrKind::InvalidId);
    ASSERT_TRUE(store().accept_move_suggestion(client_core::utils::ids::to_upper(oid)).ok());
    EXPECT_EQ(text("SELECT list_id FROM reminders"), lid);
    EXPECT_EQ(sync_state("reminders", rid), "synced");
    EXPECT_EQ(updated_at("reminders", rid), 7);
    EXPECT_EQ(text("SELECT decision FROM move_suggestions"), "accept");
    EXPECT_EQ(store().accept_move_suggestion(oid).error().kind, ErrKind::NotFound);
    EXPECT_EQ(store().dismiss_move_suggestion(oid).error().kind, ErrKind::NotFound);

    // The reminder may be gone meanwhile: the decision is recorded all the same.
    const std::string other = id();
    offer_move(other, id(), lid);
    ASSERT_TRUE(store().accept_move_suggestion(other).ok());
    EXPECT_EQ(text("SELECT decision FROM move_suggestions WHERE id = '" + other + "'"), "accept");
}

TEST_F(Lists, ListOffersWaitUntilDecided) {
    const std::string a = "0190a1b2-0000-7000-8000-000000000031", b = "0190a1b2-0000-7000-8000-000000000032";
    offer_list(b, "Bee");
    offer_list(a, "Ay");
    reminders::ReminderChanges changes;
    changes.list_suggestions = {{id(), "Closed", "ouro", "accepted", std::nullopt, 1}};
    ASSERT_TRUE(store().apply_reminder_changes(changes).ok());
    auto waiting = store().list_suggestions();
    ASSERT_TRUE(waiting.ok());
    EXPECT_EQ(*waiting,
              (std::vector<reminders::ListSuggestionRecord>{{a, "Ay", "ouro", 3}, {b, "Bee", "ouro", 3}}));
}

}  // namespace
}  // namespace reminders_test
