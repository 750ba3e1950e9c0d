// Dialog templates in the project's own text form, one statement a line:
//   DIALOG name width height
//   CAPTION "text"
//   FONT points "face"
//   STYLE word...
//   KIND id "text" x y width height [word...]
// Positions and sizes are dialog units. '#' starts a comment line; texts take
// \" and \\ escapes. The parser has no Qt in it, so it is fuzzed on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;

// Button styles.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_TYPEMASK = 0x000F;

// Static styles.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_TYPEMASK = 0x000F;

namespace platform {

struct DialogItemTemplate {
    std::string ClassName; // "BUTTON" or "STATIC"
    DWORD Style = 0;       // WS_CHILD and WS_VISIBLE included
    int Id = 0;
    std::string Text; // for an icon, the name of the icon resource
    int X = 0, Y = 0, Width = 0, Height = 0;
};

struct DialogTemplate {
    std::string Name;
    int Width = 0, Height = 0;
    std::string Caption;
    int PointSize = 0; // 0: no FONT statement
    std::string FaceName;
    DWORD Style = 0;
    std::vector<DialogItemTemplate> Items;
};

// False with a message naming the line when the text is not a template.
PLATFORM_API bool ParseDialogTemplate(std::string_view text, DialogTemplate &result,
                                      std::string *error = nullptr);

} // namespace platform
