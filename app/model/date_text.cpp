/*
 * Formats dates and times for display and storage, with weekdays and month lengths taken from the
 * qmx calendar functions. The title and grid forms pass the weekday number through WeekdayName.
 */
#include "app/model/date_text.h"

#include <cstdio>

#include "base/civil_days.h"
#include "calendar/dates.h"

namespace velmarl {

std::string WeekdayName(int weekday) {
    // A number outside 0..6 gives an empty name, so a date text then ends in "()" instead of
    // indexing past the table.
    return weekday >= 0 && weekday < 7 ? std::string(base::kWeekdayNames[weekday]) : "";
}

int WeekdayOf(int year, int month, int day) {
    return qmx::DayValue(year, month, day, qmx::kDayValueWeekday);
}

int DaysOfMonth(int year, int month) {
    return qmx::DaysInMonth(year, month);
}

std::string TitleDate(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%d(", year, month, day);
    return buf + WeekdayName(WeekdayOf(year, month, day)) + ")";
}

// The year is not printed but still decides the weekday.
std::string GridDate(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d(", month, day);
    return buf + WeekdayName(WeekdayOf(year, month, day)) + ")";
}

std::string LongDateText(int year, int month, int day) {
    return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

std::string ShortTimeText(int hour, int minute) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", hour, minute);
    return buf;
}

} // namespace velmarl
