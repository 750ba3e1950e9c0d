// Device contexts over retained images: their state, the mapping modes and
// the selection of objects.
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "platform/gdi/device_context_private.h"
#include "platform/gdi/gdi_private.h"

namespace {

// Holds the handles that CreateImageDC has made and DeleteImageDC has not yet taken back. Every
// public call looks its handle up here by address before touching it, so a null or deleted handle
// is turned down without being dereferenced.
std::unordered_set<HDC> &LiveContexts() {
    static std::unordered_set<HDC> live;
    return live;
}

// Moves one selection count from the old object to the new one. Writing a slot directly would
// leave the counts out of step with what the states hold.
void Select(platform::DcState &s, HGDIOBJ &slot, HGDIOBJ object) {
    (void)s;
    platform::RemoveSelection(slot);
    slot = object;
    platform::AddSelection(slot);
}

// Copying a DcState copies its three handles but counts nothing, so a copy that is kept needs this
// call, and DeselectAll when it is dropped.
void SelectAll(platform::DcState &s) {
    platform::AddSelection(s.brush);
    platform::AddSelection(s.pen);
    platform::AddSelection(s.font);
}

void DeselectAll(platform::DcState &s) {
    platform::RemoveSelection(s.brush);
    platform::RemoveSelection(s.pen);
    platform::RemoveSelection(s.font);
}

// Each value is cut to 16 bits, so -1 comes back as 0xFFFF in its half.
DWORD Pack(int x, int y) {
    return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y));
}

bool Scalable(const platform::DcState &s) {
    return s.mapMode != MM_TEXT;
}

} // namespace

namespace platform {

bool IsLiveDC(HDC dc) {
    return dc != nullptr && LiveContexts().count(dc) != 0;
}
std::size_t LiveDeviceContexts() {
    return LiveContexts().size();
}

// Logical to device: take off the window origin, scale by viewport over window extent, add the
// viewport origin. With extents 96 over 1440 and zero origins, 720 becomes 48.
int MapX(const DcState &s, int x) {
    return MulDiv(x - s.windowOrgX, s.viewportExtX, s.windowExtX) + s.viewportOrgX;
}
int MapY(const DcState &s, int y) {
    return MulDiv(y - s.windowOrgY, s.viewportExtY, s.windowExtY) + s.viewportOrgY;
}
// Lengths ignore the origins, and the sign is dropped because a negative extent only flips the
// axis.
int ScaleY(const DcState &s, int length) {
    return std::abs(MulDiv(length, s.viewportExtY, s.windowExtY));
}
int UnscaleX(const DcState &s, int length) {
    return std::abs(MulDiv(length, s.windowExtX, s.viewportExtX));
}
int UnscaleY(const DcState &s, int length) {
    return std::abs(MulDiv(length, s.windowExtY, s.viewportExtY));
}

// A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red.
QColor ToQColor(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

HDC CreateImageDC(QImage *target, HWND window) {
    if (target == nullptr)
        return nullptr;
    auto *dc = new PlatformDeviceContext;
    dc->image = target;
    dc->window = window;
    dc->state.brush = GetStockObject(WHITE_BRUSH);
    dc->state.pen = GetStockObject(BLACK_PEN);
    dc->state.font = GetStockObject(SYSTEM_FONT);
    dc->state.clip = target->rect();
    LiveContexts().insert(dc);
    return dc;
}

void DeleteImageDC(HDC dc) {
    if (!IsLiveDC(dc))
        return;
    DeselectAll(dc->state);
    // Each saved state holds its own counts from SaveDC, so levels never restored must be released
    // here too.
    for (auto &s : dc->saved)
        DeselectAll(s);
    LiveContexts().erase(dc);
    delete dc;
}

void SetImageDCClip(HDC dc, const RECT &clip) {
    if (!IsLiveDC(dc))
        return;
    // RECT leaves out its right and bottom edges while a QRect built from two points includes
    // them, hence the -1: 0 to 10 becomes pixels 0 to 9.
    const QRect r(QPoint(clip.left, clip.top), QPoint(clip.right - 1, clip.bottom - 1));
    dc->state.clip = r.normalized().intersected(dc->image->rect());
    // normalized() would turn an inverted rectangle into a real area, so an empty or inverted clip
    // is replaced by an empty one.
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        dc->state.clip = QRect();
}

} // namespace platform

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t n = int64_t{a} * b;
    // Works on magnitudes and adds half the divisor before dividing; the sign is put back
    // afterwards, which sends halves away from zero. For -5 × 1 / 2 this is (10 + 2) / 4 = 3,
    // returned as -3.
    const int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return static_cast<int>(((n < 0) != (c < 0)) ? -q : q);
}

