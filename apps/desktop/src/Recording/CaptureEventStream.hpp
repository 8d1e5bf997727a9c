// The events of one capture, in order, from the capture's threads to its one consumer.
#pragma once

#include "Base/EventChannel.hpp"
#include "CaptureEvent.hpp"

using CaptureEventStream = EventChannel<CaptureEvent>;
