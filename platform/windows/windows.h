// Windows, window classes, messages, painting, timers, focus and capture of the
// platform stand-in, under the names the system's code has always called.
// Every window runs on the one GUI thread. A window driven by a window procedure
// keeps a backing image of its client area; device contexts draw into it.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/windows/application.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message_box.h"
#include "platform/windows/messages.h"
#include "platform/windows/system_colors.h"

struct PlatformMenu;
using HMENU = PlatformMenu *;
using ATOM = WORD;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

inline constexpr int CW_USEDEFAULT = static_cast<int16_t>(0x8000);

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// GetWindowLong indexes; non-negative indexes address the window's extra bytes.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    void *hIcon;
    void *hCursor;
    // A brush, or a system colour index + 1 as on the original platform.
    HBRUSH hbrBackground;
    const char *lpszMenuName;
    const char *lpszClassName;
};

// lparam of WM_NCCREATE and WM_CREATE.
struct CREATESTRUCT {
    void *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    DWORD style;
    const char *lpszName;
    const char *lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // TRUE when the background was not erased (WM_ERASEBKGND gave 0)
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

// Window classes. Names are compared without regard to case.
PLATFORM_API ATOM RegisterClass(const WNDCLASS *windowClass);
// Fails while windows of the class exist.
PLATFORM_API BOOL UnregisterClass(const char *className, HINSTANCE instance);
PLATFORM_API BOOL GetClassInfo(HINSTANCE instance, const char *className, WNDCLASS *out);

// Coordinates of a child are in its parent's client area, of a top-level window on
// the screen. Width and height are of the whole window, border included.
PLATFORM_API HWND CreateWindowEx(DWORD exStyle, const char *className, const char *windowName,
                                 DWORD style, int x, int y, int width, int height, HWND parent,
                                 HMENU menuOrId, HINSTANCE instance, void *param);
PLATFORM_API HWND CreateWindow(const char *className, const char *windowName, DWORD style, int x,
                               int y, int width, int height, HWND parent, HMENU menuOrId,
                               HINSTANCE instance, void *param);
PLATFORM_API BOOL DestroyWindow(HWND window);
PLATFORM_API BOOL IsWindow(HWND window);
PLATFORM_API HWND GetParent(HWND window);
PLATFORM_API BOOL IsChild(HWND parent, HWND window);
PLATFORM_API HWND GetDlgItem(HWND parent, int id);
PLATFORM_API int GetDlgCtrlID(HWND window);

PLATFORM_API LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
PLATFORM_API LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam);
// Calls the window procedure at once; 0 for a window that does not exist.
PLATFORM_API LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Queues the message; it is delivered by the message loop (or PumpMessages), after
// the messages posted before it, and dropped if the window is gone by then.
PLATFORM_API BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

PLATFORM_API LONG GetWindowLong(HWND window, int index);
PLATFORM_API LONG SetWindowLong(HWND window, int index, LONG value);
// Pointer-wide forms for GWL_WNDPROC, GWL_USERDATA and pointer-sized extra bytes.
PLATFORM_API LONG_PTR GetWindowLongPtr(HWND window, int index);
PLATFORM_API LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);

PLATFORM_API BOOL SetWindowText(HWND window, const char *text);
PLATFORM_API int GetWindowText(HWND window, char *buffer, int size);

// Geometry.
PLATFORM_API BOOL GetClientRect(HWND window, RECT *rect);
PLATFORM_API BOOL GetWindowRect(HWND window, RECT *rect); // screen coordinates
PLATFORM_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
PLATFORM_API BOOL ClientToScreen(HWND window, POINT *point);
PLATFORM_API BOOL ScreenToClient(HWND window, POINT *point);
PLATFORM_API BOOL ShowWindow(HWND window, int command); // previous visibility
PLATFORM_API BOOL IsWindowVisible(HWND window);
PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable); // previous: TRUE when it was disabled
PLATFORM_API BOOL IsWindowEnabled(HWND window);

// Painting. A rectangle of null means the whole client area.
PLATFORM_API BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
PLATFORM_API BOOL ValidateRect(HWND window, const RECT *rect);
PLATFORM_API BOOL GetUpdateRect(HWND window, RECT *rect, BOOL erase);
PLATFORM_API BOOL UpdateWindow(HWND window);
PLATFORM_API HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
PLATFORM_API BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
PLATFORM_API HDC GetDC(HWND window);
PLATFORM_API int ReleaseDC(HWND window, HDC dc);

// Timers: WM_TIMER (wparam the id, lparam the callback) goes to the window, or the
// callback is called. Setting an existing id again restarts it with the new interval.
PLATFORM_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback);
PLATFORM_API BOOL KillTimer(HWND window, UINT_PTR id);

// Focus and mouse capture.
PLATFORM_API HWND SetFocus(HWND window); // previous focus window
PLATFORM_API HWND GetFocus();
PLATFORM_API HWND SetCapture(HWND window);
PLATFORM_API BOOL ReleaseCapture();
PLATFORM_API HWND GetCapture();
PLATFORM_API HWND GetActiveWindow();

namespace platform {

// Timers, for tests: whether the timer exists (and its interval), and delivering
// its WM_TIMER (or calling its callback) now. False when there is no such timer.
PLATFORM_API bool TimerExists(HWND window, UINT_PTR id, UINT *milliseconds = nullptr);
PLATFORM_API bool FireTimerForTest(HWND window, UINT_PTR id);

// Writes the window as shown (border and child windows included) to a PNG file.
PLATFORM_API bool RenderWindowToPng(HWND window, const char *path);
// Windows that exist now (for tests that check nothing is left behind).
PLATFORM_API int LiveWindowCount();

} // namespace platform
