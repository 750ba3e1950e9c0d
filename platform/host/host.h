// The interface between the forms-and-controls host and a custom-control
// library: the registration record, the four host messages, and the host's
// services. A control library calls the services by number through the table
// of entry points that the host hands it when it loads the library.
#pragma once

#include <cstdint>

#include "platform/types.h"

// A control as the host knows it. The high word numbers the control; strings
// are created for that number (HostCreateString).
using ControlHandle = uint32_t;

// A text owned by the host; 0 is no text.
using HostString = uint32_t;

// The control procedure: every window message of the control's window and the
// host messages below.
using ControlProc = LRESULT (*)(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam);

// Host messages; wparam is the property index.
inline constexpr UINT HOST_READ_PROPERTY = 0x1003;    // lparam: where to put the value
inline constexpr UINT HOST_CHECK_PROPERTY = 0x1004;   // lparam: the value, or the text
inline constexpr UINT HOST_PROPERTY_CHANGED = 0x1005; // lparam: the value
inline constexpr UINT HOST_OPEN_EDITOR = 0x1009;      // result: the editor's popup window

// The host's questions for a screen reader, answered by a control that shows a
// table of items (a month's days): 1 when answered. The default procedure
// answers 0, and the host then shows the control as one plain element.
inline constexpr UINT HOST_DESCRIBE_TABLE = 0x100A; // lparam: HostTableDescription *
inline constexpr UINT HOST_DESCRIBE_ITEM =
    0x100B; // wparam: item from 0, lparam: HostItemDescription *

inline constexpr int HOST_DESCRIPTION_SIZE = 160; // bytes of a name, its zero included

struct HostTableDescription {
    char Name[HOST_DESCRIPTION_SIZE]; // UTF-8, what the table shows as a whole
    int16_t Rows, Columns;
    int16_t Items;   // items 0 .. Items - 1
    int16_t Current; // the item the cursor is on, -1 for none
};

// HostItemDescription::State bits.
inline constexpr WORD HOST_ITEM_CURRENT = 1;  // the cursor is on it
inline constexpr WORD HOST_ITEM_SELECTED = 2; // drawn selected (the cursor, a range)

struct HostItemDescription {
    char Name[HOST_DESCRIPTION_SIZE]; // UTF-8
    int16_t Row, Column;
    RECT Rect; // in the control's client area, pixels
    WORD State;
};

// The host's error number for "out of memory".
inline constexpr int16_t HOST_ERROR_OUT_OF_MEMORY = 7;

// Low byte of PropertyDescriptor::Flags: the data type.
inline constexpr DWORD PROPERTY_TYPE_MASK = 0xFF;
inline constexpr DWORD PROPERTY_TEXT = 1;  // HostString
inline constexpr DWORD PROPERTY_INT16 = 2; // signed 16-bit
inline constexpr DWORD PROPERTY_BOOL = 4;  // 16-bit, 0 or not 0
inline constexpr DWORD PROPERTY_COLOR = 5; // 32-bit 0x00BBGGRR, top bit: system colour
inline constexpr DWORD PROPERTY_ENUM = 6;  // 8-bit

inline constexpr DWORD PROPERTY_STORE_FIELD = 0x200; // the host stores a new value into the field
inline constexpr DWORD PROPERTY_NOTICE = 0x400;      // HOST_PROPERTY_CHANGED after storing
inline constexpr DWORD PROPERTY_HIDDEN = 0x800;      // not in the property window
inline constexpr DWORD PROPERTY_READ_ONLY = 0x1000;  // read-only while the program runs
inline constexpr DWORD PROPERTY_READ_FIELD = 0x2000; // the host reads the field
inline constexpr DWORD PROPERTY_ASK = 0x4000;        // the host asks with HOST_READ_PROPERTY
inline constexpr DWORD PROPERTY_CHECK = 0x8000;      // HOST_CHECK_PROPERTY before storing
inline constexpr DWORD PROPERTY_SAVED = 0x10000;     // saved with the form

struct PropertyDescriptor {
    const char *Name;
    DWORD Flags;
    BYTE Field; // byte offset of the value in the instance record
    BYTE Extra;
    DWORD Default;
    const char *EnumTexts; // consecutive zero-terminated texts ended by an empty one, or null
    BYTE EnumMax;
};

