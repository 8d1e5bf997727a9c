// A damaged store file: moved aside under a name of its own, and what can still be read of the work that
// exists nowhere else (the account, unsent meetings, notes and reminders, unsent audio and lines) copied
// into the fresh store that takes its place. Synced data is left for the next pull.
#include "meetings/salvage.hpp"

#include "logging/logging.hpp"
#include "meetings/store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace client_core::meetings::salvage {
namespace {

namespace fs = std::filesystem;

// Which rows of a table are copied: every one, the unsent ones (`unsent` holds), the meetings that are
// unsent or have a copied chunk, or the rows of a copied meeting (`key` is the meeting id).
enum class Rows { All, Unsent, Meeting, OfMeeting };

// The tables copied, in order (chunks before meetings, so that a meeting with unsent audio comes along),
// each with the rows that exist only here. Teams and folders come too: the pages need them before the
// first pull ends.
struct Table {
    const char* name;
    const char* key;     // a column the rule reads, or NULL
    const char* unsent;  // a condition on the row
    Rows rows;
};
constexpr Table kTables[] = {
    {"local_account", "NULL", "1", Rows::All},
    {"teams", "NULL", "1", Rows::All},
    {"folders", "NULL", "1", Rows::All},
    {"audio_chunks", "meeting_id", "1", Rows::All},
    {"meetings", "id",
     "sync_state <> 'synced' OR notes_sync_state <> 'synced' OR enhanced_sync_state <> 'synced' OR "
     "placement_sync_state <> 'synced' OR end_message_owed <> 0",
     Rows::Meeting},
    {"transcript_lines", "meeting_id", "1", Rows::OfMeeting},
    {"resumptions", "meeting_id", "1", Rows::OfMeeting},
    {"lists", "NULL", "sync_state <> 'synced'", Rows::Unsent},
    {"reminders", "NULL", "sync_state <> 'synced'", Rows::Unsent},
};

// One prepared statement of a raw connection, finalized when it goes; none when it did not prepare.
struct Statement {
    Statement(sqlite3* db, const std::string& text) {
        if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* stmt = nullptr;
};

std::vector<std::string> column_names(sqlite3* db, const std::string& table) {
    std::vector<std::string> names;
    Statement q(db, "SELECT name FROM pragma_table_info('" + table + "')");
    if (!q.stmt) return names;
    while (sqlite3_step(q.stmt) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0)));
    return names;
}

struct Candidate {
    std::int64_t rowid;
    std::string key;
    bool unsent;
};

