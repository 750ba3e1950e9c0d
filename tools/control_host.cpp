// control-host: a host for one control at a time, for testing controls.
//   control-host --describe LIBRARY CLASS
//       loads LIBRARY as a design-time host does and prints the registered
//       control type CLASS, one item a line;
//   control-host [--design] [--today YYYY/M/D] LIBRARY CLASS
//       shows the control beside its properties and a log of its events;
//   control-host --render FILE.png --size WxH [--set NAME=VALUE]... [--send MESSAGE]...
//                [--events] [--dump] [--today YYYY/M/D] LIBRARY CLASS
//       drives the control offscreen and writes its client area.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_runtime.h"
#include "tools/control_host.h"

namespace {

std::string Hex(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

std::string Quoted(const char *text) {
    return text == nullptr ? "0x0" : "\"" + std::string(text) + "\"";
}

// The exported name of a library function, or its address when it has none.
std::string FunctionName(ControlProc procedure) {
    Dl_info info{};
    if (procedure != nullptr && dladdr(reinterpret_cast<void *>(procedure), &info) != 0 &&
        info.dli_sname != nullptr)
        return info.dli_sname;
    return Hex(reinterpret_cast<uintptr_t>(procedure));
}

const char *TypeName(DWORD flags) {
    switch (flags & PROPERTY_TYPE_MASK) {
    case PROPERTY_TEXT:
        return "text";
    case PROPERTY_INT16:
        return "int16";
    case PROPERTY_BOOL:
        return "bool";
    case PROPERTY_COLOR:
        return "color";
    case PROPERTY_ENUM:
        return "enum";
    default:
        return "unknown";
    }
}

void Describe(const ControlTypeRecord &type) {
    const auto properties = platform::PropertyTable(&type);
    const auto events = platform::EventTable(&type);
    std::printf("record host_version %s\n", Hex(type.HostVersion).c_str());
    std::printf("record capabilities %s\n", Hex(type.Capabilities).c_str());
    std::printf("record control_procedure %s\n", FunctionName(type.Procedure).c_str());
    std::printf("record class_style %s\n", Hex(type.ClassStyle).c_str());
    std::printf("record window_style %s\n", Hex(type.WindowStyle).c_str());
    std::printf("record instance_size %s\n", Hex(type.InstanceSize).c_str());
    std::printf("record toolbox_bitmap %s\n", Hex(type.ToolboxBitmap).c_str());
    std::printf("record default_name %s\n", Quoted(type.DefaultName).c_str());
    std::printf("record class_name %s\n", Quoted(type.ClassName).c_str());
    std::printf("record parent_class %s\n", Quoted(type.ParentClassName).c_str());
    std::printf("record properties %s\n", Hex(properties.size()).c_str());
    std::printf("record events %s\n", Hex(events.size()).c_str());
    std::printf("record default_property %s\n", Hex(type.DefaultProperty).c_str());
    std::printf("record default_event %s\n", Hex(type.DefaultEvent).c_str());
    std::printf("record value_property %s\n", Hex(type.ValueProperty).c_str());

    for (std::size_t i = 0; i < properties.size(); ++i) {
        const PropertyDescriptor *property = properties[i];
        if (IsHostStandardEntry(property)) {
            std::printf("property %zu host %d\n", i, HostStandardCode(property));
            continue;
        }
        std::string line = "property " + std::to_string(i) + " " + property->Name + " " +
                           TypeName(property->Flags);
        char flags[16];
        std::snprintf(flags, sizeof flags, " 0x%08X", static_cast<unsigned>(property->Flags));
        line += flags;
        if (property->EnumTexts != nullptr) {
            std::string texts;
            for (const char *text = property->EnumTexts; *text != '\0';
                 text += std::strlen(text) + 1)
                texts += (texts.empty() ? "" : "|") + std::string(text);
            line += " enum=\"" + texts + "\"";
        }
        std::printf("%s\n", line.c_str());
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const EventDescriptor *event = events[i];
        if (IsHostStandardEntry(event)) {
            std::printf("event %zu host %d\n", i, HostStandardCode(event));
            continue;
        }
        std::string line = "event " + std::to_string(i) + " " + event->Name + " " +
                           std::to_string(event->ArgCount);
        if (event->Profile != nullptr)
            line += " \"" + std::string(event->Profile) + "\"";
        std::printf("%s\n", line.c_str());
    }
}

int DescribeMode(const char *libraryName, const char *className) {
    platform::SetHostRunTime(false);
    const auto loaded = controlhost::LoadControlType(libraryName, className);
    if (!loaded)
        return 1;
    Describe(*loaded->Type);
    platform::UnloadControlLibrary(loaded->Library);
    return 0;
}

// The usage on stderr after a mistake (status 2), on stdout when asked for.
int Usage(const std::string &why = "", std::FILE *out = stderr) {
    if (!why.empty())
        std::fprintf(stderr, "control-host: %s\n", why.c_str());
    std::fprintf(out, "使い方: control-host --describe LIBRARY CLASS\n"
                      "       control-host [--design] [--today YYYY/M/D] LIBRARY CLASS\n"
                      "       control-host --render FILE.png --size WxH [--set NAME=VALUE]... "
                      "[--send MESSAGE]... [--events] [--dump] [--today YYYY/M/D] LIBRARY CLASS\n"
                      "MESSAGE: lbuttondown:X,Y mousemove:X,Y lbuttonup:X,Y keydown:VK keyup:VK "
                      "shift:down shift:up timer:ID setfocus killfocus\n"
                      "       control-host --help | --version\n");
    return 2;
}

// "WxH", each 1 to 4096 pixels.
bool ParseSize(std::string_view text, int &width, int &height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || x == 0 || x + 1 == text.size() || x > 4 ||
        text.size() - x - 1 > 4)
        return false;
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

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        Usage("", stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("control-host %s\n", QMX_VERSION);
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--describe")
        return DescribeMode(argv[2], argv[3]);

    controlhost::RenderOptions options;
    bool render = false, sized = false, design = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (argument == "--render") {
            if (!value(options.Png) || options.Png.empty())
                return Usage("--render には書き込む PNG ファイルを指定してください。");
            render = true;
        } else if (argument == "--size") {
            if (!value(text) || !ParseSize(text, options.Width, options.Height))
                return Usage(
                    "--size には 1 から 4096 までの幅と高さを WxH の形で指定してください。");
            sized = true;
        } else if (argument == "--set") {
            if (!value(text))
                return Usage("--set には NAME=VALUE を指定してください。");
            options.Assignments.push_back(text);
        } else if (argument == "--send") {
            if (!value(text))
                return Usage("--send にはメッセージを指定してください。");
            options.Messages.push_back(text);
        } else if (argument == "--today") {
            if (!value(options.Today) || options.Today.empty())
                return Usage("--today には日付を YYYY/M/D の形で指定してください。");
        } else if (argument == "--events") {
            options.Events = true;
        } else if (argument == "--dump") {
            options.Dump = true;
        } else if (argument == "--design") {
            design = true;
        } else if (argument.starts_with("--")) {
            return Usage("知らないオプションです: " + std::string(argument));
        } else {
            operands.emplace_back(argument);
        }
    }
    if (operands.size() != 2)
        return Usage("LIBRARY と CLASS を指定してください。");
    options.Library = operands[0];
    options.Class = operands[1];
    const bool headlessOnly = sized || options.Events || options.Dump ||
                              !options.Assignments.empty() || !options.Messages.empty();
    if (render) {
        if (!sized)
            return Usage("--render には --size WxH も指定してください。");
        if (design)
            return Usage("--design は --render と一緒には使えません。");
        return controlhost::RenderMode(options, argc, argv);
    }
    if (headlessOnly)
        return Usage("--size, --set, --send, --events, --dump は --render と一緒に使います。");
    return controlhost::InteractiveMode(options.Library.c_str(), options.Class.c_str(), design,
                                        options.Today, argc, argv);
}
