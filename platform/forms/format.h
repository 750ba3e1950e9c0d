// Date and number formatting in Japanese, as the program's format patterns ask.
//
// Date patterns: yyyy yy (year), m mm (month; minute right after h or hh),
// d dd (day), aaa (日..土), aaaa (日曜日..土曜日), h hh (hour, 0..23),
// n nn (minute), s ss (second), "text" (literal); any other character stands
// for itself. Named formats: "Long Date" (1995年3月10日), "Short Date"
// (1995/03/10), "Short Time" (09:05), "Long Time" (9:05:00).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace forms {

struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local date and time now, from the platform's clock (platform/system/clock.h,
// which tests can set).
PLATFORM_API DateTime Now();

// Day of the week, 0 = Sunday .. 6 = Saturday (proleptic Gregorian).
PLATFORM_API int Weekday(int year, int month, int day);

PLATFORM_API std::string Format(const DateTime &when, std::string_view pattern);

// A number by a pattern of 0 (a digit, padded) and # (a digit if there is one):
// Format(7, "00") is "07". Any other pattern gives the plain decimal text.
PLATFORM_API std::string Format(int64_t number, std::string_view pattern);

} // namespace forms
