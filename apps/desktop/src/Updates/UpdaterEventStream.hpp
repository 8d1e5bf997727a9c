// The updater's events, in order, from the update framework's callbacks to the updates feature.
#pragma once

#include "Base/EventChannel.hpp"
#include "UpdaterEvent.hpp"

using UpdaterEventStream = EventChannel<UpdaterEvent>;
