/*
 * Turns control-host's command line into a HostArguments value and checks the small texts its
 * options carry, without opening a window or a library. ReadHostArguments walks the arguments
 * once, collecting options and operands, and picks the mode only after the whole line has been
 * read. A mistake leaves through Wrong, which keeps the mode at Usage and carries the message. The
 * --size text is parsed during the walk, while --send, --set and --today texts are stored raw and
 * go through ParseInput, ParseAssignment and ParseToday later. Those parsers share no state and
 * answer bad text with an empty optional.
 */
#include "tools/control_host_arguments.h"

#include "platform/windows/messages.h"
#include "platform/windows/windows.h"

namespace controlhost {
namespace {

// Strict decimal reader: an optional minus, then digits, with no spaces or plus sign. Leading
// zeros are accepted, so "007" gives 7. Both bounds are inclusive.
std::optional<int> Number(std::string_view text, int low, int high) {
    // Ten characters are enough for 2147483647, and the limit keeps the sum below within long
    // long, whose range is far larger than 9999999999. The minus counts as one of the ten.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::size_t at = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and would otherwise read as 0.
    if (at == text.size())
        return std::nullopt;
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    if (text[0] == '-')
        value = -value;
    // The range is tested before the cast, so the narrowing to int cannot lose anything.
    if (value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// Starts from a fresh HostArguments, so the options read before the mistake are dropped and Mode
// keeps its default, Usage.
HostArguments Wrong(std::string problem) {
    HostArguments read;
    read.Problem = std::move(problem);
    return read;
}

} // namespace

// "WxH", each 1 to 4096 pixels.
bool ParseSize(std::string_view text, int &width, int &height) {
    const std::size_t x = text.find('x');
    // Each side must have one to four characters. For "640x480" x is 3 and the tail is 7 - 3 - 1 =
    // 3 long. Four digits also keep the products in number far from overflowing an int.
    if (x == std::string_view::npos || x == 0 || x + 1 == text.size() || x > 4 ||
        text.size() - x - 1 > 4)
        return false;
    // Writes to out while it reads, so after a failure width and height may hold partial values;
    // use them only when ParseSize returns true. A second 'x', as in "1x2x3", fails here as a
    // character that is no digit.
    auto number = [](std::string_view digits, int &out) {
        out = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
        }
        return out >= 1 && out <= 4096;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// Splits at the first colon into verb and argument, then lets each verb demand its own form.
// "mousemove:10,-5" gives WM_MOUSEMOVE with X 10 and Y -5; mouse and key inputs keep the default
// kind, Window.
std::optional<Input> ParseInput(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view verb = text.substr(0, colon);
    const std::string_view argument =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    // Kept apart from an empty argument: "setfocus" is accepted but "setfocus:" is not.
    const bool hasArgument = colon != std::string_view::npos;
    Input input;
    if (verb == "lbuttondown" || verb == "mousemove" || verb == "lbuttonup") {
        const std::size_t comma = argument.find(',');
        if (!hasArgument || comma == std::string_view::npos)
            return std::nullopt;
        // Client coordinates travel as signed 16-bit values.
        const auto x = Number(argument.substr(0, comma), -32768, 32767);
        // With a third number, as in "1,2,3", this piece is "2,3" and Number refuses the comma.
        const auto y = Number(argument.substr(comma + 1), -32768, 32767);
        if (!x || !y)
            return std::nullopt;
        input.Message = verb == "lbuttondown" ? WM_LBUTTONDOWN
                        : verb == "mousemove" ? WM_MOUSEMOVE
                                              : WM_LBUTTONUP;
        input.X = *x;
        input.Y = *y;
        return input;
    }
    if (verb == "keydown" || verb == "keyup") {
        // The bounds leave out 0 and 255, so the key in X fits a one-byte key code.
        const auto key = hasArgument ? Number(argument, 1, 254) : std::nullopt;
        if (!key)
            return std::nullopt;
        input.Message = verb == "keydown" ? WM_KEYDOWN : WM_KEYUP;
        input.X = *key;
        return input;
    }
    // Any other argument, or none, falls through to the refusal at the end.
    if (verb == "shift" && (argument == "down" || argument == "up")) {
        input.Kind = InputKind::KeyState;
        input.Down = argument == "down";
        return input;
    }
    if (verb == "timer") {
        // The upper bound is the largest int, which is what Number returns; a negative id is
        // refused, so the cast to UINT_PTR keeps the value.
        const auto id = hasArgument ? Number(argument, 0, 2147483647) : std::nullopt;
        if (!id)
            return std::nullopt;
        input.Kind = InputKind::Timer;
        input.Timer = static_cast<UINT_PTR>(*id);
        return input;
    }
    if (!hasArgument && verb == "setfocus") {
        input.Kind = InputKind::Focus;
        return input;
    }
    if (!hasArgument && verb == "killfocus") {
        input.Kind = InputKind::Unfocus;
        return input;
    }
    return std::nullopt;
}

// The first '=' divides, so "Caption=a=b" gives the name Caption and the value "a=b". The value
// may be empty. Both parts are views into text, so the caller's string must outlive the
// Assignment.
std::optional<Assignment> ParseAssignment(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return std::nullopt;
    return Assignment{text.substr(0, equals), text.substr(equals + 1)};
}

// Checks the shape only: "2024/13/45" passes here and is left for SetToday to put to the clock.
std::optional<TodayDate> ParseToday(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int part = 0;
    bool digits = false;
    for (char c : text) {
        // The size is tested before the multiplication, so a long run of digits is refused before
        // it can overflow the int.
        if (c >= '0' && c <= '9' && parts[part] < 100000) {
            parts[part] = parts[part] * 10 + (c - '0');
            // Remembers that the current part has a digit, which refuses "2024//1" and a trailing
            // slash. The test part < 2 below keeps the index inside parts.
            digits = true;
        } else if (c == '/' && digits && part < 2) {
            ++part;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || !digits)
        return std::nullopt;
    return TodayDate{parts[0], parts[1], parts[2]};
}

HostArguments ReadHostArguments(std::span<const std::string_view> arguments) {
    HostArguments read;
    RenderOptions &options = read.Options;
    // These count only when they stand alone; beside other arguments they end up as unknown
    // options in the loop.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "--version")) {
        read.Mode = arguments[0] == "--help" ? HostMode::Help : HostMode::Version;
        return read;
    }
    if (arguments.size() == 3 && arguments[0] == "--describe") {
        read.Mode = HostMode::Describe;
        options.Library = arguments[1];
        options.Class = arguments[2];
        return read;
    }
    bool render = false, sized = false;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an operand. The value is taken as it stands, even when it begins with
        // "--".
        auto value = [&](std::string &out) {
            if (i + 1 >= arguments.size())
                return false;
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "--render") {
            if (!value(options.Png) || options.Png.empty())
                return Wrong("--render には書き込む PNG ファイルを指定してください。");
            render = true;
        } else if (argument == "--size") {
            if (!value(text) || !ParseSize(text, options.Width, options.Height))
                return Wrong(
                    "--size には 1 から 4096 までの幅と高さを WxH の形で指定してください。");
            sized = true;
        } else if (argument == "--set") {
            if (!value(text))
                return Wrong("--set には NAME=VALUE を指定してください。");
            // Only the presence of a value is checked here. RenderMode checks the form before it
            // starts the application, and the order is kept because assignments are applied one
            // after another.
            options.Assignments.push_back(text);
        } else if (argument == "--send") {
            if (!value(text))
                return Wrong("--send にはメッセージを指定してください。");
            options.Messages.push_back(text);
        } else if (argument == "--today") {
            // An empty date is refused because an empty Today means the system clock.
            if (!value(options.Today) || options.Today.empty())
                return Wrong("--today には日付を YYYY/M/D の形で指定してください。");
        } else if (argument == "--events") {
            options.Events = true;
        } else if (argument == "--dump") {
            options.Dump = true;
        } else if (argument == "--design") {
            read.Design = true;
        } else if (argument.starts_with("--")) {
            // Reached after the known names have been compared. An argument with a single dash is
            // not caught and counts as an operand.
            return Wrong("知らないオプションです: " + std::string(argument));
        } else {
            operands.emplace_back(argument);
        }
    }
    // Operands may stand before, between or after the options; the first is the library and the
    // second the class.
    if (operands.size() != 2)
        return Wrong("LIBRARY と CLASS を指定してください。");
    options.Library = operands[0];
    options.Class = operands[1];
    // Options that have an effect only in a headless run. --today is left out because an
    // interactive run accepts it too.
    const bool headlessOnly = sized || options.Events || options.Dump ||
                              !options.Assignments.empty() || !options.Messages.empty();
    if (render) {
        // Width and Height are 0 until --size sets them, so there is no size to fall back on.
        if (!sized)
            return Wrong("--render には --size WxH も指定してください。");
        if (read.Design)
            return Wrong("--design は --render と一緒には使えません。");
        read.Mode = HostMode::Render;
        return read;
    }
    if (headlessOnly)
        return Wrong("--size, --set, --send, --events, --dump は --render と一緒に使います。");
    read.Mode = HostMode::Interactive;
    return read;
}

} // namespace controlhost
