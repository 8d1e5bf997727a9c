#include "sql/builder.hpp"
#include "sql/sql.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace client_core::sql;
namespace d = client_core::sql::decode;

namespace {

class Db : public ::testing::Test {
protected:
    void SetUp() override {
        conn = Connection::open(":memory:");
        conn->execute_batch(
            "CREATE TABLE t (id TEXT PRIMARY KEY NOT NULL, n BIGINT, small INTEGER, r REAL, flag INTEGER, b BLOB, "
            "s TEXT)");
    }
    std::unique_ptr<Connection> conn;
};

std::string expect_error(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error";
    return {};
}

}  // namespace

TEST_F(Db, RoundTripsEveryBindKind) {
    conn->run(insert_into("t").row({{"id", "a"},
                                    {"n", std::int64_t{-5}},
                                    {"small", std::int32_t{7}},
                                    {"r", 0.25f},
                                    {"flag", true},
                                    {"b", Bytes{1, 2, 3}},
                                    {"s", std::optional<std::string>{}}}));
    auto rows = conn->load<d::Text, d::I64, d::I32, d::OptF32, d::I32, d::Blob, d::OptText>(
        select({Col{"t", "id"}, Col{"t", "n"}, Col{"t", "small"}, Col{"t", "r"}, Col{"t", "flag"}, Col{"t", "b"},
                Col{"t", "s"}})
            .from("t"));
    ASSERT_EQ(rows.size(), 1u);
    auto& [id, n, small, r, flag, b, s] = rows[0];
    EXPECT_EQ(id, "a");
    EXPECT_EQ(n, -5);
    EXPECT_EQ(small, 7);
    EXPECT_EQ(r, std::optional<float>(0.25f));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(b, (Bytes{1, 2, 3}));
    EXPECT_FALSE(s);
}

