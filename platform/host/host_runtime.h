// The host side of custom controls: loading control libraries, creating
// controls with their instance records, assigning and reading properties and
// delivering events to the program's handlers. Programs (the diary, the
// control test container) use this; control libraries see only host.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"

namespace platform {

// An error number with its message, as the host reports a failed operation.
// Number 0 is success.
struct [[nodiscard]] HostError {
    int16_t Number = 0;
    std::string Text;
    explicit operator bool() const { return Number != 0; }
};

// Error numbers of the host itself.
inline constexpr int16_t HOST_ERROR_OVERFLOW = 6;
inline constexpr int16_t HOST_ERROR_BAD_PROPERTY_VALUE = 380;
inline constexpr int16_t HOST_ERROR_READ_ONLY = 383;
inline constexpr int16_t HOST_ERROR_NO_SUCH_PROPERTY = 438;
inline constexpr int16_t HOST_ERROR_NO_SUCH_CONTROL = 340;
inline constexpr int16_t HOST_ERROR_LIBRARY = 48;

// The version the host reports to VBINITCC.
inline constexpr WORD HOST_VERSION = 0x0200;

// The host's table of entry points (HOST_ENTRY_COUNT entries, by service number).
PLATFORM_API const HostEntry *HostEntryTable();

// Whether the host runs a program (true) or designs one (false): decides the
// argument of VBINITCC and whether read-only properties may be assigned.
PLATFORM_API void SetHostRunTime(bool runTime);
PLATFORM_API bool HostRunTime();

struct ControlLibrary;

// Loads a control library by file name (searched beside the programs when it
// has no slash), runs its entry, hands it the host's table and calls VBINITCC.
// Loading a library that is loaded already calls VBINITCC once more; each load
// is ended by one UnloadControlLibrary. Null with the error filled on failure.
PLATFORM_API ControlLibrary *LoadControlLibrary(const char *name, HostError *error);
// VBTERMCC; after the last, the library's controls are destroyed, WEP runs and
// the library is unloaded.
PLATFORM_API void UnloadControlLibrary(ControlLibrary *library);
PLATFORM_API HINSTANCE LibraryModule(ControlLibrary *library);

// Registered control types, by class name; null when none.
PLATFORM_API const ControlTypeRecord *FindControlType(std::string_view className);
PLATFORM_API std::vector<const ControlTypeRecord *> ControlTypesOf(HINSTANCE module);

// Entries of a type's tables (ended by null in the record).
PLATFORM_API std::span<const PropertyDescriptor *const>
PropertyTable(const ControlTypeRecord *type);
PLATFORM_API std::span<const EventDescriptor *const> EventTable(const ControlTypeRecord *type);
// The index of a property or event by name (host-standard ones by their host
// names), or -1.
PLATFORM_API int FindProperty(const ControlTypeRecord *type, std::string_view name);
PLATFORM_API int FindEvent(const ControlTypeRecord *type, std::string_view name);
// The host's name of a host-standard property or event code, or "".
PLATFORM_API std::string_view HostPropertyName(int code);
PLATFORM_API std::string_view HostEventName(int code);

// Creates a control: a zero-filled instance record of the type's size and,
// when the window layer is there, its window (child of parent, or a top-level
// window when parent is null). 0 with the error filled on failure.
PLATFORM_API ControlHandle CreateControl(const ControlTypeRecord *type, HWND parent,
                                         HostError *error);
// Destroys the window (the control frees what it owns) and frees the record.
PLATFORM_API void DestroyControl(ControlHandle control);
PLATFORM_API bool IsControl(ControlHandle control);
PLATFORM_API const ControlTypeRecord *TypeOfControl(ControlHandle control);
PLATFORM_API HWND ControlWindow(ControlHandle control);
// The instance record as the control sees it (tests, the container).
PLATFORM_API void *ControlInstance(ControlHandle control);
// Calls the control procedure with the control's window.
PLATFORM_API LRESULT SendControlMessage(ControlHandle control, UINT message, WPARAM wparam,
                                        LPARAM lparam);

// Assignments by the program (read-only properties are refused while the
// program runs). A property marked for checking is checked by the control
// first; a refusal comes back with the control's number and text and leaves
// the stored value as it was.
PLATFORM_API HostError SetPropertyNumber(ControlHandle control, int index, int32_t value);
PLATFORM_API HostError SetPropertyText(ControlHandle control, int index, std::string_view text);
PLATFORM_API HostError GetPropertyNumber(ControlHandle control, int index, int32_t &value);
PLATFORM_API HostError GetPropertyText(ControlHandle control, int index, std::string &text);
// HOST_OPEN_EDITOR at design time: the editor's popup window, or null.
PLATFORM_API HWND OpenPropertyEditor(ControlHandle control, int index);

// Event handlers of the program. Arguments come in the order of the event's
// profile. A handler for one event, and one listener for every event (the
// container's event log); setting an empty function removes it.
using EventHandler =
    std::function<void(ControlHandle control, int event, std::span<const int16_t> arguments)>;
PLATFORM_API void SetEventHandler(ControlHandle control, int event, EventHandler handler);
PLATFORM_API void SetEventListener(ControlHandle control, EventHandler listener);
// Raises a host-standard event (by its code, e.g. HOST_EVENT_CLICK) of a control
// whose table lists it.
PLATFORM_API void RaiseHostStandardEvent(ControlHandle control, int code);

// For tests: live host strings, live controls.
PLATFORM_API std::size_t LiveHostStrings();
PLATFORM_API std::size_t LiveControls();

} // namespace platform
