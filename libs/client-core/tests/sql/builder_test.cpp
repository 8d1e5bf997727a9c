#include "sql/builder.hpp"

#include <gtest/gtest.h>

using namespace client_core::sql;

namespace {

const Col m_id{"meetings", "id"};
const Col m_sync{"meetings", "sync_state"};
const Col m_capture{"meetings", "capture_state"};
const Col m_started{"meetings", "started_at_ms"};
const Col m_attempts{"meetings", "sync_attempts"};
const Col c_meeting{"audio_chunks", "meeting_id"};

std::vector<Value> texts(std::initializer_list<const char*> v) {
    std::vector<Value> out;
    for (const char* s : v) out.emplace_back(s);
    return out;
}

}  // namespace

TEST(Builder, ComparisonsAndConnectivesBringTheirOwnParentheses) {
    struct Case {
        Expr expr;
        std::string text;
    };
    const Case cases[] = {
        {eq(m_sync, "pending"), "(`meetings`.`sync_state` = ?)"},
        {ne(m_sync, "x"), "(`meetings`.`sync_state` != ?)"},
        {lt(m_started, 1) && le(m_started, 2), "((`meetings`.`started_at_ms` < ?) AND (`meetings`.`started_at_ms` <= ?))"},
        {ge(m_started, 1) || is_null(m_sync), "((`meetings`.`started_at_ms` >= ?) OR (`meetings`.`sync_state` IS NULL))"},
        {is_not_null(m_sync), "(`meetings`.`sync_state` IS NOT NULL)"},
        {eq(c_meeting, m_id), "(`audio_chunks`.`meeting_id` = `meetings`.`id`)"},
        {!eq(m_sync, "a"), " NOT ((`meetings`.`sync_state` = ?))"},
        {!eq(m_sync, "a") && eq(m_capture, "b"),
         "( NOT ((`meetings`.`sync_state` = ?)) AND (`meetings`.`capture_state` = ?))"},
        {(eq(m_sync, "a") && eq(m_capture, "b")) && eq(m_started, 1),
         "(((`meetings`.`sync_state` = ?) AND (`meetings`.`capture_state` = ?)) AND (`meetings`.`started_at_ms` = ?))"},
        {in(m_id, {}), "(1=0)"},
        {!in(m_id, {}), " NOT ((1=0))"},
        {in(m_id, texts({"a", "b"})), "(`meetings`.`id` IN (?, ?))"},
        {!in(m_id, texts({"a"})), " NOT ((`meetings`.`id` IN (?)))"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expr.fragment().text, c.text);
}

TEST(Builder, MeetingIdAlwaysBindsThreeSpellings) {
    auto lower = in_spellings(m_id, "abc").fragment();
    EXPECT_EQ(lower.text, "(`meetings`.`id` IN (?, ?, ?))");
    EXPECT_EQ(lower.binds, texts({"abc", "abc", "ABC"}));
    auto mixed = in_spellings(m_id, "aBc").fragment();
    EXPECT_EQ(mixed.binds, texts({"aBc", "abc", "ABC"}));
}

TEST(Builder, SelectWithWhereOrderLimitAndBindsInTextOrder) {
    Query q = select({m_id, m_sync})
                  .from("meetings")
                  .where(in_spellings(m_id, "X") && eq(m_sync, "pending"))
                  .order_by({desc(m_started), asc(m_id)})
                  .limit(1);
    EXPECT_EQ(q.text,
              "SELECT `meetings`.`id`, `meetings`.`sync_state` FROM `meetings` WHERE ((`meetings`.`id` IN (?, ?, ?)) "
              "AND (`meetings`.`sync_state` = ?)) ORDER BY `meetings`.`started_at_ms` DESC, `meetings`.`id` ASC LIMIT ?");
    EXPECT_EQ(q.binds, (std::vector<Value>{"X", "x", "X", "pending", std::int64_t{1}}));
}

TEST(Builder, TwoBlanksBeforeNotAfterWhereAndAnd) {
    Select chunks = select({Col{"audio_chunks", "meeting_id"}, Col{"audio_chunks", "channel"}})
                        .from("audio_chunks")
                        .where(eq(c_meeting, m_id));
    Query q = select({m_id}).from("meetings").where(eq(m_capture, "stopped") && !exists(chunks));
    EXPECT_EQ(q.text,
              "SELECT `meetings`.`id` FROM `meetings` WHERE ((`meetings`.`capture_state` = ?) AND  NOT (EXISTS (SELECT "
              "`audio_chunks`.`meeting_id`, `audio_chunks`.`channel` FROM `audio_chunks` WHERE "
              "(`audio_chunks`.`meeting_id` = `meetings`.`id`))))");
    Query neg = select({m_id}).from("meetings").where(!eq(m_sync, "a"));
    EXPECT_EQ(neg.text, "SELECT `meetings`.`id` FROM `meetings` WHERE  NOT ((`meetings`.`sync_state` = ?))");
}

TEST(Builder, AggregatesExistsAndSubqueries) {
    EXPECT_EQ(select({Col{"meetings", "team_id"}, count_star()})
                  .from("meetings")
                  .where(eq(m_sync, "pending"))
                  .group_by(Col{"meetings", "team_id"})
                  .order_by({asc(Col{"meetings", "team_id"})})
                  .query()
                  .text,
              "SELECT `meetings`.`team_id`, COUNT(*) FROM `meetings` WHERE (`meetings`.`sync_state` = ?) GROUP BY "
              "`meetings`.`team_id` ORDER BY `meetings`.`team_id` ASC");
    Col line_seq{"transcript_lines", "line_seq"};
    EXPECT_EQ(select({max_of(line_seq)}).from("transcript_lines").query().text,
              "SELECT max(`transcript_lines`.`line_seq`) FROM `transcript_lines`");
    Query ex = select_exists(select({m_id}).from("meetings").where(in_spellings(m_id, "a")));
    EXPECT_EQ(ex.text, "SELECT EXISTS (SELECT `meetings`.`id` FROM `meetings` WHERE (`meetings`.`id` IN (?, ?, ?)))");
    EXPECT_EQ(ex.binds.size(), 3u);
    Query sub = delete_from("transcript_lines")
                    .where(in(Col{"transcript_lines", "meeting_id"}, select({m_id}).from("meetings").where(eq(m_sync, "s"))));
    EXPECT_EQ(sub.text,
              "DELETE FROM `transcript_lines` WHERE (`transcript_lines`.`meeting_id` IN (SELECT `meetings`.`id` FROM "
              "`meetings` WHERE (`meetings`.`sync_state` = ?)))");
}

TEST(Builder, InsertForms) {
    EXPECT_EQ(insert_into("teams").query().text, "SELECT 1 FROM `teams` WHERE 1=0");
    EXPECT_TRUE(insert_into("teams").query().binds.empty());
    EXPECT_EQ(insert_into("local_account").row({}).query().text, "INSERT INTO `local_account` DEFAULT VALUES");

    Query one = insert_into("folders").row({{"id", "f"}, {"team_id", "t"}});
    EXPECT_EQ(one.text, "INSERT INTO `folders` (`id`, `team_id`) VALUES (?, ?)");

    Query many = insert_or_ignore_into("transcript_lines")
                     .row({{"meeting_id", "m"}, {"line_seq", 1}})
                     .row({{"meeting_id", "m"}, {"line_seq", 2}});
    EXPECT_EQ(many.text, "INSERT OR IGNORE INTO `transcript_lines` (`meeting_id`, `line_seq`) VALUES (?, ?), (?, ?)");
    EXPECT_EQ(many.binds, (std::vector<Value>{"m", std::int64_t{1}, "m", std::int64_t{2}}));

    EXPECT_EQ(replace_into("folders").row({{"id", "f"}}).query().text, "REPLACE INTO `folders` (`id`) VALUES (?)");

    Query upsert = insert_into("resumptions")
                       .row({{"meeting_id", "m"}, {"resumed_at_ms", 5}, {"start_sample", 9}})
                       .on_conflict({"meeting_id", "start_sample"}, {set_excluded("resumed_at_ms")});
    EXPECT_EQ(upsert.text,
              "INSERT INTO `resumptions` (`meeting_id`, `resumed_at_ms`, `start_sample`) VALUES (?, ?, ?) ON CONFLICT "
              "(`meeting_id`, `start_sample`) DO UPDATE SET `resumed_at_ms` = excluded.`resumed_at_ms`");

    Query nothing = insert_into("meetings").row({{"id", "m"}}).on_conflict({"id"}, {set_if("title", std::nullopt)});
    EXPECT_EQ(nothing.text, "INSERT INTO `meetings` (`id`) VALUES (?) ON CONFLICT (`id`) DO NOTHING");

    EXPECT_THROW(insert_into("t").row({{"a", 1}}).row({{"b", 1}}).query(), Error);
}

TEST(Builder, UpdateAndDelete) {
    Query u = update("meetings")
                  .set({set("sync_state", "synced"), set_if("title", std::nullopt), set_increment(m_attempts, 1)})
                  .where(in_spellings(m_id, "a"));
    EXPECT_EQ(u.text,
              "UPDATE `meetings` SET `sync_state` = ?, `sync_attempts` = (`meetings`.`sync_attempts` + ?) WHERE "
              "(`meetings`.`id` IN (?, ?, ?))");
    EXPECT_EQ(u.binds, (std::vector<Value>{"synced", std::int64_t{1}, "a", "a", "A"}));
    EXPECT_EQ(delete_from("teams").query().text, "DELETE FROM `teams`");
    EXPECT_EQ(delete_from("folders").where(eq(Col{"folders", "id"}, "f")).query().text,
              "DELETE FROM `folders` WHERE (`folders`.`id` = ?)");
    EXPECT_EQ(quote("we`ird"), "`we``ird`");
}

TEST(Values, BindKinds) {
    EXPECT_EQ(Value(true), Value(std::int64_t{1}));
    EXPECT_EQ(Value(false), Value(std::int64_t{0}));
    EXPECT_EQ(Value(std::int16_t{-3}), Value(std::int64_t{-3}));
    EXPECT_EQ(Value(std::uint32_t{0xffffffff}), Value(std::int64_t{0xffffffff}));
    EXPECT_EQ(Value(0.5f), Value(0.5));
    EXPECT_TRUE(Value(std::optional<std::string>{}).is_null());
    EXPECT_EQ(Value(std::optional<std::string>{"x"}), Value("x"));
}