inline constexpr UINT EVENT_ARG_INT16 = 1;

struct EventDescriptor {
    const char *Name;
    WORD ArgCount;
    WORD ArgBytes;
    const WORD *ArgTypes; // one type code per argument, or null
    const char *Profile;  // or null
    DWORD Flags;
};

// A host-standard property or event is listed by its negative host code in
// place of a descriptor; these tell the two apart.
inline bool IsHostStandardEntry(const void *entry) {
    return reinterpret_cast<intptr_t>(entry) < 0;
}
inline int HostStandardCode(const void *entry) {
    return static_cast<int>(reinterpret_cast<intptr_t>(entry));
}
inline const PropertyDescriptor *HostStandardProperty(int code) {
    return reinterpret_cast<const PropertyDescriptor *>(static_cast<intptr_t>(code));
}
inline const EventDescriptor *HostStandardEvent(int code) {
    return reinterpret_cast<const EventDescriptor *>(static_cast<intptr_t>(code));
}

// Host-standard property codes the programs use by name.
inline constexpr int HOST_PROPERTY_NAME = -1;
inline constexpr int HOST_PROPERTY_INDEX = -2;
inline constexpr int HOST_PROPERTY_LEFT = -6;
inline constexpr int HOST_PROPERTY_TOP = -7;
inline constexpr int HOST_PROPERTY_WIDTH = -8;
inline constexpr int HOST_PROPERTY_HEIGHT = -9;
inline constexpr int HOST_PROPERTY_VISIBLE = -11;
inline constexpr int HOST_PROPERTY_TAB_INDEX = -20;
inline constexpr int HOST_PROPERTY_TAB_STOP = -25;
// The host-standard click event.
inline constexpr int HOST_EVENT_CLICK = -1;

inline constexpr BYTE HOST_NO_VALUE_PROPERTY = 255;

// What a control library tells the host about one control type.
struct ControlTypeRecord {
    WORD HostVersion;
    DWORD Capabilities;
    ControlProc Procedure;
    WORD ClassStyle;
    DWORD WindowStyle;
    WORD InstanceSize;
    WORD ToolboxBitmap;
    const char *DefaultName;
    const char *ClassName;
    const char *ParentClassName;                 // null: the control's window class is its own
    const PropertyDescriptor *const *Properties; // ended by null
    const EventDescriptor *const *Events;        // ended by null
    BYTE DefaultProperty;
    BYTE DefaultEvent;
    BYTE ValueProperty;
};

// The host's table of entry points, indexed by service number.
using HostEntry = void (*)();
inline constexpr int HOST_ENTRY_COUNT = 70;

enum HostService : int {
    HOST_REGISTER_CONTROL_TYPE = 0,
    HOST_INSTANCE_DATA = 1,
    HOST_DEFAULT_PROCEDURE = 2,
    HOST_RAISE_EVENT = 3,
    HOST_SET_PROPERTY = 4,
    HOST_CREATE_STRING = 6,
    HOST_FREE_STRING = 7,
    HOST_STRING_TEXT = 8,
    HOST_SET_ERROR_TEXT = 37,
    HOST_MODAL_DIALOG = 39,
    HOST_CLIENT_RECT = 64,
    HOST_INVALIDATE = 69,
};

using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

// The signatures of the services, in the table's order.
using HostRegisterControlTypeEntry = int16_t (*)(HINSTANCE module, const ControlTypeRecord *record);
using HostInstanceDataEntry = void *(*)(ControlHandle control);
using HostDefaultProcedureEntry = LRESULT (*)(ControlHandle control, HWND window, UINT message,
                                              WPARAM wparam, LPARAM lparam);
using HostRaiseEventEntry = int16_t (*)(ControlHandle control, WORD event, void *arguments);
using HostSetPropertyEntry = int16_t (*)(ControlHandle control, WORD property, LPARAM value);
using HostCreateStringEntry = HostString (*)(WORD owner, const char *text);
using HostFreeStringEntry = void (*)(HostString text);
using HostStringTextEntry = const char *(*)(HostString text);
using HostSetErrorTextEntry = int16_t (*)(int16_t error, const char *text);
using HostModalDialogEntry = intptr_t (*)(HINSTANCE module, const char *templateName,
                                          DLGPROC procedure, LPARAM init);
