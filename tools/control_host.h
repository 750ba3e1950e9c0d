// control-host, the control test container: pieces shared by its modes
// (describe, headless render, the interactive window and its design mode).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_runtime.h"
#include "tools/control_host_arguments.h"

namespace controlhost {

// A loaded library with the control type asked for.
struct LoadedType {
    platform::ControlLibrary *Library = nullptr;
    const ControlTypeRecord *Type = nullptr;
};
// Loads LIBRARY and finds CLASS in it; on failure writes the reason to stderr,
// unloads what it loaded and gives nothing.
std::optional<LoadedType> LoadControlType(const char *libraryName, const char *className);

// A property's name as --set and --dump write it (host-standard ones by the
// host's name); "" for a host-standard property the host has no name for.
std::string PropertyName(const ControlTypeRecord *type, int index);

// A property value in the form --set takes and --dump writes: numbers in
// decimal, Booleans True or False, colours 0x00BBGGRR, texts as they stand.
std::string ReadPropertyText(ControlHandle control, int index, platform::HostError *error);
// Assigns a value written in that form through the host, with the host's check.
platform::HostError AssignPropertyText(ControlHandle control, int index, std::string_view text);

// The text of a refusal, "NUMBER TEXT", as the container reports it.
std::string RefusalText(const platform::HostError &error);

// "event NAME ARG…", one raised event as the container logs it.
std::string EventLine(ControlHandle control, int event, std::span<const int16_t> arguments);

// Sets the platform clock to the day of a "YYYY/M/D" text for the rest of the
// run. False with a message when the text is no date or the clock cannot be set.
bool SetToday(std::string_view text, std::string *why);

int RenderMode(const RenderOptions &options, int &argc, char **argv);

// The interactive window; design: the host designs (read-only properties may
// be assigned, editors may be opened) rather than runs.
int InteractiveMode(const char *libraryName, const char *className, bool design,
                    const std::string &today, int &argc, char **argv);

} // namespace controlhost
