// The program-wide state that all forms share; one instance from start-up to exit.
#pragma once

#include <cstdint>
#include <string>

namespace velmarl {

inline std::string DataPath; // data directory, always with a trailing separator
inline std::string AppDir;   // program directory with a trailing separator
inline const std::string CrLf = "\r\n";
inline std::string DayStart = "0"; // day-change hour as entered
inline int16_t GridRowHeight = 4;  // text lines per grid row, 1..8
inline bool EditLock = false;      // another program of the family was running at start-up

} // namespace velmarl
