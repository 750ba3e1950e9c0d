// The date texts the program shows and stores.
#pragma once

#include <string>

namespace velmarl {

// The one-character Japanese weekday name, 0 = Sunday.
std::string WeekdayName(int weekday);
int WeekdayOf(int year, int month, int day); // 0..6, 0 = Sunday
int DaysOfMonth(int year, int month);

// "yyyy/m/d(aaa)": 1995/5/3(水)
std::string TitleDate(int year, int month, int day);
// "mm/dd(aaa)": 05/03(水)
std::string GridDate(int year, int month, int day);
// The long date: 1995年5月3日
std::string LongDateText(int year, int month, int day);
// "Short Time": 02:30
std::string ShortTimeText(int hour, int minute);

// value in decimal, zero-padded to width characters as "%0*d" writes it (the
// sign counted), appended to out. By hand: the month files' names and headers
// and the text export's date lines are written for every month and day.
inline void AppendZeroPadded(std::string &out, int value, int width) {
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
        out += '-';
        magnitude = 0u - magnitude;
        --width;
    }
    char digits[10]; // the last first
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (width > n)
        out.append(static_cast<std::size_t>(width - n), '0');
    while (n > 0)
        out += digits[--n];
}

inline std::string ZeroPadded(int value, int width) {
    std::string out;
    AppendZeroPadded(out, value, width);
    return out;
}

} // namespace velmarl
