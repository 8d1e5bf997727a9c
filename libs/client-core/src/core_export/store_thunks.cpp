// The exported entry points of MeetingStore: its constructor, release, meeting, reminder and list methods.
#include "core_export/store_exports.hpp"
#include "core_export/records_store.hpp"
#include "core_export/thunks.hpp"
#include "core_export/operations_store.def"
