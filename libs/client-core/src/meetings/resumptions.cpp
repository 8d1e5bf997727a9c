// The points from which a meeting's recording went on after it had ended.
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "meetings/transcripts.hpp"

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

StoreResult<void> MeetingStore::add_resumption(std::string_view meeting_id,
                                               const std::vector<ResumptionMark>& marks) {
    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<void> {
            auto stored = stored_meeting_id(db, meeting_id);
            if (!stored) return {};
            for (const auto& mark : marks) {
                if (mark.start_sample > kMaxStoredPosition)
                    return Err{MeetingStoreError::invalid_record("start sample is out of range")};
                db.run(st::store_resumption(*stored, mark.resumed_at_ms,
                                            static_cast<std::int64_t>(mark.start_sample)));
            }
            return {};
        });
    });
}

StoreResult<std::vector<ResumptionMark>> MeetingStore::stored_resumptions(std::string_view meeting_id) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<ResumptionMark>> {
        std::vector<ResumptionMark> out;
        for (auto& [at, start] : db.load<d::I64, d::I64>(st::resumptions(meeting_id))) {
            auto mark = resumption_from_row(at, start);
            if (!mark) return Err{mark.error()};
            out.push_back(*mark);
        }
        return out;
    });
}

}  // namespace client_core::meetings