int GetDeviceCaps(HDC dc, int index) {
    if (!platform::IsLiveDC(dc))
        return 0;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return platform::kPixelsPerInch;
    case HORZRES:
        // The resolution reported is the size of the backing image, not of a screen.
        return dc->image->width();
    case VERTRES:
        return dc->image->height();
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    default:
        return 0;
    }
}

int SaveDC(HDC dc) {
    if (!platform::IsLiveDC(dc))
        return 0;
    dc->saved.push_back(dc->state);
    // The current state and its saved copy now both hold the objects, so the copy is counted
    // separately.
    SelectAll(dc->saved.back());
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // Levels count from 1. At depth 3, -1 means level 3, the latest save, and -3 means level 1; 0
    // is refused below.
    const int level = saved < 0 ? depth + 1 + saved : saved;
    if (level < 1 || level > depth)
        return FALSE;
    // The current selections must be released before the assignment overwrites the handles.
    DeselectAll(dc->state);
    dc->state = dc->saved[static_cast<std::size_t>(level - 1)];
    // The restored state keeps the selections counted for its saved copy.
    for (std::size_t i = static_cast<std::size_t>(level); i < dc->saved.size(); ++i)
        DeselectAll(dc->saved[i]);
    // The restored level goes as well as those above it, so a level can be restored only once.
    // Going to level 2 of 3 leaves one saved state.
    dc->saved.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
}

int SetMapMode(HDC dc, int mode) {
    if (!platform::IsLiveDC(dc) ||
        (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC))
        return 0;
    auto &s = dc->state;
    const int previous = s.mapMode;
    s.mapMode = mode;
    // MM_TEXT goes back to one unit per pixel but keeps both origins. The other modes start from
    // the extents in force.
    if (mode == MM_TEXT)
        s.windowExtX = s.windowExtY = s.viewportExtX = s.viewportExtY = 1;
    return previous;
}

int GetMapMode(HDC dc) {
    return platform::IsLiveDC(dc) ? dc->state.mapMode : 0;
}

// In MM_TEXT the extents stay as they are and the call still reports TRUE; a zero extent in the
// other modes gives FALSE. previous is filled in either case.
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE *previous) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    auto &s = dc->state;
    if (previous)
        *previous = {static_cast<int16_t>(s.windowExtX), static_cast<int16_t>(s.windowExtY)};
    // Extents are fixed in MM_TEXT, and a zero extent would divide by zero.
    if (!Scalable(s) || x == 0 || y == 0)
        return Scalable(s) ? FALSE : TRUE;
    s.windowExtX = x;
    s.windowExtY = y;
    return TRUE;
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE *previous) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    auto &s = dc->state;
    if (previous)
        *previous = {static_cast<int16_t>(s.viewportExtX), static_cast<int16_t>(s.viewportExtY)};
    if (!Scalable(s) || x == 0 || y == 0)
        return Scalable(s) ? FALSE : TRUE;
    s.viewportExtX = x;
    s.viewportExtY = y;
    return TRUE;
}

// Unlike the extents, origins can be moved in every mapping mode, MM_TEXT included.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT *previous) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    auto &s = dc->state;
    if (previous)
        *previous = {static_cast<int16_t>(s.windowOrgX), static_cast<int16_t>(s.windowOrgY)};
    s.windowOrgX = x;
    s.windowOrgY = y;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT *previous) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    auto &s = dc->state;
    if (previous)
        *previous = {static_cast<int16_t>(s.viewportOrgX), static_cast<int16_t>(s.viewportOrgY)};
    s.viewportOrgX = x;
    s.viewportOrgY = y;
    return TRUE;
}