TEST_F(Db, DecodersNarrowAndConvertLikeSqlite) {
    conn->execute_batch(
        "INSERT INTO t (id, n, small, r, b, s) VALUES ('a', 4294967297, 65536, 2.9, x'', 'text'), "
        "('b', '12abc', -65535, NULL, x'00', 42)");
    auto rows = conn->load<d::Text, d::I32, d::OptI16, d::OptI64, d::Blob, d::Text, d::Bool>(
        {"SELECT id, n, small, r, b, s, n FROM t ORDER BY id", {}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<1>(rows[0]), 1);                           // low 32 bits
    EXPECT_EQ(std::get<2>(rows[0]), std::optional<std::int16_t>(0));  // low 16 bits
    EXPECT_EQ(std::get<3>(rows[0]), std::optional<std::int64_t>(2));  // real truncated
    EXPECT_TRUE(std::get<4>(rows[0]).empty());                    // empty blob is not NULL
    EXPECT_TRUE(std::get<6>(rows[0]));                            // 4294967297 has low bits 1
    EXPECT_EQ(std::get<1>(rows[1]), 12);                          // numeric prefix of a text
    EXPECT_EQ(std::get<2>(rows[1]), std::optional<std::int16_t>(1));
    EXPECT_EQ(std::get<5>(rows[1]), "42");                        // integer read as text
}

TEST_F(Db, ReadFailuresNameTheColumnAndDropTheWholeLoad) {
    conn->execute_batch("INSERT INTO t (id, n) VALUES ('a', 1), ('b', NULL)");
    EXPECT_EQ(expect_error([&] { conn->load<d::Text, d::I64>({"SELECT id, n FROM t ORDER BY id", {}}); }),
              "Error deserializing field 'n': Unexpected null for non-null column");
    EXPECT_EQ(expect_error([&] { conn->load<d::Text, d::I64>({"SELECT id FROM t", {}}); }), "Unexpected end of row");
    conn->execute_batch("INSERT INTO t (id, s) VALUES ('c', CAST(x'ff41' AS TEXT))");
    std::string bad = expect_error([&] { conn->load<d::Text>({"SELECT s FROM t WHERE id = 'c'", {}}); });
    EXPECT_NE(bad.find("Error deserializing field 's': invalid utf-8"), std::string::npos) << bad;
}

TEST_F(Db, OneValueQueries) {
    EXPECT_EQ(conn->value<d::I64>({"SELECT COUNT(*) FROM t", {}}), std::optional<std::int64_t>(0));
    auto max = conn->value<d::OptI64>(select({max_of(Col{"t", "n"})}).from("t"));
    ASSERT_TRUE(max);
    EXPECT_FALSE(*max);  // max over no rows is one NULL row
    EXPECT_FALSE(conn->first<d::Text>(select({Col{"t", "id"}}).from("t").limit(1)));
    EXPECT_EQ(conn->value<d::Bool>(select_exists(select({Col{"t", "id"}}).from("t"))), std::optional<bool>(false));
}

TEST_F(Db, EmptyInsertAndEmptyInChangeNothing) {
    conn->execute_batch("INSERT INTO t (id) VALUES ('a')");
    EXPECT_EQ(conn->run(insert_into("t")), 0);
    EXPECT_EQ(conn->run(delete_from("t").where(in(Col{"t", "id"}, {}))), 0);
    EXPECT_EQ(conn->run(delete_from("t").where(!in(Col{"t", "id"}, {}))), 1);
}

TEST_F(Db, StatementsAreCachedAndReusable) {
    for (int i = 0; i < 3; ++i) conn->run(insert_into("t").row({{"id", std::to_string(i)}, {"n", i}}));
    // A load that fails midway leaves the cached statement reusable.
    EXPECT_THROW(conn->load<d::I64>({"SELECT s FROM t", {}}), Error);
    EXPECT_EQ(conn->load<d::Blob>({"SELECT n FROM t ORDER BY id", {}}).size(), 3u);  // other classes convert
    EXPECT_EQ(conn->value<d::I64>({"SELECT COUNT(*) FROM t", {}}), std::optional<std::int64_t>(3));
    EXPECT_THROW(conn->run({"INSERT INTO t (id) VALUES (?)", {}}), Error);  // bind count mismatch
    EXPECT_THROW(conn->run({"INSERT INTO nowhere VALUES (1)", {}}), Error);
}

TEST_F(Db, TransactionsCommitOrRollBack) {
    conn->transaction([&] { conn->run(insert_into("t").row({{"id", "a"}})); });
    EXPECT_THROW(conn->transaction([&] {
        conn->run(insert_into("t").row({{"id", "b"}}));
        conn->run(insert_into("t").row({{"id", "a"}}));  // primary key clash
    }),
                 Error);
    EXPECT_EQ(conn->value<d::I64>({"SELECT COUNT(*) FROM t", {}}), std::optional<std::int64_t>(1));
    int got = conn->transaction([&] { return 7; }, Begin::Immediate);
    EXPECT_EQ(got, 7);
}

TEST(Migrations, AppliesMissingInVersionOrderEachInItsTransaction) {
    auto conn = Connection::open(":memory:");
    std::vector<Migration> ms = {
        {"2026-01-02-000001_second", "CREATE TABLE b (x);", "DROP TABLE b;"},
        {"2026-01-01-000001_first", "CREATE TABLE a (x);", "DROP TABLE a;"},
    };
    EXPECT_EQ(conn->run_migrations(ms), (std::vector<std::string>{"2026-01-01-000001", "2026-01-02-000001"}));
    EXPECT_TRUE(conn->run_migrations(ms).empty());

    ms.push_back({"2026-01-03-000001_third", "CREATE TABLE c (x); CREATE TABLE a (x);", ""});
    EXPECT_THROW(conn->run_migrations(ms), Error);
    // The failed migration left nothing behind and is not recorded.
    EXPECT_EQ(conn->value<d::I64>({"SELECT COUNT(*) FROM sqlite_master WHERE name = 'c'", {}}),
              std::optional<std::int64_t>(0));
    EXPECT_EQ(conn->value<d::I64>({"SELECT COUNT(*) FROM __schema_migrations", {}}), std::optional<std::int64_t>(2));
}

TEST(Open, ErrorsCarryTheLibraryText) {
    auto dir = std::filesystem::temp_directory_path() / "pelmoset-sql-open";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(expect_error([&] { Connection::open((dir / "missing" / "x.sqlite").string()); }),
              "unable to open database file");
    auto garbage = dir / "garbage.sqlite";
    std::ofstream(garbage) << std::string(4096, 'x');
    auto conn = Connection::open(garbage.string());
    EXPECT_EQ(expect_error([&] { conn->run_migrations({}); }), "file is not a database");
    std::filesystem::remove_all(dir);
}

// What a connection keeps of the pages it read: a read of every row at most the bound, the integrity
// check (which reads the whole file) none of them.
TEST(PageCache, AWholeReadKeepsAtMostTheBoundAndTheIntegrityCheckNothing) {
    const auto path =
        std::filesystem::temp_directory_path() / ("pelmoset-sql-pages-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    {
        auto conn = Connection::open(path.string());
        conn->execute_batch(
            "CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO t SELECT i, hex(randomblob(1024)) FROM n");
        ASSERT_GT(std::filesystem::file_size(path), 4'000'000u);
        const auto reopened = [&] { conn = Connection::open(path.string()); };
        const struct {
            const char* read;
            std::function<void()> run;
            int most;
        } cases[] = {
            {"every row", [&] { conn->value<d::I64>({"SELECT SUM(LENGTH(body)) FROM t", {}}); },
             Connection::kPageCacheKiB * 1024 + 64 * 1024},
            {"the integrity check", [&] { EXPECT_TRUE(conn->quick_check().empty()); }, 64 * 1024},
        };
        for (const auto& c : cases) {
            reopened();
            c.run();
            int read = 0, used = 0, unused = 0;
            sqlite3_db_status(conn->handle(), SQLITE_DBSTATUS_CACHE_MISS, &read, &unused, 0);
            sqlite3_db_status(conn->handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &unused, 0);
            EXPECT_GT(read, 900) << c.read << ": the pages were read";
            EXPECT_LE(used, c.most) << c.read;
        }
    }
    std::filesystem::remove(path);
}

// A statement text per batch size (IN lists, multi-row inserts) must not grow the cache without end.
TEST(StatementCache, StaysAtItsBoundAcrossDistinctBatchSizes) {
    const auto path =
        std::filesystem::temp_directory_path() / ("pelmoset-sql-cache-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    {
        auto conn = Connection::open(path.string());
        conn->execute_batch("CREATE TABLE t (id TEXT PRIMARY KEY NOT NULL, n BIGINT)");
        conn->run(insert_into("t").row({{"id", "a"}, {"n", 1}}).row({{"id", "b"}, {"n", 2}}));

        for (int size = 1; size <= 1000; ++size) {
            std::vector<Value> ids(static_cast<std::size_t>(size), Value("b"));
            ids.front() = Value("a");
            auto query = client_core::sql::select({Col{"t", "n"}}).from("t").where(in(Col{"t", "id"}, ids));
            ASSERT_EQ(conn->load<d::I64>(query).size(), size == 1 ? 1u : 2u) << "batch of " << size;
            ASSERT_LE(conn->cached_statements(), Connection::kStatementCacheCapacity) << "batch of " << size;
        }
        // Texts of few placeholders are kept up to the bound, the least recently used going first.
        const auto hot = Query{"SELECT n FROM t WHERE id = ?", {"a"}};
        for (int k = 0; k < 1000; ++k) {
            ASSERT_EQ(
                conn->value<d::I64>({"SELECT n + " + std::to_string(k) + " FROM t WHERE id = ?", {"b"}}),
                std::optional<std::int64_t>(2 + k));
            ASSERT_EQ(conn->value<d::I64>(hot), std::optional<std::int64_t>(1));
        }
        EXPECT_EQ(conn->cached_statements(), Connection::kStatementCacheCapacity);

        // A statement a cursor is stepping survives the eviction its callback causes.
        std::vector<std::int64_t> outer;
        conn->each({"SELECT n FROM t ORDER BY n", {}}, [&](const Row& row) {
            outer.push_back(row.int64(0));
            for (int k = 0; k < 2 * static_cast<int>(Connection::kStatementCacheCapacity); ++k)
                conn->value<d::I64>(
                    {"SELECT " + std::to_string(k) + " + " + std::to_string(outer.size()), {}});
        });
        EXPECT_EQ(outer, (std::vector<std::int64_t>{1, 2}));
        EXPECT_LE(conn->cached_statements(), Connection::kStatementCacheCapacity + 1);
    }
    std::filesystem::remove(path);
}
