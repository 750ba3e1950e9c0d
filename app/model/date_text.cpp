#include "app/model/date_text.h"

#include <array>
#include <cstdio>

#include "calendar/dates.h"

namespace velmarl {

std::string WeekdayName(int weekday) {
    static constexpr std::array<const char *, 7> kNames{"日", "月", "火", "水", "木", "金", "土"};
    return weekday >= 0 && weekday < 7 ? kNames[weekday] : "";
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
