// The account the local data belongs to: reading it, adopting a signed-in account and wiping the data.
#include "logging/logging.hpp"
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

namespace {

// The deleted rows must not linger in the write-ahead log: it is written into the file and emptied.
void checkpoint(sql::Connection& db) {
    try {
        db.execute_batch("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const sql::Error& e) {
        logging::warn(kLogTarget, "could not empty the meeting store's log", {{"error", e.what()}});
    }
}

}  // namespace

StoreResult<std::optional<LocalAccount>> MeetingStore::account() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::optional<LocalAccount>> {
        auto row = db.first<decode::AccountRowReader>(st::account());
        if (!row) return std::optional<LocalAccount>{};
        auto account = account_from_row(std::get<0>(*row));
        if (!account) return Err{account.error()};
        return std::optional<LocalAccount>(std::move(*account));
    });
}

StoreResult<bool> MeetingStore::adopt(const LocalAccount& account) {
    auto row = account_row(account);
    if (!row) return Err{row.error()};
    auto erased = with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<bool> {
            auto stored = db.value<d::Text>(st::stored_person());
            if (stored && *stored == account.person_id) {
                db.run(st::update_account(*row));
                return false;
            }
            ops::delete_all_rows(db);
            db.run(st::insert_account(*row));
            return true;
        });
    });
    if (erased && *erased) {
        logging::info(kLogTarget, "another account signed in; local meetings erased");
        drop_held_audio();  // the other account's audio goes with its meetings
        if (auto held = connection()) checkpoint(**held);
    }
    return erased;
}

StoreResult<void> MeetingStore::wipe() {
    auto held = connection();
    if (!held) return Err{held.error()};
    sql::Connection& db = **held;
    auto wiped = ops::guarded([&] {
        return db.transaction([&]() -> StoreResult<void> {
            ops::delete_all_rows(db);
            return {};
        });
    });
    if (!wiped) return wiped;
    drop_held_audio();
    checkpoint(db);
    {
        auto edits = this->edits();
        if (!edits) return Err{edits.error()};
        (*edits)->deleted_meetings.clear();
    }
    logging::info(kLogTarget, "meeting store wiped");
    return {};
}

}  // namespace client_core::meetings
