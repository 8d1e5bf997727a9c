// The exported entry points of MeetingSync, the listener interfaces and the free functions.
#include "core_export/records_sync.hpp"
#include "core_export/sync_exports.hpp"
#include "core_export/thunks.hpp"

// The table last: its entries expand through the macros of thunks.hpp.
#include "core_export/operations_sync.def"
