// The control's window: one window class per control type, whose procedure
// passes every message on to the control procedure with the control's handle.
#include "platform/host/host_runtime_private.h"

#include <map>
#include <set>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace platform {
namespace {

std::map<HWND, ControlHandle> &WindowControls() {
    static std::map<HWND, ControlHandle> controls;
    return controls;
}

LRESULT ControlWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto &controls = WindowControls();
    if (message == WM_NCCREATE) {
        // The control is named in the creation parameter; from here on its
        // messages reach its procedure.
        const auto *create = reinterpret_cast<const CREATESTRUCT *>(lparam);
        const auto control =
            static_cast<ControlHandle>(reinterpret_cast<uintptr_t>(create->lpCreateParams));
        if (HostedControl *hosted = FindHostedControl(control)) {
            hosted->Window = window;
            controls[window] = control;
        }
    }
    const auto found = controls.find(window);
    if (found == controls.end())
        return DefWindowProc(window, message, wparam, lparam);
    const ControlHandle control = found->second;
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr) {
        controls.erase(found);
        return DefWindowProc(window, message, wparam, lparam);
    }
    const LRESULT result = hosted->Type->Procedure(control, window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        WindowControls().erase(window);
        if (HostedControl *still = FindHostedControl(control))
            still->Window = nullptr;
    }
    return result;
}

bool EnsureWindowClass(const ControlTypeRecord &type) {
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, type.ClassName, &existing))
        return existing.lpfnWndProc == &ControlWindowProc;
    WNDCLASS windowClass{};
    windowClass.style = type.ClassStyle;
    windowClass.lpfnWndProc = &ControlWindowProc;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = type.ClassName;
    return RegisterClass(&windowClass) != 0;
}

// The host's geometry is in twips; windows are in pixels.
int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    const int perInch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return perInch > 0 ? perInch : 96;
}

int TwipsToPixels(int32_t twips) {
    return static_cast<int>(twips * ScreenPixelsPerInch() / 1440);
}

int32_t Standard(const HostedControl &hosted, int code, int32_t fallback) {
    const auto found = hosted.Standard.find(code);
    return found == hosted.Standard.end() ? fallback : found->second;
}

} // namespace

bool CreateControlWindow(HostedControl &hosted, HWND parent) {
    const ControlTypeRecord &type = *hosted.Type;
    if (!EnsureWindowClass(type))
        return false;
    const DWORD style = type.WindowStyle | (parent != nullptr ? WS_CHILD | WS_VISIBLE : 0);
    const HWND window =
        CreateWindow(type.ClassName, "", style, 0, 0, 0, 0, parent, nullptr, nullptr,
                     reinterpret_cast<void *>(static_cast<uintptr_t>(hosted.Handle)));
    return window != nullptr && FindHostedControl(hosted.Handle) != nullptr;
}

void DestroyControlWindow(HostedControl &hosted) {
    if (hosted.Window != nullptr && IsWindow(hosted.Window))
        DestroyWindow(hosted.Window);
    hosted.Window = nullptr;
}

LRESULT DefaultWindowMessage(ControlHandle, HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam) {
    return window != nullptr ? DefWindowProc(window, message, wparam, lparam) : 0;
}

void ControlClientRect(const HostedControl &hosted, RECT &rect) {
    rect = RECT{0, 0, 0, 0};
    if (hosted.Window != nullptr)
        GetClientRect(hosted.Window, &rect);
}

void InvalidateControl(const HostedControl &hosted, const RECT *rect, BOOL erase) {
    if (hosted.Window != nullptr)
        InvalidateRect(hosted.Window, rect, erase);
}

// A control's dialog has no owner of its own: it is modal to the application.
intptr_t RunModalDialog(HINSTANCE module, const char *templateName, DLGPROC procedure,
                        LPARAM init) {
    return DialogBoxParam(module, templateName, nullptr, procedure, init);
}

void StandardPropertyChanged(HostedControl &hosted, int code) {
    if (hosted.Window == nullptr)
        return;
    switch (code) {
    case HOST_PROPERTY_LEFT:
    case HOST_PROPERTY_TOP:
    case HOST_PROPERTY_WIDTH:
    case HOST_PROPERTY_HEIGHT: {
        // The one set; the other three stay where the window has them.
        const auto pixels = [&](int which) {
            return TwipsToPixels(which == code ? Standard(hosted, which, 0)
                                               : StandardPropertyValue(hosted, which));
        };
        MoveWindow(hosted.Window, pixels(HOST_PROPERTY_LEFT), pixels(HOST_PROPERTY_TOP),
                   pixels(HOST_PROPERTY_WIDTH), pixels(HOST_PROPERTY_HEIGHT), TRUE);
        break;
    }
    case HOST_PROPERTY_VISIBLE:
        ShowWindow(hosted.Window,
                   Standard(hosted, HOST_PROPERTY_VISIBLE, -1) != 0 ? SW_SHOW : SW_HIDE);
        break;
    default:
        break;
    }
}

int32_t StandardPropertyValue(const HostedControl &hosted, int code) {
    const bool geometry = code == HOST_PROPERTY_LEFT || code == HOST_PROPERTY_TOP ||
                          code == HOST_PROPERTY_WIDTH || code == HOST_PROPERTY_HEIGHT;
    RECT box{};
    if (!geometry || hosted.Window == nullptr || !GetWindowRect(hosted.Window, &box))
        return Standard(hosted, code, code == HOST_PROPERTY_VISIBLE ? -1 : 0);
    // The place and size of the control's window, in its parent's client
    // area, as it is now: the host's container may have moved it itself.
    POINT origin{box.left, box.top};
    if (HWND parent = GetParent(hosted.Window))
        ScreenToClient(parent, &origin);
    const int pixels = code == HOST_PROPERTY_LEFT    ? origin.x
                       : code == HOST_PROPERTY_TOP   ? origin.y
                       : code == HOST_PROPERTY_WIDTH ? box.right - box.left
                                                     : box.bottom - box.top;
    // A value the program set stays as set while the window stands where it put it.
    const auto stored = hosted.Standard.find(code);
    if (stored != hosted.Standard.end() && TwipsToPixels(stored->second) == pixels)
        return stored->second;
    return static_cast<int32_t>(pixels * 1440 / ScreenPixelsPerInch());
}

} // namespace platform
