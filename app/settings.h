// The settings file "VELMAR.INI" in the Windows directory, shared with the
// other programs of the family.
#pragma once

#include "platform/system/numbers.h"

#include <string>
#include <string_view>

namespace velmarl {

inline constexpr char kSettingsFile[] = "VELMAR.INI";

// The value of key in section, whole however long; empty when missing or unreadable.
std::string ReadIni(std::string_view section, std::string_view key);

// Writes the value (an empty one included). Failures are not reported.
void WriteIni(std::string_view section, std::string_view key, std::string_view value);

// The Windows directory, without a trailing separator.
std::string WindowsDir();

// Upgrades a file of the old layout (a [VELMAR] section with entries) to the
// sections COMMON, VELORG and VMKYOU, in one replacement of the file.
void MigrateSettings();

using platform::LeadingNumber;

// A number as the settings store it: one leading blank when not negative.
std::string NumberText(long value);

} // namespace velmarl
