// Shows the recording marker while the root says so (a recording is presented, the application is not the
// active one, the marker setting is on) and hides it otherwise.
#pragma once

#include "App/RootAlerts.hpp"

class QWidget;

// Follows the root state for as long as `owner` lives, with the process's marker controller (made when the
// marker first shows).
void watchRecordingMarker(QWidget* owner, const RootViewStore& store);
