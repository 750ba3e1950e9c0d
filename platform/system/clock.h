// The clock every program and control asks for the local date and time. Tests
// and tools can set it: frozen at a moment, or running on from a moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/types.h"

struct LocalDateTime {
    int16_t Year = 0;      // 1..9999
    int16_t Month = 0;     // 1..12
    int16_t Day = 0;       // 1..31
    int16_t Hour = 0;      // 0..23
    int16_t Minute = 0;    // 0..59
    int16_t Second = 0;    // 0..59
    int16_t DayOfWeek = 0; // 0..6, 0 = Sunday
};

namespace platform {

// The current local date and time (the set clock when one is set).
PLATFORM_API LocalDateTime CurrentLocalTime();

// From now on CurrentLocalTime gives moment (its DayOfWeek is recomputed):
// always, or, when running, moment plus the time passed since this call.
// False, and nothing changed, for a moment that is no valid date and time.
PLATFORM_API bool SetClock(const LocalDateTime &moment, bool running = false);
// Back to the system clock.
PLATFORM_API void ResetClock();

// "YYYY/MM/DD HH:MM[:SS]", "YYYY-MM-DDTHH:MM[:SS]" or a date alone (midnight),
// as tools take it on their command line.
PLATFORM_API std::optional<LocalDateTime> ParseClockText(std::string_view text);

// The same moment moved by a number of days (the time of day kept).
PLATFORM_API LocalDateTime AddDays(const LocalDateTime &moment, int days);

} // namespace platform
