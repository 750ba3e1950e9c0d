// Brushes, pens and fonts: creation, stock objects, selection and the count of
// live objects that tests check after every message.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

#include "base/utf8.h"
#include "platform/gdi/gdi_private.h"

namespace {

// The set holds the address of each object NewObject makes until DeleteObject takes it out. Stock
// objects never enter it, so its size counts created objects alone.
std::unordered_set<HGDIOBJ> &LiveObjects() {
    static std::unordered_set<HGDIOBJ> live;
    return live;
}

// The record is copied to the heap, and entering its address in the set is what makes the handle
// valid for IsLiveObject. The object then lives until DeleteObject frees it.
HGDIOBJ NewObject(const PlatformGdiObject &record) {
    auto *object = new PlatformGdiObject(record);
    LiveObjects().insert(object);
    return object;
}

PlatformGdiObject StockBrush(COLORREF colour, UINT style = BS_SOLID) {
    PlatformGdiObject o;
    o.kind = OBJ_BRUSH;
    o.brush = {style, colour, 0};
    return o;
}

PlatformGdiObject StockPen(int style, COLORREF colour) {
    PlatformGdiObject o;
    o.kind = OBJ_PEN;
    // The width is a point whose x alone carries the pen width, here 1; y stays 0, as in
    // CreatePen.
    o.pen = {static_cast<UINT>(style), {1, 0}, colour};
    return o;
}

PlatformGdiObject StockFont(const char *face, int16_t height, int16_t weight, BYTE charSet,
                            BYTE pitch) {
    PlatformGdiObject o;
    o.kind = OBJ_FONT;
    o.font.lfHeight = height;
    o.font.lfWeight = weight;
    o.font.lfCharSet = charSet;
    o.font.lfPitchAndFamily = pitch;
    // The copy stops one byte short of the field, whose last byte is still zero from the record's
    // initialisation, so the name stays terminated.
    std::strncpy(o.font.lfFaceName, face, LF_FACESIZE - 1);
    return o;
}

// Copies a UTF-8 face name into the fixed field without splitting a character.
void CopyFaceName(char (&field)[LF_FACESIZE], const char *face) {
    // Clearing first gives a null face an empty name and leaves the terminator behind whatever is
    // copied below.
    std::memset(field, 0, sizeof field);
    if (face == nullptr)
        return;
    std::memcpy(field, face, base::Utf8HeadBytes(face, LF_FACESIZE - 1));
}

// Declared ahead because IsStock needs the table, while its definition stands further down.
std::array<PlatformGdiObject, 17> &StockObjects();

// Handles are checked by address before they are read, so a stale or made-up
// handle is refused instead of followed.
bool IsStock(HGDIOBJ object) {
    auto &stock = StockObjects();
    // The range test comes first, so kind is read only for an address inside the table. A slot
    // that was never filled has kind 0 and is no object.
    return object >= stock.data() && object < stock.data() + stock.size() && object->kind != 0;
}

} // namespace

namespace platform {

bool IsLiveObject(HGDIOBJ object) {
    if (object == nullptr)
        return false;
    // Neither test follows a pointer from outside the table: one compares addresses, the other
    // looks the address up in the set.
    return IsStock(object) || LiveObjects().count(object) != 0;
}

void AddSelection(HGDIOBJ object) {
    // Stock objects are shared and never freed, so their selections are not counted. The handle is
    // read without a liveness check, so it must be null or live.
    if (object != nullptr && !object->stock)
        ++object->selections;
}

void RemoveSelection(HGDIOBJ object) {
    // The count stops at zero; DeleteObject refuses an object while it is above zero, so each
    // counted selection needs its matching removal.
    if (object != nullptr && !object->stock && object->selections > 0)
        --object->selections;
}

std::size_t LiveGdiObjects() {
    return LiveObjects().size();
}

} // namespace platform

