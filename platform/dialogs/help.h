// The help viewer. Help files of the original platform (.HLP) have no viewer
// here; a program may ship its help as HTML instead (its HTML edition, found
// by the help file's name), which a help window shows. Without one, the
// viewer finds the .HLP file by its search rules and tells the user, in a
// message box, why it cannot show it.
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

// Shows the help file for command: the HTML edition's contents when there is
// one (HELP_CONTENTS; any other command shows them too). Otherwise a name
// without a directory is looked for,
// whatever the case of its letters, in the program directory, the Windows
// directory and the current directory. FALSE when it is not shown; the user
// has then been told why. HELP_QUIT closes nothing and succeeds.
PLATFORM_API BOOL WinHelp(HWND owner, const char *helpFile, UINT command, DWORD data);

namespace platform {

// Where WinHelp finds a help file: its full path, or "" when there is none.
PLATFORM_API std::string FindHelpFile(const std::string &helpFile);

// The HTML edition of helpFile (NAME.HLP): the index.html of the folder named
// by QMX_HELP_DIR when it is set (and nowhere else then), else of help/ beside
// the program (a build tree), else of the installed share/doc/name/html, found
// from the program's folder. "" when there is none.
PLATFORM_API std::string FindHtmlHelp(const std::string &helpFile);

// Shows the HTML edition of helpFile at the section whose anchor is topic
// ("" for the top) in the program's help window, opened or brought up. FALSE,
// with the user told why, when there is no HTML edition.
PLATFORM_API bool ShowHelpTopic(HWND owner, const std::string &helpFile, const std::string &topic);

// The help window, for tests: the file and the anchor it shows, or "" when it
// is not open.
PLATFORM_API std::string ShownHelpPage();

} // namespace platform
