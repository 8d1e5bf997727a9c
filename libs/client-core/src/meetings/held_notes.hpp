// Notes the store refused, kept in a file of their own beside the store as the held audio is: while another
// process holds the store locked, each refused edit of a meeting's title and notes is appended, so that a
// crash or a kill during the lock loses no typed word. The next open, and the next edit the store takes,
// write back in order what the file holds (an edit older than the stored one changes nothing) and remove it.
#pragma once

#include "sql/sql.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::meetings {

struct HeldNotes {
    std::string meeting_id;
    std::string title;
    std::string notes;
    std::int64_t edited_ms = 0;
    std::int64_t base_version = 0;
};

// The held notes' file of the store at `store_path`.
std::string held_notes_path(const std::string& store_path);

// Appends the edit in one write, synced; false when the file could not take it.
bool append_held_notes(const std::string& path, const HeldNotes& edit);

// What the file holds, in the order written, up to a record cut short by the end of a run.
std::vector<HeldNotes> read_held_notes(const std::string& path);

// Writes what the file holds into the store on `db`, in one transaction, each edit only over older notes,
// and removes the file; the number of edits written (0 and the file kept when the store refused them).
// Database errors other than the store's refusal are not thrown.
std::size_t write_held_notes(sql::Connection& db, const std::string& path);

}  // namespace client_core::meetings
