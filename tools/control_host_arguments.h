// control-host's command line read into what to do, and the values its
// options take (--size, --send, --set, --today), apart from doing it: the fuzz
// target reads any command line as control-host does.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/windows.h"

namespace controlhost {

// The headless mode, with its arguments parsed.
struct RenderOptions {
    std::string Png;
    int Width = 0, Height = 0;
    std::vector<std::string> Assignments; // NAME=VALUE, in order
    std::vector<std::string> Messages;    // as given to --send, in order
    bool Events = false;
    bool Dump = false;
    std::string Today; // "" for the system clock
    std::string Library, Class;
};

enum class HostMode { Usage, Help, Version, Describe, Render, Interactive };

struct HostArguments {
    HostMode Mode = HostMode::Usage;
    std::string Problem;   // Usage: why, when there is a reason
    RenderOptions Options; // Describe and Interactive use Library, Class and Today
    bool Design = false;
};

// The arguments after the program's name.
HostArguments ReadHostArguments(std::span<const std::string_view> arguments);

// "WxH", each 1 to 4096 pixels.
bool ParseSize(std::string_view text, int &width, int &height);

// One --send MESSAGE.
enum class InputKind { Window, KeyState, Timer, Focus, Unfocus };
struct Input {
    InputKind Kind = InputKind::Window;
    UINT Message = 0;
    int X = 0, Y = 0; // the mouse position, or the key in X
    bool Down = false;
    UINT_PTR Timer = 0;
};
std::optional<Input> ParseInput(std::string_view text);

// One --set NAME=VALUE: the name is not empty.
struct Assignment {
    std::string_view Name, Value;
};
std::optional<Assignment> ParseAssignment(std::string_view text);

// A --today YYYY/M/D: three runs of digits, each at most 100000.
struct TodayDate {
    int Year = 0, Month = 0, Day = 0;
};
std::optional<TodayDate> ParseToday(std::string_view text);

} // namespace controlhost
