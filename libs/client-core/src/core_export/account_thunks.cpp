// The exported entry points of AccountApi.
#include "core_export/account_exports.hpp"
#include "core_export/records_account.hpp"
#include "core_export/thunks.hpp"
#include "core_export/operations_account.def"
