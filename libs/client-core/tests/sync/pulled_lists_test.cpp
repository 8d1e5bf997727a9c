// The folders and the reminders' changes over HTTP from a Core API on 127.0.0.1: the changes reach the
// pass a part at a time and are read by the strict reader's rules, a record over its bound is left out and
// told, and an answer that trickles through the answer proxy ends as unreachable.
#include "devserver/answer_proxy.hpp"
#include "support/core_api_fake.hpp"
#include "sync/fixture.hpp"
#include "sync/http/core_api.hpp"
#include "sync/http/transport.hpp"

#include <algorithm>
#include <functional>

namespace sync_test {
namespace {

using namespace std::chrono_literals;
using client_core::testing::CoreApiFake;
using client_core::testing::Reply;

constexpr const char* kMe = "person-1";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string reminder(int i, const std::string& note = "") {
    return R"({"id":"r)" + std::to_string(i) + R"(","team_id":)" + quoted(kTeam) + R"(,"title":"Call )" +
           std::to_string(i) + R"(","note":)" + quoted(note) +
           R"(,"position":1.5,"source_keys":[],"version":2,"deleted":false})";
}

std::string reminders(int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) out += (out.empty() ? "" : ",") + reminder(i);
    return out;
}

std::string list(int i) {
    return R"({"id":"l)" + std::to_string(i) + R"(","name":"List )" + std::to_string(i) +
           R"(","color":"verde","position":1,"version":1,"deleted":false})";
}

std::string folder(const std::string& id, const std::string& name) {
    return R"({"id":)" + quoted(id) + R"(,"team_id":)" + quoted(kTeam) + R"(,"name":)" + quoted(name) +
           R"(,"color":"0000ff"})";
}

class PulledLists : public SyncFixture {
  public:
    void SetUp() override {
        SyncFixture::SetUp();
        adopt_account(kMe);
        api_ = std::make_shared<client_core::sync::http::HttpCoreApi>(fake.base_url());
        shared().api = api_;
    }
    std::vector<std::string> refusals() {
        std::vector<std::string> out;
        for (const std::string& call : listener().calls())
            if (call.rfind("pull_refused ", 0) == 0) out.push_back(call);
        return out;
    }
    std::int64_t cursor() {
        auto stored = store().pull_cursor();
        return stored ? *stored : -1;
    }

    CoreApiFake fake;
    std::shared_ptr<client_core::sync::http::HttpCoreApi> api_;
};

