// Inside the drawing layer: the records behind object and context handles.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

struct PlatformGdiObject {
    int kind = 0; // OBJ_PEN, OBJ_BRUSH, OBJ_FONT
    bool stock = false;
    int selections = 0; // contexts that have it selected
    LOGBRUSH brush{};
    LOGPEN pen{};
    LOGFONT font{};
};

namespace platform {

// Everything SaveDC keeps.
struct DcState {
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    COLORREF textColour = 0;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int mapMode = MM_TEXT;
    int windowOrgX = 0, windowOrgY = 0;
    int viewportOrgX = 0, viewportOrgY = 0;
    int windowExtX = 1, windowExtY = 1;
    int viewportExtX = 1, viewportExtY = 1;
    int penX = 0, penY = 0; // logical
    QRect clip;             // device pixels, within the image
};

bool IsLiveObject(HGDIOBJ object);
void AddSelection(HGDIOBJ object);
void RemoveSelection(HGDIOBJ object);

} // namespace platform

struct PlatformDeviceContext {
    QImage *image = nullptr;
    HWND window = nullptr;
    platform::DcState state;
    std::vector<platform::DcState> saved;
    int styleStep = 0; // position in a styled pen's pattern, kept across joints
};

namespace platform {

bool IsLiveDC(HDC dc);

// Logical to device, rounding to nearest as the original does.
int MapX(const DcState &s, int x);
int MapY(const DcState &s, int y);
// A logical length to device pixels along y (font heights).
int ScaleY(const DcState &s, int length);
// Device lengths back to logical ones.
int UnscaleX(const DcState &s, int length);
int UnscaleY(const DcState &s, int length);

// The font a context draws text with, at the context's current mapping.
QFont RealizeFont(const DcState &s);
// Installed family for a face, empty when none (cached).
std::string ResolveFamily(const std::string &face, BYTE charSet);

QColor ToQColor(COLORREF colour);

} // namespace platform