using HostClientRectEntry = void (*)(ControlHandle control, RECT *rect);
using HostInvalidateEntry = void (*)(ControlHandle control, const RECT *rect, BOOL erase);

namespace hostlink {
// The table this library (or program) was handed; each shared object that
// includes this header has its own.
inline const HostEntry *Entries = nullptr;

template <typename Entry> Entry Service(int number) {
    return reinterpret_cast<Entry>(Entries[number]);
}
} // namespace hostlink

// The twelve services. A library calls them only after the host handed it
// its table.
inline int16_t HostRegisterControlType(HINSTANCE module, const ControlTypeRecord *record) {
    return hostlink::Service<HostRegisterControlTypeEntry>(HOST_REGISTER_CONTROL_TYPE)(module,
                                                                                       record);
}
// The record can move whenever the host creates a string: ask anew after one.
inline void *HostInstanceData(ControlHandle control) {
    return hostlink::Service<HostInstanceDataEntry>(HOST_INSTANCE_DATA)(control);
}
inline LRESULT HostDefaultProcedure(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) {
    return hostlink::Service<HostDefaultProcedureEntry>(HOST_DEFAULT_PROCEDURE)(
        control, window, message, wparam, lparam);
}
// arguments: pointers to the 16-bit arguments, last argument first; null: none.
inline int16_t HostRaiseEvent(ControlHandle control, WORD event, void *arguments) {
    return hostlink::Service<HostRaiseEventEntry>(HOST_RAISE_EVENT)(control, event, arguments);
}
// value: the number, or for a text property a pointer to the text.
inline int16_t HostSetProperty(ControlHandle control, WORD property, LPARAM value) {
    return hostlink::Service<HostSetPropertyEntry>(HOST_SET_PROPERTY)(control, property, value);
}
inline HostString HostCreateString(WORD owner, const char *text) {
    return hostlink::Service<HostCreateStringEntry>(HOST_CREATE_STRING)(owner, text);
}
inline void HostFreeString(HostString text) {
    hostlink::Service<HostFreeStringEntry>(HOST_FREE_STRING)(text);
}
// Valid until the string is freed; "" for 0 or an unknown string.
inline const char *HostStringText(HostString text) {
    return hostlink::Service<HostStringTextEntry>(HOST_STRING_TEXT)(text);
}
inline int16_t HostSetErrorText(int16_t error, const char *text) {
    return hostlink::Service<HostSetErrorTextEntry>(HOST_SET_ERROR_TEXT)(error, text);
}
inline intptr_t HostModalDialog(HINSTANCE module, const char *templateName, DLGPROC procedure,
                                LPARAM init) {
    return hostlink::Service<HostModalDialogEntry>(HOST_MODAL_DIALOG)(module, templateName,
                                                                      procedure, init);
}
inline void HostClientRect(ControlHandle control, RECT *rect) {
    hostlink::Service<HostClientRectEntry>(HOST_CLIENT_RECT)(control, rect);
}
inline void HostInvalidate(ControlHandle control, const RECT *rect, BOOL erase) {
    hostlink::Service<HostInvalidateEntry>(HOST_INVALIDATE)(control, rect, erase);
}

// What the host looks up in a control library after loading it.
extern "C" {
// Run once after loading: the library notes its module instance.
using LibraryEntryFunction = int16_t (*)(HINSTANCE module, WORD dataSegment, WORD heapSize,
                                         const char *commandLine);
// Hands the library the host's table before anything else is called.
using HostEntriesFunction = void (*)(const HostEntry *entries);
using InitControlsFunction = int16_t (*)(WORD hostVersion, int16_t runTime);
using TermControlsFunction = void (*)();
using UnloadFunction = int16_t (*)(int16_t reason);
}
inline constexpr const char *LIBRARY_ENTRY_NAME = "LIBENTRY";
inline constexpr const char *HOST_ENTRIES_NAME = "HOSTENTRIES";
inline constexpr const char *INIT_CONTROLS_NAME = "VBINITCC";
inline constexpr const char *TERM_CONTROLS_NAME = "VBTERMCC";
inline constexpr const char *UNLOAD_NAME = "WEP";
