// The rows of a meeting's transcript list and the time text of a line.
#pragma once

#include "Shared/Meeting.hpp"

#include <feature/date.hpp>

#include <string>

// Minutes and seconds ("0:05", "59:59"), from an hour on hours too ("1:01:01"); whole seconds truncated,
// ASCII digits in every locale. A negative offset or one that is not a number shows as "0:00".
std::string transcriptTimestamp(double offset);

// The text of a resume point's divider: "Resumed · " and the time of day in the locale's short style, in the
// calendar's time zone.
std::string resumedLabel(feature::Date at, const feature::Locale& locale, const feature::Calendar& calendar);
