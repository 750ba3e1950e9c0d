// The settings file "VELMAR.INI" in the Windows directory, shared with the
// other programs of the family.
#pragma once

#include "app/model/result.h"
#include "platform/system/numbers.h"

#include <string>
#include <string_view>

namespace velmarl {

inline constexpr char kSettingsFile[] = "VELMAR.INI";

// The value of key in section, whole however long; empty when missing or unreadable.
std::string ReadIni(std::string_view section, std::string_view key);

// Writes the value (an empty one included). Between BeginSettings and
// EndSettings it is kept in memory; otherwise written at once, and failures
// are not reported.
void WriteIni(std::string_view section, std::string_view key, std::string_view value);

// One run of the program reads the settings file once (here) and writes it
// once (EndSettings): a large file costs one read and one write, not one per
// key. ReadIni answers from what was read, with the values written since.
void BeginSettings();
// Writes the values set since BeginSettings over the file as it is now (what
// other programs of the family wrote meanwhile stays) in one replacement, and
// ends the run's reading. Ok too when nothing was set.
Status EndSettings();

// The Windows directory, without a trailing separator.
std::string WindowsDir();

// Upgrades a file of the old layout (a [VELMAR] section with entries) to the
// sections COMMON, VELORG and VMKYOU, in one replacement of the file.
void MigrateSettings();

using platform::LeadingNumber;

// A number as the settings store it: one leading blank when not negative.
std::string NumberText(long value);

} // namespace velmarl