namespace {
std::array<PlatformGdiObject, 17> &StockObjects() {
    // The device-default and system fonts of a Japanese system: a Gothic face
    // in the Shift_JIS character set, 16 pixels per cell at 96 pixels per inch.
    static std::array<PlatformGdiObject, 17> stock = [] {
        // Value-initialised, so an index not assigned below keeps kind 0, and GetStockObject
        // returns null for it.
        std::array<PlatformGdiObject, 17> s{};
        s[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
        s[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
        s[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
        s[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
        s[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
        s[NULL_BRUSH] = StockBrush(0, BS_NULL);
        s[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        s[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        s[NULL_PEN] = StockPen(PS_NULL, 0);
        s[OEM_FIXED_FONT] =
            StockFont("System", 16, FW_NORMAL, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN);
        s[ANSI_FIXED_FONT] =
            StockFont("Liberation Mono", 13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
        s[ANSI_VAR_FONT] =
            StockFont("Liberation Sans", 13, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
        s[SYSTEM_FONT] =
            StockFont("System", 16, FW_BOLD, SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS);
        s[DEVICE_DEFAULT_FONT] =
            StockFont("System", 16, FW_BOLD, SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS);
        s[SYSTEM_FIXED_FONT] =
            StockFont("System", 16, FW_NORMAL, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN);
        // The flag goes on last, over the finished records, as the helpers above build them
        // without it.
        for (auto &o : s)
            o.stock = true;
        return s;
    }();
    return stock;
}
} // namespace

// The pointer leads into the static table, so it stays the same for every call with the same index
// and must not be freed by the caller.
HGDIOBJ GetStockObject(int index) {
    auto &stock = StockObjects();
    if (index < 0 || index >= static_cast<int>(stock.size()) || stock[index].kind == 0)
        return nullptr;
    return &stock[index];
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *brush) {
    // Only solid and null brushes exist here; another style gives a null handle, not a solid
    // substitute.
    if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return nullptr;
    PlatformGdiObject o;
    o.kind = OBJ_BRUSH;
    o.brush = *brush;
    // Only the low 24 bits are kept as colour: 0x02FF8040 is stored as 0xFF8040.
    o.brush.lbColor &= 0xFFFFFF;
    return NewObject(o);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    LOGBRUSH b{BS_SOLID, colour, 0};
    return CreateBrushIndirect(&b);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    // A range check, so it accepts every style value from PS_SOLID up to PS_INSIDEFRAME.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    PlatformGdiObject o;
    o.kind = OBJ_PEN;
    // The width is clamped before it is narrowed, so it always fits 16 bits: -5 becomes 0 and 5000
    // becomes 1000.
    o.pen = {static_cast<UINT>(style),
             {static_cast<int16_t>(std::clamp(width, 0, 1000)), 0},
             colour & 0xFFFFFF};
    return NewObject(o);
}

HFONT CreateFontIndirect(const LOGFONT *font) {
    if (font == nullptr)
        return nullptr;
    PlatformGdiObject o;
    o.kind = OBJ_FONT;
    o.font = *font;
    // The caller's array may be full with no terminator, and the name is later read as a C string,
    // so the last byte is forced to zero in the copy.
    o.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return NewObject(o);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char *faceName) {
    LOGFONT f{};
    // The numbers are narrowed to the 16-bit fields of LOGFONT. The sign of the height must
    // survive, as RealizeFont takes a negative height as the em and a positive one as the cell.
    f.lfHeight = static_cast<int16_t>(height);
    f.lfWidth = static_cast<int16_t>(width);
    f.lfEscapement = static_cast<int16_t>(escapement);
    f.lfOrientation = static_cast<int16_t>(orientation);
    f.lfWeight = static_cast<int16_t>(weight);
    f.lfItalic = italic;
    f.lfUnderline = underline;
    f.lfStrikeOut = strikeOut;
    f.lfCharSet = charSet;
    f.lfOutPrecision = outPrecision;
    f.lfClipPrecision = clipPrecision;
    f.lfQuality = quality;
    f.lfPitchAndFamily = pitchAndFamily;
    CopyFaceName(f.lfFaceName, faceName);
    return CreateFontIndirect(&f);
}

int GetObjectType(HGDIOBJ object) {
    return platform::IsLiveObject(object) ? object->kind : 0;
}

int GetObject(HGDIOBJ object, int bytes, void *buffer) {
    // Liveness is checked before kind is read, so a deleted handle gives 0.
    if (!platform::IsLiveObject(object) || bytes < 0)
        return 0;
    const void *source = nullptr;
    int size = 0;
    switch (object->kind) {
    case OBJ_BRUSH:
        source = &object->brush;
        size = sizeof(LOGBRUSH);
        break;
    case OBJ_PEN:
        source = &object->pen;
        size = sizeof(LOGPEN);
        break;
    case OBJ_FONT:
        source = &object->font;
        size = sizeof(LOGFONT);
        break;
    default:
        return 0;
    }
    // A null buffer asks for the size of the record, whatever bytes says.
    if (buffer == nullptr)
        return size;
    // A short buffer gets the first bytes of the record and the count copied; a longer one is not
    // filled past the record.
    const int n = std::min(bytes, size);
    std::memcpy(buffer, source, static_cast<std::size_t>(n));
    return n;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == nullptr)
        return FALSE;
    // Deleting a stock object reports success but leaves it in place, as it belongs to the static
    // table and not to the heap.
    if (IsStock(object))
        return TRUE;
    auto &live = LiveObjects();
    auto it = live.find(object);
    // An object still selected in a context stays alive, because the context's state points at it.
    // It has to be deselected before the call can succeed.
    if (it == live.end() || object->selections > 0)
        return FALSE;
    live.erase(it);
    delete object;
    return TRUE;
}
