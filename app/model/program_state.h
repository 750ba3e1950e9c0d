// The settings the program runs with, from start-up to exit: start-up reads
// them, the menus change them, the main window's unload writes them back.
// The program keeps one (main.cpp) and lends it to the main window and the
// commands that use it; each test makes its own.
#pragma once

#include <cstdint>
#include <string>

namespace velmarl {

// The line end of the program's files and messages (a constant, not state).
inline const std::string CrLf = "\r\n";

// The Option menu's ticks: the menu's check marks are drawn from them, and
// the items' commands change them.
struct OptionTicks {
    bool TimeAtEntryStart = false; // the time typed into an entry when its edit starts
    bool RokuyoAllYears = true;    // six-day labels for every year the lunisolar table covers
    bool PresentHolidays = true;   // today's public holidays in the calendars
    bool MarkEntryDays = false;    // the calendars mark the days with an entry
};

struct ProgramState {
    std::string DataPath;       // data directory, always with a trailing separator
    std::string AppDir;         // program directory with a trailing separator
    std::string DayStart = "0"; // day-change hour as entered
    int16_t GridRowHeight = 4;  // text lines per grid row, 1..8
    bool EditLock = false;      // another program of the family was running at start-up
    OptionTicks Options;        // read at the main window's load, written at its unload
};

} // namespace velmarl
