// A store file that fails its integrity check is kept under another name, never deleted, and a fresh store
// takes its place with whatever of the unsent work can still be read from it.
#pragma once

#include "sql/sql.hpp"

#include <cstdint>
#include <string>

namespace client_core::meetings::salvage {

struct Counts {
    std::int64_t copied = 0;      // rows copied into the fresh store
    std::int64_t unreadable = 0;  // rows (or whole tables) that could not be read
};

// "<path>.damaged-20261219T045800Z", with "-2", "-3" … added while that name is taken.
std::string kept_name(const std::string& path, std::int64_t now_ms);

// Renames the file, and its journal, log and shared-memory files when present, to `kept`; false when the
// file itself could not be renamed (it then stays where it was).
bool move_aside(const std::string& path, const std::string& kept);

// Copies into the store on `db` (migrated, empty) the rows of the kept file that exist only on this
// computer and can still be read: the account, teams, folders, every spooled chunk, the meetings that are
// not synced or have spooled audio with their lines and resumptions, unsent lists and reminders. A row that
// cannot be read is skipped; the kept file is only read.
Counts copy_readable(sql::Connection& db, const std::string& kept);

}  // namespace client_core::meetings::salvage
