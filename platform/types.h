// Basic types of the platform stand-in, shared by every platform header.
// Widths follow the original platform where the system's records rely on them;
// handles are opaque pointers, and message parameters are pointer-wide so that
// a message can carry a pointer on this platform.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t; // 0x00BBGGRR

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct PlatformWindow;
struct PlatformDeviceContext;
struct PlatformGdiObject;
struct PlatformGlobalBlock;
struct PlatformModule;

using HWND = PlatformWindow *;
using HDC = PlatformDeviceContext *;
using HGDIOBJ = PlatformGdiObject *;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HGLOBAL = PlatformGlobalBlock *;
using HINSTANCE = PlatformModule *;

struct RECT {
    int16_t left, top, right, bottom;
};

struct POINT {
    int16_t x, y;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF{r} | COLORREF{g} << 8 | COLORREF{b} << 16;
}
constexpr WORD LOWORD(uint32_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(uint32_t v) {
    return static_cast<WORD>(v >> 16);
}
constexpr uint32_t MAKELONG(WORD lo, WORD hi) {
    return uint32_t{lo} | uint32_t{hi} << 16;
}

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

#if defined(QMX_PLATFORM_BUILD)
#define PLATFORM_API __attribute__((visibility("default")))
#else
#define PLATFORM_API
#endif
