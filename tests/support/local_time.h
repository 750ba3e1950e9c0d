// A local date and time by its fields, as the tests set the clock with it.
// Not checked, so that a test can make an impossible one, and without its
// weekday, which SetClock works out.
#pragma once

#include <cstdint>

#include "platform/system/clock.h"

namespace testsupport {

inline LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0) {
    LocalDateTime t;
    t.Year = static_cast<int16_t>(year);
    t.Month = static_cast<int16_t>(month);
    t.Day = static_cast<int16_t>(day);
    t.Hour = static_cast<int16_t>(hour);
    t.Minute = static_cast<int16_t>(minute);
    t.Second = static_cast<int16_t>(second);
    return t;
}

} // namespace testsupport
