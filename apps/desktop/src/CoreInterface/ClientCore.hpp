// The application's module of the core interface: the call protocol, the records, the listener interfaces
// and the three core objects.
#pragma once

#include "CoreCalls.hpp"
#include "CoreInterface.hpp"
#include "CoreListeners.hpp"
#include "MeetingSync.hpp"
#include "SyncRecords.hpp"
