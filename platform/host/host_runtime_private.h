// Inside the platform: a hosted control and the seams between the host's
// bookkeeping (host_runtime.cpp) and the control's window (host_runtime_window.cpp).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "platform/host/host_runtime.h"

namespace platform {

struct HostedControl {
    ControlHandle Handle = 0;
    const ControlTypeRecord *Type = nullptr;
    std::unique_ptr<std::byte[]> Instance; // Type->InstanceSize bytes
    HWND Window = nullptr;
    std::string Name;
    std::map<int, int32_t> Standard; // host-standard property values by code
    std::map<int, EventHandler> Handlers;
    EventHandler Listener;
    bool LeftButtonDown = false; // pressed on the control: its release is a click
};

HostedControl *FindHostedControl(ControlHandle control);

// Gives the record a new address with the same contents.
void MoveInstanceRecord(HostedControl &hosted);

void DeliverEvent(ControlHandle control, int event, std::span<const int16_t> arguments);

// Stores a value as on any assignment: check, store by the descriptor's
// flags, notice. The program's assignments (byProgram) may not write
// read-only properties while the program runs.
HostError AssignProperty(ControlHandle control, int index, LPARAM value, bool byProgram);

LRESULT DefaultControlProcedure(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam);

// The window side.
bool CreateControlWindow(HostedControl &hosted, HWND parent);
void DestroyControlWindow(HostedControl &hosted);
LRESULT DefaultWindowMessage(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam);
void ControlClientRect(const HostedControl &hosted, RECT &rect);
void InvalidateControl(const HostedControl &hosted, const RECT *rect, BOOL erase);
intptr_t RunModalDialog(HINSTANCE module, const char *templateName, DLGPROC procedure, LPARAM init);
void StandardPropertyChanged(HostedControl &hosted, int code);
// A host-standard property's value: the place and size the control's window
// has now (in twips), the stored value of the others.
int32_t StandardPropertyValue(const HostedControl &hosted, int code);

} // namespace platform
