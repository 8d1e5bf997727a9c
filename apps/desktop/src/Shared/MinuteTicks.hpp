// A tick at the start of every minute of the given clock, and at once when the system's time zone changes:
// the reminder pages redraw their day and time texts with it, so that they move on after midnight and into
// a new zone without any change in the store.
#pragma once

#include <feature/date.hpp>

#include <functional>

class QObject;
class QTimer;

// Calls `tick` just after each minute of `now` begins and on each zone change, for as long as `owner`
// lives; the timer is owned by it.
QTimer* startMinuteTicks(QObject* owner, std::function<feature::Date()> now, std::function<void()> tick);
