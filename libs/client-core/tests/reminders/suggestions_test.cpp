#include "fixture.hpp"

namespace reminders_test {
namespace {

class Suggestions : public StoreTest {
  protected:
    // A waiting suggestion as a pull stores it.
    void pulled(const std::string& sid, std::optional<std::string> meeting = kMeeting,
                std::string state = "pending") {
        reminders::RemoteSuggestion s;
        s.id = sid;
        s.team_id = kTeam;
        s.source = {"meeting", std::move(meeting)};
        s.title = "Suggested " + sid.substr(sid.size() - 4);
        s.note = "from the meeting";
        s.due_date = "2027-05-01";
        s.source_keys = {"k1", "k2"};
        s.state = std::move(state);
        s.proposed_list = "Work";
        s.urgency = "high";
        s.urgency_reason = "said today";
        reminders::ReminderChanges changes;
        changes.suggestions = {s};
        ASSERT_TRUE(store().apply_reminder_changes(changes).ok());
    }
    std::optional<std::string> decision(const std::string& sid) {
        return text("SELECT decision FROM suggestions WHERE id = '" + sid + "'");
    }
};

TEST_F(Suggestions, ListsWaitingOnesGroupedByMeetingThenId) {
    const std::string s1 = "0190a1b2-0000-7000-8000-000000000001",
                      s2 = "0190a1b2-0000-7000-8000-000000000002",
                      s3 = "0190a1b2-0000-7000-8000-000000000003",
                      s4 = "0190a1b2-0000-7000-8000-000000000004",
                      s5 = "0190a1b2-0000-7000-8000-000000000005",
                      s6 = "0190a1b2-0000-7000-8000-000000000006";
    pulled(s4, "meeting-b");
    pulled(s1, "meeting-b");
    pulled(s3, "meeting-a");
    pulled(s2, std::nullopt);
    pulled(s5, "meeting-a", "accepted");
    pulled(s6, "meeting-a");
    ASSERT_TRUE(store().dismiss_suggestion(s6).ok());

    auto listed = store().suggestions();
    ASSERT_TRUE(listed.ok()) << listed.error().debug();
    std::vector<std::string> ids;
    for (const auto& s : *listed) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{s2, s3, s1, s4}));
    EXPECT_EQ((*listed)[1].source_meeting_id, "meeting-a");
    EXPECT_EQ((*listed)[0].source_meeting_id, std::nullopt);
    EXPECT_EQ((*listed)[1].source_keys, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ((*listed)[1].proposed_list, "Work");
}

TEST_F(Suggestions, AcceptMakesAnAcceptingReminderFromTheDraftWithTheSuggestionsSource) {
    const std::string sid = id();
    pulled(sid);
    ReminderDraft d = draft(id(), "My own title");
    d.urgency = "low";
    auto accepted = store().accept_suggestion("{" + client_core::utils::ids::to_upper(sid) + "}", d);
    ASSERT_TRUE(accepted.ok()) << accepted.error().debug();
    EXPECT_EQ(accepted->title, "My own title");
    EXPECT_EQ(accepted->urgency, "low");
    EXPECT_EQ(accepted->due_date, std::nullopt);
    EXPECT_EQ(accepted->source_meeting_id, kMeeting);
    EXPECT_EQ(accepted->source_keys, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(sync_state("reminders", accepted->id), "accepting");
    EXPECT_EQ(decision(sid), "accept");
    EXPECT_EQ(text("SELECT reminder_id FROM suggestions"), accepted->id);
    EXPECT_TRUE(store().suggestions()->empty());

    auto twice = store().accept_suggestion(sid, draft(id()));
    EXPECT_EQ(twice.error().kind, ErrKind::NotFound);
    EXPECT_EQ(store().dismiss_suggestion(sid).error().kind, ErrKind::NotFound);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 1);
}

TEST_F(Suggestions, RefusedAcceptsLeaveTheSuggestionWaitingAndNoReminder) {
    const std::string sid = id();
    pulled(sid);
    const std::string taken = saved(draft(id()));

    EXPECT_EQ(store().accept_suggestion("not-a-uuid", draft(id())).error().kind, ErrKind::InvalidId);
    EXPECT_EQ(store().accept_suggestion(sid, draft("67e55044-10b1-426f-9247-bb680e5fe0c8")).error().kind,
              ErrKind::InvalidId);
    ReminderDraft foreign = draft(id());
    foreign.team_id = "0190a1b2-0000-7000-8000-0000000000ff";
    EXPECT_EQ(store().accept_suggestion(sid, foreign).error().kind, ErrKind::UnknownTeam);
    // An id some reminder already has: the insert fails and everything is rolled back.
    auto clash = store().accept_suggestion(sid, draft(taken));
    ASSERT_FALSE(clash.ok());
    EXPECT_EQ(clash.error().kind, ErrKind::Storage);
    EXPECT_EQ(store().accept_suggestion(id(), draft(id())).error().kind, ErrKind::NotFound);

    EXPECT_EQ(decision(sid), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 1);
    EXPECT_EQ(store().suggestions()->size(), 1u);
}

TEST_F(Suggestions, DismissRecordsTheDecisionOnce) {
    const std::string sid = id();
    pulled(sid);
    EXPECT_EQ(store().dismiss_suggestion("x").error().kind, ErrKind::InvalidId);
    EXPECT_EQ(store().dismiss_suggestion(id()).error().kind, ErrKind::NotFound);
    ASSERT_TRUE(store().dismiss_suggestion(client_core::utils::ids::to_upper(sid)).ok());
    EXPECT_EQ(decision(sid), "dismiss");
    EXPECT_EQ(store().dismiss_suggestion(sid).error().kind, ErrKind::NotFound);
    EXPECT_EQ(store().accept_suggestion(sid, draft(id())).error().kind, ErrKind::NotFound);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 0);
}

TEST_F(Suggestions, AStoredSuggestionWithBrokenKeysFailsTheListing) {
    pulled(id());
    exec("UPDATE suggestions SET source_keys = '[3]'");
    EXPECT_EQ(store().suggestions().error().kind, ErrKind::Storage);
}

TEST_F(Suggestions, AnAcceptWhoseConversionFailsStaysRecorded) {
    const std::string sid = id();
    pulled(sid);
    exec("UPDATE suggestions SET source_keys = 'broken'");
    const std::string rid = id();
    auto accepted = store().accept_suggestion(sid, draft(rid));
    ASSERT_FALSE(accepted.ok());
    EXPECT_EQ(accepted.error().kind, ErrKind::Storage);
    // Reminder and decision were committed together.
    EXPECT_EQ(sync_state("reminders", rid), "accepting");
    EXPECT_EQ(decision(sid), "accept");
}

}  // namespace
}  // namespace reminders_test
