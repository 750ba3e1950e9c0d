// The main window's three calendars, QMXlndr(0) to QMXlndr(2): the previous,
// the shown and the next month, with the holidays of each (today's or the
// fixed list, as ticked) and the marks of the days with an entry, their
// fonts, and what a screen reader is told of each day.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/model/rokuyo.h"
#include "app/window/calendar_accessibility.h"
#include "app/window/month_cursor.h"
#include "control/qmxlndr.h"
#include "platform/forms/forms.h"

namespace velmarl {

// Saturdays in blue, the fixed national holidays in magenta.
inline constexpr char kFixedSpecialDays[] = QMX_FIXED_SPECIAL_DAYS;

// Days of March and September; 0 while not known.
struct EquinoxDays {
    int16_t Spring = 0;
    int16_t Autumn = 0;
    bool operator==(const EquinoxDays &) const = default;
};

// The equinox days of a year of 1900..2078, by the almanac's approximation;
// nothing for any other year.
std::optional<EquinoxDays> ComputeEquinoxDays(int year);

// The SpecialDays text of the three calendars. Without known equinox days the
// two equinox rules are left out: "3/0M" would match every day of March.
std::string CalendarSpecialDays(const EquinoxDays &equinox);

class MonthCalendars {
public:
    // month is the shown month and labels its six-day labels, the window's;
    // state gives the option ticks and DataPath (the other months' marks).
    MonthCalendars(forms::Form &form, const ProgramState &state, const MonthFile &month,
                   const RokuyoLabels &labels);

    // Times New Roman where the control takes it, else the Japanese serif.
    void SetFonts();
    // The calendars around year/month, each cursor on day of that month
    // (the month loading, perhaps not yet the model's).
    void Setup(int year, int month, int day);
    // The days with an entry marked (calendar_marks.cpp): the shown month as
    // edited, the other two from their files; cleared while the option is
    // unticked.
    void UpdateEntryMarks();
    // The boxes' names and each day's notes (calendar_accessibility.cpp).
    void NameForScreenReaders();
    EquinoxDays Equinox() const { return equinox_; }

private:
    forms::Control &Calendar(int index);

    forms::Form &form_;
    const ProgramState &state_;
    const MonthFile &month_;
    const RokuyoLabels &labels_;
    EquinoxDays equinox_;
    std::array<CalendarMarks, kCalendars> marks_; // as last sent to each calendar
};

} // namespace velmarl
