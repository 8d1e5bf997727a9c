// A tick at the start of every minute of the given clock: the reminder pages redraw their day and time
// texts with it, so that they move on after midnight without any change in the store.
#pragma once

#include <feature/date.hpp>

#include <functional>

class QObject;
class QTimer;

// Calls `tick` just after each minute of `now` begins, for as long as `owner` lives; the timer is owned by
// it.
QTimer* startMinuteTicks(QObject* owner, std::function<feature::Date()> now, std::function<void()> tick);