// The rows the damaged table still lists, in row id order. A damaged page ends a scan; past it, the scan
// goes on from the first start that reads again (found in steps that double, up to the largest row id the
// table's right edge gives), and every row id it stepped over is read on its own, so that no readable row
// between the damage and that start is missed.
std::vector<Candidate> readable_rows(sqlite3* damaged, const Table& table) {
    const std::string name = table.name;
    std::int64_t last = std::numeric_limits<std::int64_t>::max();
    {
        Statement q(damaged, "SELECT max(rowid) FROM \"" + name + "\"");
        if (q.stmt && sqlite3_step(q.stmt) == SQLITE_ROW) last = sqlite3_column_int64(q.stmt, 0);
    }
    std::vector<Candidate> rows;
    const std::string columns = "SELECT rowid, " + std::string(table.key) + ", (" + table.unsent +
                                ") FROM \"" + name + "\" WHERE rowid ";
    Statement scan(damaged, columns + "> ? ORDER BY rowid");
    Statement one(damaged, columns + "= ?");
    if (!scan.stmt || !one.stmt) return rows;
    auto take = [&](sqlite3_stmt* stmt) {
        const unsigned char* key = sqlite3_column_text(stmt, 1);
        rows.push_back({sqlite3_column_int64(stmt, 0), key ? reinterpret_cast<const char*>(key) : "",
                        sqlite3_column_int(stmt, 2) != 0});
    };
    // Whether a scan that starts after `after` reads its first step (a row, or the end of the table).
    auto reads_after = [&](std::int64_t after) {
        sqlite3_reset(scan.stmt);
        sqlite3_bind_int64(scan.stmt, 1, after);
        const int rc = sqlite3_step(scan.stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    // Row ids stepped over one by one at most: a longer stretch is only searched for its end.
    constexpr std::int64_t kSingleReads = std::int64_t{1} << 20;

    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        sqlite3_reset(scan.stmt);
        sqlite3_bind_int64(scan.stmt, 1, after);
        int rc;
        while ((rc = sqlite3_step(scan.stmt)) == SQLITE_ROW) {
            take(scan.stmt);
            after = rows.back().rowid;
        }
        if (rc == SQLITE_DONE) break;
        if (after == std::numeric_limits<std::int64_t>::min()) after = 0;
        if (after >= last) break;
        // The first start past the damage that reads again: doubling steps, then halving back.
        std::int64_t failed = after;
        std::optional<std::int64_t> reads;
        for (std::int64_t step = 1; last - failed > step; step *= 2) {
            if (reads_after(failed + step)) {
                reads = failed + step;
                break;
            }
            failed += step;
            if (step > std::numeric_limits<std::int64_t>::max() / 4) break;
        }
        if (!reads) reads = last;  // nothing reads again: only the single reads below are left
        while (*reads - failed > 1) {
            const std::int64_t middle = failed + (*reads - failed) / 2;
            (reads_after(middle) ? *reads : failed) = middle;
        }
        if (*reads - after <= kSingleReads) {
            for (std::int64_t id = after + 1; id <= *reads; ++id) {
                sqlite3_reset(one.stmt);
                sqlite3_bind_int64(one.stmt, 1, id);
                if (sqlite3_step(one.stmt) == SQLITE_ROW) take(one.stmt);
            }
        }
        if (*reads >= last) break;
        after = *reads;
    }
    return rows;
}

// What the copy has taken so far, for the rules that follow.
struct Copied {
    std::set<std::string> chunk_meetings;
    std::set<std::string> meetings;
};

bool wanted(const Table& table, const Candidate& row, const Copied& copied) {
    switch (table.rows) {
        case Rows::All:
            return true;
        case Rows::Unsent:
            return row.unsent;
        case Rows::Meeting:
            return row.unsent || copied.chunk_meetings.contains(row.key);
        case Rows::OfMeeting:
            return copied.meetings.contains(row.key);
    }
    return false;
}

// Copies the wanted rows of one table that still read, each on its own; counts the ones that do not.
void copy_table(sqlite3* damaged, sql::Connection& fresh, const Table& table, Copied& copied,
                Counts& counts) {
    const std::string name = table.name;
    const auto theirs = column_names(damaged, name);
    std::string columns;
    std::string marks;
    for (const std::string& column : column_names(fresh.handle(), name)) {
        if (std::find(theirs.begin(), theirs.end(), column) == theirs.end()) continue;
        columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
        marks += marks.empty() ? "?" : ", ?";
    }
    if (columns.empty()) {
        ++counts.unreadable;
        return;
    }
    Statement read(damaged, "SELECT " + columns + " FROM \"" + name + "\" WHERE rowid = ?");
    Statement write(fresh.handle(),
                    "INSERT OR IGNORE INTO \"" + name + "\" (" + columns + ") VALUES (" + marks + ")");
    if (!read.stmt || !write.stmt) {
        ++counts.unreadable;
        return;
    }
    const int width = sqlite3_column_count(read.stmt);
    for (const Candidate& row : readable_rows(damaged, table)) {
        if (!wanted(table, row, copied)) continue;
        sqlite3_reset(read.stmt);
        sqlite3_bind_int64(read.stmt, 1, row.rowid);
        if (sqlite3_step(read.stmt) != SQLITE_ROW) {
            ++counts.unreadable;
            continue;
        }
        sqlite3_reset(write.stmt);
        for (int i = 0; i < width; ++i)
            sqlite3_bind_value(write.stmt, i + 1, sqlite3_column_value(read.stmt, i));
        if (sqlite3_step(write.stmt) != SQLITE_DONE) {
            ++counts.unreadable;
            continue;
        }
        counts.copied += sqlite3_changes(fresh.handle());
        if (table.rows == Rows::All && name == "audio_chunks") copied.chunk_meetings.insert(row.key);
        if (table.rows == Rows::Meeting) copied.meetings.insert(row.key);
    }
}

}  // namespace

std::string kept_name(const std::string& path, std::int64_t now_ms) {
    const std::time_t seconds = static_cast<std::time_t>(now_ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-journal", ec) ||
                    fs::exists(name + "-wal", ec) || fs::exists(name + "-shm", ec);
         ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

bool move_aside(const std::string& path, const std::string& kept) {
    std::error_code ec;
    fs::rename(path, kept, ec);
    if (ec) return false;
    // The journal or log beside the file belongs to it: it goes along, so that the kept file reads as it was.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, kept + suffix, ignored);
    }
    // The new file gets the old one's permissions, not the process's default.
    struct stat info {};
    if (::stat(kept.c_str(), &info) == 0) {
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, info.st_mode & 0777);
        if (fd >= 0) ::close(fd);
    }
    return true;
}

Counts copy_readable(sql::Connection& db, const std::string& kept) {
    Counts counts;
    sqlite3* damaged = nullptr;
    // Its own connection: a read that meets a damaged page fails that read alone, never the fresh store's
    // transaction.
    if (sqlite3_open_v2(kept.c_str(), &damaged, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        logging::error(kLogTarget, "the damaged meeting store could not be read",
                       {{"error", std::string(damaged ? sqlite3_errmsg(damaged) : "out of memory")}});
        sqlite3_close(damaged);
        ++counts.unreadable;
        return counts;
    }
    Copied copied;
    try {
        db.begin_immediate();
        for (const Table& table : kTables) copy_table(damaged, db, table, copied, counts);
        db.commit();
    } catch (const sql::Error& e) {
        db.rollback_quietly();
        counts.copied = 0;
        logging::error(kLogTarget, "rows of the damaged meeting store were not copied",
                       {{"error", e.what()}});
    }
    sqlite3_close(damaged);
    return counts;
}

}  // namespace client_core::meetings::salvage
