// The two places the programs keep files in: the "Windows directory" (the
// settings file) and the "program directory" (the to-do file, the default
// data directory). Both are per-user directories, each overridable by an
// environment variable so that tests and portable installs touch no one's files:
//   VELMARL_WINDOWS_DIR  default $XDG_CONFIG_HOME/velmarl (~/.config/velmarl)
//   VELMARL_PROGRAM_DIR  default $XDG_DATA_HOME/velmarl (~/.local/share/velmarl)
// Asking for a place creates nothing; writers make the directory when they
// first need it (MakeDirectories).
#pragma once

#include <string>

#include "platform/types.h"

inline constexpr char kWindowsDirVariable[] = "VELMARL_WINDOWS_DIR";
inline constexpr char kProgramDirVariable[] = "VELMARL_PROGRAM_DIR";

// Copies the Windows directory, without a trailing separator, into buffer
// (cut to size - 1 bytes at a character boundary, NUL-terminated) and returns
// its full length in bytes, as the original did; 0 when there is none.
PLATFORM_API UINT GetWindowsDirectory(char *buffer, UINT size);

namespace platform {

// Both without a trailing separator.
PLATFORM_API std::string WindowsDirectory();
PLATFORM_API std::string ProgramDirectory();

// Creates dir and any missing parents (mode 0700); true when it exists afterwards.
PLATFORM_API bool MakeDirectories(const std::string &dir);

// Copies text into a caller's buffer of size bytes, cut at a UTF-8 character
// boundary, NUL-terminated; returns the bytes copied.
PLATFORM_API UINT CopyToBuffer(const std::string &text, char *buffer, UINT size);

} // namespace platform
