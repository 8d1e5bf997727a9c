// Text columns are checked as UTF-8 when read: the error names the first bad sequence by its length and
// index, also past a long run of ASCII.
#include <gtest/gtest.h>

#include "sql/sql.hpp"

using namespace client_core::sql;
namespace d = client_core::sql::decode;

namespace {

TEST(RowText, TheFirstBadSequenceIsNamedByItsLengthAndIndex) {
    auto conn = Connection::open(":memory:");
    conn->execute_batch("CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT)");
    struct Case {
        std::string hex;  // the column's bytes
        std::string error;
    };
    const std::string ascii40(80, '6');  // 40 bytes of "f" in hexadecimal
    const std::vector<Case> cases{
        {"ff41", "invalid utf-8 sequence of 1 bytes from index 0"},
        {ascii40 + "c3a9" + "e282" + "41", "invalid utf-8 sequence of 2 bytes from index 42"},
        {ascii40 + "ed a080", "invalid utf-8 sequence of 1 bytes from index 40"},
        {ascii40 + "f09f98", "incomplete utf-8 byte sequence from index 40"},
    };
    int id = 0;
    for (const Case& c : cases) {
        std::string hex = c.hex;
        std::erase(hex, ' ');
        ++id;
        conn->execute_batch("INSERT INTO t VALUES (" + std::to_string(id) + ", CAST(x'" + hex +
                            "' AS TEXT))");
        try {
            conn->load<d::Text>({"SELECT s FROM t WHERE id = " + std::to_string(id), {}});
            ADD_FAILURE() << c.hex << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Error deserializing field 's': " + c.error) << c.hex;
        }
    }
    conn->execute_batch("INSERT INTO t VALUES (99, '" + std::string(41, 'x') + "caf\xc3\xa9')");
    auto rows = conn->load<d::Text>({"SELECT s FROM t WHERE id = 99", {}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<0>(rows[0]), std::string(41, 'x') + "caf\xc3\xa9");
}

}  // namespace
