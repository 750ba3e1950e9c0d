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

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_runtime.h"
#include "tools/control_host.h"

namespace {

// Picks the mode from the command line and runs it; the describe mode is carried out here, while
// the render and interactive modes are handed on. ReadHostArguments turns the arguments into a
// mode and its options, and main returns the mode's result as exit status: 0 for success, 1 when a
// control cannot be loaded for description, 2 for a mistake in the arguments. To describe a
// control, the library is loaded, its registered record is printed with its property and event
// tables, and the library is unloaded again.
std::string Hex(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

// A null pointer prints as 0x0 without quotes, which keeps it apart from an empty text, printed as
// "".
std::string Quoted(const char *text) {
    return text == nullptr ? "0x0" : "\"" + std::string(text) + "\"";
}

// The exported name of a library function, or its address when it has none.
std::string FunctionName(ControlProc procedure) {
    Dl_info info{};
    // dladdr can succeed and still find no symbol name, so both results are tested. A null
    // procedure skips the lookup and prints as 0x0.
    if (procedure != nullptr && dladdr(reinterpret_cast<void *>(procedure), &info) != 0 &&
        info.dli_sname != nullptr)
        return info.dli_sname;
    return Hex(reinterpret_cast<uintptr_t>(procedure));
}

const char *TypeName(DWORD flags) {
    // The mask removes the storage, check and notice bits, so the probe's Number still comes out
    // as int16.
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
    // The counts print in hexadecimal like the other numbers of the record: eleven properties read
    // 0xB.
    std::printf("record properties %s\n", Hex(properties.size()).c_str());
    std::printf("record events %s\n", Hex(events.size()).c_str());
    std::printf("record default_property %s\n", Hex(type.DefaultProperty).c_str());
    std::printf("record default_event %s\n", Hex(type.DefaultEvent).c_str());
    std::printf("record value_property %s\n", Hex(type.ValueProperty).c_str());

    // The number printed for an entry is its position in the table, the same index that property
    // messages carry, so standard entries keep their place in the count.
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const PropertyDescriptor *property = properties[i];
        // Standard entries print the host's code; the continue keeps them from the lines below,
        // which read a descriptor's name and flags.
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
            // Walks texts that lie one after another, each ended by a zero byte, until it meets an
            // empty one: "a\0b\0c\0" gives enum="a|b|c".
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
        // An event without a profile ends after its argument count, with no empty quotes.
        if (event->Profile != nullptr)
            line += " \"" + std::string(event->Profile) + "\"";
        std::printf("%s\n", line.c_str());
    }
}

int DescribeMode(const char *libraryName, const char *className) {
    // Has to come before the load, so that the library already meets a design-time host while it
    // starts up.
    platform::SetHostRunTime(false);
    const auto loaded = controlhost::LoadControlType(libraryName, className);
    // LoadControlType has already written the reason to stderr and unloaded what it had loaded.
    if (!loaded)
        return 1;
    // The record belongs to the loaded library, so everything is printed before the unload.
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

} // namespace

int main(int argc, char **argv) {
    // Leaves out the program name. With an argc of 0, std::min makes the range empty instead of
    // starting it past its end. The views point into argv and copy nothing.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const controlhost::HostArguments read = controlhost::ReadHostArguments(arguments);
    const controlhost::RenderOptions &options = read.Options;
    switch (read.Mode) {
    case controlhost::HostMode::Usage:
        return Usage(read.Problem);
    case controlhost::HostMode::Help:
        Usage("", stdout);
        return 0;
    case controlhost::HostMode::Version:
        std::printf("control-host %s\n", QMX_VERSION);
        return 0;
    case controlhost::HostMode::Describe:
        return DescribeMode(options.Library.c_str(), options.Class.c_str());
    case controlhost::HostMode::Render:
        return controlhost::RenderMode(options, argc, argv);
    case controlhost::HostMode::Interactive:
        // Leaves the switch for the call below it, so that main returns a value on every path.
        break;
    }
    return controlhost::InteractiveMode(options.Library.c_str(), options.Class.c_str(), read.Design,
                                        options.Today, argc, argv);
}