DWORD SetWindowExt(HDC dc, int x, int y) {
    SIZE p{};
    return SetWindowExtEx(dc, x, y, &p) ? Pack(p.cx, p.cy) : 0;
}
DWORD SetViewportExt(HDC dc, int x, int y) {
    SIZE p{};
    return SetViewportExtEx(dc, x, y, &p) ? Pack(p.cx, p.cy) : 0;
}
// A previous origin of (0, 0) also packs to 0, the same as failure; SetWindowOrgEx tells the two
// apart.
DWORD SetWindowOrg(HDC dc, int x, int y) {
    POINT p{};
    return SetWindowOrgEx(dc, x, y, &p) ? Pack(p.x, p.y) : 0;
}
DWORD SetViewportOrg(HDC dc, int x, int y) {
    POINT p{};
    return SetViewportOrgEx(dc, x, y, &p) ? Pack(p.x, p.y) : 0;
}

// Converts in place, cutting results to 16 bits; a count of 0 succeeds.
BOOL LPtoDP(HDC dc, POINT *points, int count) {
    if (!platform::IsLiveDC(dc) || points == nullptr || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x = static_cast<int16_t>(platform::MapX(dc->state, points[i].x));
        points[i].y = static_cast<int16_t>(platform::MapY(dc->state, points[i].y));
    }
    return TRUE;
}

// The inverse of MapX and MapY, but rounding loses detail: with extents 96 over 1440, logical 20
// maps to pixel 1, which maps back to 15.
BOOL DPtoLP(HDC dc, POINT *points, int count) {
    if (!platform::IsLiveDC(dc) || points == nullptr || count < 0)
        return FALSE;
    const auto &s = dc->state;
    for (int i = 0; i < count; ++i) {
        points[i].x = static_cast<int16_t>(
            MulDiv(points[i].x - s.viewportOrgX, s.windowExtX, s.viewportExtX) + s.windowOrgX);
        points[i].y = static_cast<int16_t>(
            MulDiv(points[i].y - s.viewportOrgY, s.windowExtY, s.viewportExtY) + s.windowOrgY);
    }
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (!platform::IsLiveDC(dc))
        return 0xFFFFFFFF;
    const COLORREF previous = dc->state.textColour;
    // Only the 24 colour bits are kept, so a stored colour cannot be mistaken for the failure
    // value 0xFFFFFFFF.
    dc->state.textColour = colour & 0xFFFFFF;
    return previous;
}
COLORREF GetTextColor(HDC dc) {
    return platform::IsLiveDC(dc) ? dc->state.textColour : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (!platform::IsLiveDC(dc))
        return 0xFFFFFFFF;
    const COLORREF previous = dc->state.bkColour;
    dc->state.bkColour = colour & 0xFFFFFF;
    return previous;
}
COLORREF GetBkColor(HDC dc) {
    return platform::IsLiveDC(dc) ? dc->state.bkColour : 0;
}

int SetBkMode(HDC dc, int mode) {
    if (!platform::IsLiveDC(dc) || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = dc->state.bkMode;
    dc->state.bkMode = mode;
    return previous;
}
int GetBkMode(HDC dc) {
    return platform::IsLiveDC(dc) ? dc->state.bkMode : 0;
}

// Accepts the whole range 1 to 16, including operations that have no named constant in gdi.h.
int SetROP2(HDC dc, int rop) {
    if (!platform::IsLiveDC(dc) || rop < R2_BLACK || rop > R2_WHITE)
        return 0;
    const int previous = dc->state.rop2;
    dc->state.rop2 = rop;
    return previous;
}
int GetROP2(HDC dc) {
    return platform::IsLiveDC(dc) ? dc->state.rop2 : 0;
}

// The object's own kind picks the slot, so selecting a pen leaves brush and font alone. The object
// returned is no longer counted for the current state, though saved states may still hold it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!platform::IsLiveDC(dc) || !platform::IsLiveObject(object))
        return nullptr;
    auto &s = dc->state;
    HGDIOBJ *slot = nullptr;
    switch (object->kind) {
    case OBJ_BRUSH:
        slot = &s.brush;
        break;
    case OBJ_PEN:
        slot = &s.pen;
        break;
    case OBJ_FONT:
        slot = &s.font;
        break;
    default:
        return nullptr;
    }
    // Must be read before Select overwrites the slot.
    HGDIOBJ previous = *slot;
    Select(s, *slot, object);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, int kind) {
    if (!platform::IsLiveDC(dc))
        return nullptr;
    switch (kind) {
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_FONT:
        return dc->state.font;
    default:
        return nullptr;
    }
}
