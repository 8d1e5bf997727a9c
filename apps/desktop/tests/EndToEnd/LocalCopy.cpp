#include "LocalCopy.hpp"

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace road {
namespace {

std::optional<std::string> textAt(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
}

std::optional<std::int64_t> numberAt(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(row, column);
}

// Runs the query with its one text parameter and hands each row to `each`; a database that does not open or
// a query that fails is an error of the test, thrown with SQLite's message.
void query(const std::filesystem::path& database, const char* sql, const std::string& parameter,
           const std::function<void(sqlite3_stmt*)>& each) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error(database.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(std::string(sql) + ": " + message);
    }
    sqlite3_bind_text(statement, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) each(statement);
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (step != SQLITE_DONE) throw std::runtime_error(std::string(sql) + ": " + message);
}

}  // namespace

std::optional<LocalMeeting> LocalCopy::meeting(const std::string& id) const {
    std::optional<LocalMeeting> out;
    query(database_,
          "SELECT title, notes, ended_at_ms, duration_ms, enhanced_state, enhanced_body, audio_end_sample, "
          "sync_state, notes_sync_state FROM meetings WHERE upper(id) = upper(?1)",
          id, [&](sqlite3_stmt* row) {
              out = LocalMeeting{textAt(row, 0).value_or(""),
                                 textAt(row, 1).value_or(""),
                                 numberAt(row, 2),
                                 numberAt(row, 3),
                                 textAt(row, 4),
                                 textAt(row, 5),
                                 numberAt(row, 6),
                                 textAt(row, 7).value_or(""),
                                 textAt(row, 8).value_or("")};
          });
    return out;
}

std::int64_t LocalCopy::spooledChunks(const std::string& meetingID) const {
    std::int64_t count = 0;
    query(database_, "SELECT count(*) FROM audio_chunks WHERE upper(meeting_id) = upper(?1)", meetingID,
          [&](sqlite3_stmt* row) { count = sqlite3_column_int64(row, 0); });
    return count;
}

std::vector<Line> LocalCopy::lines(const std::string& meetingID) const {
    std::vector<Line> out;
    query(database_,
          "SELECT channel, line_seq, start_sample, text FROM transcript_lines WHERE upper(meeting_id) = "
          "upper(?1) ORDER BY start_sample, channel, line_seq",
          meetingID, [&](sqlite3_stmt* row) {
              out.push_back(
                  {textAt(row, 0).value_or(""), static_cast<std::uint64_t>(sqlite3_column_int64(row, 1)),
                   static_cast<std::uint64_t>(sqlite3_column_int64(row, 2)), textAt(row, 3).value_or("")});
          });
    return out;
}

std::vector<std::string> LocalCopy::suggestions(const std::string& meetingID) const {
    std::vector<std::string> out;
    query(database_, "SELECT title FROM suggestions WHERE upper(source_id) = upper(?1) ORDER BY title",
          meetingID, [&](sqlite3_stmt* row) { out.push_back(textAt(row, 0).value_or("")); });
    return out;
}

}  // namespace road
