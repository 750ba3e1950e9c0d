// What a screen reader is told of the main window beyond the controls' own
// words: the names of the boxes that show no caption, and, for each day of the
// three calendars, what the window shows of it elsewhere (the holiday, the
// six-day label of the grid, the entry mark).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmarl {

inline constexpr const char *kTodoBoxName = "やること";
inline constexpr const char *kDateBoxName = "日付";
inline constexpr const char *kEntryMarkNote = "日記あり";

// The words after a day's date and weekday, blank-separated: the public
// holiday's name, the six-day label (empty: none shown), kEntryMarkNote when
// marked. Empty when there is nothing to add.
std::string CalendarDayNotes(int year, int month, int day, std::string_view rokuyo, bool marked);

// The days a calendar marks, as the window last sent them (month 0: none).
struct CalendarMarks {
    int Year = 0, Month = 0;
    uint32_t Days = 0; // bit d - 1: day d
    bool Marks(int year, int month, int day) const {
        return year == Year && month == Month && day >= 1 && day <= 31 &&
               (Days >> (day - 1) & 1u) != 0;
    }
};

} // namespace velmarl
