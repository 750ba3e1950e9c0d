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

} // namespace velmarl
