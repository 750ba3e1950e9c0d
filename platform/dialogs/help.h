// The help viewer. Help files of the original platform (.HLP) have no viewer
// here: asked for one, the viewer finds the file by its search rules and then
// tells the user, in a message box, why it cannot show it.
#pragma once

#include <string>

#include "platform/types.h"

// Commands of WinHelp.
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_INDEX = HELP_CONTENTS;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_KEY = 0x0101;

// Shows the help file for command. A name without a directory is looked for,
// whatever the case of its letters, in the program directory, the Windows
// directory and the current directory. FALSE when it is not shown; the user
// has then been told why. HELP_QUIT closes nothing and succeeds.
PLATFORM_API BOOL WinHelp(HWND owner, const char *helpFile, UINT command, DWORD data);

namespace platform {

// Where WinHelp finds a help file: its full path, or "" when there is none.
PLATFORM_API std::string FindHelpFile(const std::string &helpFile);

} // namespace platform