// 1,200 reminders and three lists come as parts of at most 500 records, in the answer's order, and the
// pass stores every one of them and the cursor.
TEST_F(PulledLists, TheRemindersChangesComeInParts) {
    const std::string body = R"({"cursor":44,"suggestions":[],"reminders":[)" + reminders(0, 1'200) +
                             R"(],"lists":[)" + list(1) + "," + list(2) + "," + list(3) + "]}";
    fake.on("GET", "/reminders", Reply::json(200, body));

    std::vector<std::size_t> parts;
    std::vector<std::string> ids;
    auto listed = api_->reminder_changes_in_parts(session, 0, 500, [&](api::ReminderChanges& part) {
        parts.push_back(part.reminders.size() + part.lists.size());
        for (const auto& r : part.reminders) ids.push_back(r.id);
        for (const auto& l : part.lists) ids.push_back(l.id);
        return true;
    });
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(parts, (std::vector<std::size_t>{500, 500, 203}));
    EXPECT_EQ(listed->cursor, 44);
    EXPECT_EQ(listed->items, 1'203u);
    ASSERT_EQ(ids.size(), 1'203u);
    EXPECT_EQ(ids.front(), "r0");
    EXPECT_EQ(ids[1'199], "r1199");
    EXPECT_EQ(ids.back(), "l3");

    ASSERT_TRUE(worker::sync_reminders(shared(), session));
    EXPECT_EQ(count("reminders"), 1'200);
    EXPECT_EQ(count("lists"), 3);
    EXPECT_EQ(cursor(), 44);
    EXPECT_TRUE(refusals().empty());
}

// The object is read as the strict reader reads the whole answer: members in any order, the optional
// lists absent or null, unknown members skipped; anything else refuses the answer and stores nothing.
TEST_F(PulledLists, TheRemindersChangesAreReadByTheStrictRules) {
    const std::string one = reminder(1);
    struct Case {
        std::string name;
        std::string body;
        std::optional<std::int64_t> cursor;  // none: refused
    };
    const std::vector<Case> cases = {
        {"Plain", R"({"reminders":[)" + one + R"(],"suggestions":[],"cursor":3})", 3},
        {"OtherOrderAndBlanks",
         " {\n \"cursor\" : 4 ,\"suggestions\" :[ ] , \"reminders\": [ " + one + " ] }\n", 4},
        {"OptionalListsNull",
         R"({"reminders":[],"suggestions":[],"lists":null,"move_suggestions":null,"cursor":5})", 5},
        {"UnknownMembersSkipped",
         R"({"reminders":[],"later":{"a":[1,{"b":"}],"}]},"more":["x]",{}],"s":"a,b}","suggestions":[],)"
         R"("cursor":6,"n":null})",
         6},
        {"RemindersNull", R"({"reminders":null,"suggestions":[],"cursor":3})", std::nullopt},
        {"NoSuggestions", R"({"reminders":[)" + one + R"(],"cursor":3})", std::nullopt},
        {"NoCursor", R"({"reminders":[)" + one + R"(],"suggestions":[]})", std::nullopt},
        {"CursorNotANumber", R"({"reminders":[],"suggestions":[],"cursor":"3"})", std::nullopt},
        {"RemindersTwice", R"({"reminders":[],"suggestions":[],"reminders":[)" + one + R"(],"cursor":3})",
         std::nullopt},
        {"CursorTwice", R"({"reminders":[],"suggestions":[],"cursor":3,"cursor":4})", std::nullopt},
        {"TrailingComma", R"({"reminders":[],"suggestions":[],"cursor":3,})", std::nullopt},
        {"TrailingCommaInAList", R"({"reminders":[)" + one + R"(,],"suggestions":[],"cursor":3})",
         std::nullopt},
        {"TextAfter", R"({"reminders":[],"suggestions":[],"cursor":3} {})", std::nullopt},
        {"CutShort", R"({"reminders":[)" + one + R"(],"suggestions":[],"cursor":3)", std::nullopt},
        {"AnArray", "[" + one + "]", std::nullopt},
        {"ARecordWithoutItsKeys", R"({"reminders":[{"id":"r9"}],"suggestions":[],"cursor":3})", std::nullopt},
        {"NoColon", R"({"reminders" [],"suggestions":[],"cursor":3})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.on("GET", "/reminders", Reply::json(200, c.body));
        auto changes = api_->reminder_changes(session, 0);
        ASSERT_EQ(changes.ok(), c.cursor.has_value())
            << (changes.ok() ? "" : api::debug_text(changes.error()));
        if (c.cursor) {
            EXPECT_EQ(changes->cursor, *c.cursor);
        } else {
            EXPECT_EQ(changes.error(), api::CoreApiError::rejected(200));
        }
    }
}

// One record far over the bound of one record: the reminders' pull stores the rest, tells the refusal
// and keeps its cursor, so the record is asked for again; the folders, which replace the stored ones as a
// whole, are refused whole and the stored ones stay.
TEST_F(PulledLists, ARecordOverItsBoundIsToldAndNothingElseIsLost) {
    const std::string huge(2 * client_core::sync::http::kReminderLimit, 'n');
    const std::string long_name(2 * client_core::sync::http::kFolderLimit, 'f');
    struct Case {
        std::string name;
        std::string path;
        std::string stored;     // an answer taken first
        std::string oversized;  // the answer with a record over its bound
        std::function<bool()> run;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"Reminders", "/reminders", R"({"reminders":[],"suggestions":[],"cursor":9})",
         R"({"reminders":[)" + reminder(1) + "," + reminder(2, huge) + "," + reminder(3) +
             R"(],"suggestions":[],"cursor":10})",
         [this] { return worker::sync_reminders(shared(), session).ok(); },
         [this] {
             EXPECT_EQ(count("reminders WHERE id IN ('r1','r3')"), 2) << "the rest was not stored";
             EXPECT_EQ(count("reminders WHERE id = 'r2'"), 0);
             EXPECT_EQ(cursor(), 9) << "the cursor moved past a record left out";
         }},
        {"Folders", "/folders", "[" + folder("f1", "Kept") + "]",
         "[" + folder("f2", "Other") + "," + folder("f3", long_name) + "]",
         [this] {
             bool pulled = false;
             return !worker::pull_folders(shared(), session, pulled).has_value();
         },
         [this] {
             EXPECT_EQ(count("folders WHERE id = 'f1'"), 1) << "a refused list took what was stored";
             EXPECT_EQ(count("folders"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener().clear();
        fake.on("GET", c.path, Reply::json(200, c.stored));
        ASSERT_TRUE(c.run());
        fake.on("GET", c.path, Reply::json(200, c.oversized));
        ASSERT_TRUE(c.run());
        c.check();
        EXPECT_EQ(refusals(), std::vector<std::string>{"pull_refused " + c.name + " true"});
    }
}

// An answer trickled at a byte a second ends as unreachable by its rate window, not by the long limit,
// and is no refusal: the remote status tells it.
TEST_F(PulledLists, ATrickledAnswerEndsAsUnreachable) {
    using client_core::devserver::AnswerProxy;
    using client_core::devserver::AnswerShape;
    fake.on("GET", "/folders", Reply::json(200, "[" + folder("f1", "A") + "]"));
    fake.on("GET", "/reminders", Reply::json(200, R"({"reminders":[],"suggestions":[],"cursor":9})"));
    client_core::sync::http::Limits limits;
    limits.rate_window = 1s;
    struct Case {
        std::string path;
        std::function<bool()> unreachable;
    };
    const std::vector<Case> cases = {
        {"/folders",
         [this] {
             bool pulled = false;
             auto end = worker::pull_folders(shared(), session, pulled);
             return end == worker::CycleOutcome::unavailable();
         }},
        {"/reminders",
         [this] {
             auto result = worker::sync_reminders(shared(), session);
             return !result && result.error() == api::CoreApiError::unreachable();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AnswerProxy proxy("127.0.0.1", fake.port(),
                          AnswerShape{.mode = AnswerShape::Mode::Trickle, .path = c.path, .rate = 1});
        shared().api = std::make_shared<client_core::sync::http::HttpCoreApi>(
            proxy.base_url(), client_core::sync::http::Agent({limits, std::nullopt}));
        EXPECT_TRUE(c.unreachable());
        EXPECT_EQ(proxy.shaped(), 1u);
        EXPECT_TRUE(refusals().empty());
    }
}

}  // namespace
}  // namespace sync_test
