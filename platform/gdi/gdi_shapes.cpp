// Lines, rectangles, polygons and the focus rectangle, placed pixel by pixel
// by the original platform's rules: a line leaves out its end point, fills
// leave out the right and bottom edges, polygons fill alternately with edges
// cut at whole scan lines, and the focus rectangle inverts every other pixel.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_private.h"

namespace {

using platform::DcState;

// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    // Integer division rounds towards zero, so a negative a is negated, rounded up and negated
    // back: FloorDiv(-7, 2) is -((7 + 1) / 2) = -4, where plain division gives -3.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

// COLORREF keeps red in its low byte and QRgb keeps blue there, so the outer channels change
// places: 0x0000FF becomes 0xFFFF0000, with alpha filled in by qRgb.
QRgb ToRgb(COLORREF c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
COLORREF FromRgb(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Combines pen or brush bits with the destination by a binary raster
// operation; R2 code − 1 is the truth table over (pen, destination).
uint32_t ApplyRop2(int rop, uint32_t pen, uint32_t dst) {
    // R2_COPYPEN is 13, so f is 12 and the last two terms join to give pen itself. R2_NOT is 6, so
    // f is 5 and the result is ~dst whatever the pen. The inverted terms also set the top byte,
    // which callers mask off.
    const int f = rop - 1;
    uint32_t r = 0;
    if (f & 1)
        r |= ~pen & ~dst;
    if (f & 2)
        r |= ~pen & dst;
    if (f & 4)
        r |= pen & ~dst;
    if (f & 8)
        r |= pen & dst;
    return r;
}

// Writes into the context's image within its clip.
class Raster {
public:
    // The image is held by reference and must outlive the raster, while the clip and the raster
    // operation are copied and do not follow later changes to the context.
    Raster(HDC dc, int rop) : image_(*dc->image), clip_(dc->state.clip), rop_(rop) {
        // These formats store one 32-bit QRgb per pixel, so rows can be written through a pointer;
        // other formats go through pixel and setPixel.
        direct_ = image_.format() == QImage::Format_RGB32 ||
                  image_.format() == QImage::Format_ARGB32 ||
                  image_.format() == QImage::Format_ARGB32_Premultiplied;
    }

    void Put(int x, int y, COLORREF colour) {
        // The clip lies within the image, so this test also keeps the row pointer below from
        // leaving the pixel data.
        if (!clip_.contains(x, y))
            return;
        const uint32_t pen = ToRgb(colour) & 0xFFFFFF;
        if (direct_) {
            auto *p = reinterpret_cast<QRgb *>(image_.scanLine(y)) + x;
            *p = 0xFF000000u | (ApplyRop2(rop_, pen, *p & 0xFFFFFF) & 0xFFFFFF);
        } else {
            const uint32_t d = image_.pixel(x, y) & 0xFFFFFF;
            image_.setPixel(x, y, 0xFF000000u | (ApplyRop2(rop_, pen, d) & 0xFFFFFF));
        }
    }

    // Pixels l <= x < r on row y.
    void Span(int l, int r, int y, COLORREF colour) {
        if (y < clip_.top() || y > clip_.bottom())
            return;
        l = std::max(l, clip_.left());
        // QRect's right() is the last column inside, hence the + 1 for an exclusive edge: with a
        // clip of columns 0 to 99, r = 150 becomes 100.
        r = std::min(r, clip_.right() + 1);
        if (l >= r)
            return;
        if (direct_) {
            // One row look-up for the whole span: fills are most of a paint.
            const uint32_t pen = ToRgb(colour) & 0xFFFFFF;
            auto *row = reinterpret_cast<QRgb *>(image_.scanLine(y));
            // Copying needs no look at the destination, so the row can be filled outright; other
            // operations must read each pixel first.
            if (rop_ == R2_COPYPEN) {
                std::fill(row + l, row + r, 0xFF000000u | pen);
                return;
            }
            for (int x = l; x < r; ++x)
                row[x] = 0xFF000000u | (ApplyRop2(rop_, pen, row[x] & 0xFFFFFF) & 0xFFFFFF);
            return;
        }
        for (int x = l; x < r; ++x)
            Put(x, y, colour);
    }

    void Invert(int x, int y) {
        // The operation is swapped for one Put and then restored. The colour passed is irrelevant,
        // because R2_NOT ignores the pen bits.
        const int saved = rop_;
        rop_ = R2_NOT;
        Put(x, y, 0);
        rop_ = saved;
    }

private:
    QImage &image_;
    QRect clip_;
    int rop_;
    bool direct_;
};

// Dash patterns of the styled one-pixel pens, in pixels on, off, on, off...
const std::vector<int> &StylePattern(UINT style) {
    static const std::array<std::vector<int>, 5> patterns{{
        {},
        {18, 6},
        {3, 3},
        {9, 6, 3, 6},
        {9, 3, 3, 3, 3, 3},
    }};
    // The style is the index, and a style past PS_DASHDOTDOT gets the empty pattern of the solid
    // pen.
    return patterns[style <= PS_DASHDOTDOT ? style : 0];
}

bool StyleOn(const std::vector<int> &pattern, int step) {
    int period = 0;
    for (int n : pattern)
        period += n;
    // The pattern must not be empty, since its period of 0 cannot be a divisor. For {18, 6} the
    // period is 24: step 20 passes the 18 and lands in the gap, and step 24 starts a new dash.
    int at = step % period;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (at < pattern[i])
            return i % 2 == 0;
        at -= pattern[i];
    }
    return true;
}

// One pen pixel: a wide pen stamps a square centred on the line.
void PenPixel(HDC dc, Raster &raster, const LOGPEN &pen, int x, int y) {
    const int width = std::max<int>(1, pen.lopnWidth.x);
    const UINT style = pen.lopnStyle;
    // Only one-pixel pens are dashed; a wider pen with a dash style is drawn solid. The step
    // advances for clipped pixels too, so the pattern does not shift with the clip.
    if (width == 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) {
        const bool on = StyleOn(StylePattern(style), dc->styleStep++);
        if (on)
            raster.Put(x, y, pen.lopnColor);
        else if (dc->state.bkMode == OPAQUE)
            raster.Put(x, y, dc->state.bkColour);
        return;
    }
    // Width 3 covers offsets -1 to 1. An even width has its extra pixel on the right and below:
    // width 4 covers -1 to 2.
    const int from = -(width - 1) / 2;
    for (int dy = from; dy < from + width; ++dy)
        for (int dx = from; dx < from + width; ++dx)
            raster.Put(x + dx, y + dy, pen.lopnColor);
}

// A line in device pixels, start drawn, end not.
void DeviceLine(HDC dc, Raster &raster, int x0, int y0, int x1, int y1) {
    const LOGPEN &pen = dc->state.pen->pen;
    if (pen.lopnStyle == PS_NULL)
        return;
    const int dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // One pixel is drawn per step along the longer axis, so the end point is left out and a line
    // of no length draws nothing.
    const int steps = std::abs(major), step = major < 0 ? -1 : 1;
    const int minorStart = xMajor ? y0 : x0;
    for (int i = 0; i < steps; ++i) {
        // minor = start + i·dminor/|dmajor| rounded to nearest, a half going
        // to the smaller coordinate: ceil(v − 1/2).
        const int64_t num = int64_t{i} * minor;
        // From (0,0) to (4,2) steps is 4 and the quotients are -4/8, 0/8, 4/8 and 8/8, giving rows
        // 0, 0, 1, 1. The division is never reached with steps at 0, because the loop does not
        // run.
        const int m = minorStart + static_cast<int>(CeilDiv(2 * num - steps, 2 * int64_t{steps}));
        const int a = (xMajor ? x0 : y0) + i * step;
        if (xMajor)
            PenPixel(dc, raster, pen, a, m);
        else
            PenPixel(dc, raster, pen, m, a);
    }
}

struct DevicePoint {
    int x, y;
};

DevicePoint ToDevice(const DcState &s, int x, int y) {
    return {platform::MapX(s, x), platform::MapY(s, y)};
}

// Needs at least one point, because lo and hi are dereferenced at once; Polygon ensures two.
void FillPolygon(Raster &raster, const std::vector<DevicePoint> &v, COLORREF colour) {
    const auto [lo, hi] =
        std::minmax_element(v.begin(), v.end(), [](auto a, auto b) { return a.y < b.y; });
    std::vector<int64_t> xs;
    for (int y = lo->y; y < hi->y; ++y) {
        xs.clear();
        for (std::size_t k = 0; k < v.size(); ++k) {
            DevicePoint a = v[k], b = v[(k + 1) % v.size()];
            // A horizontal edge has no single crossing and would divide by zero below.
            if (a.y == b.y)
                continue;
            if (a.y > b.y)
                std::swap(a, b);
            // An edge owns its upper row but not its lower one, so a vertex where the outline
            // passes on downwards counts once. This keeps the number of crossings even on each
            // row.
            if (y < a.y || y >= b.y)
                continue;
            // ceil of the crossing at the integer y itself.
            const int64_t num = int64_t{a.x} * (b.y - a.y) + int64_t{y - a.y} * (b.x - a.x);
            // The edge from (0,0) to (5,2) at y = 1 gives num = 5 and ceil(5/2) = 3, the first
            // pixel at or right of the crossing.
            xs.push_back(CeilDiv(num, b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Crossings pair up from the left: 2, 5, 9, 12 fills columns 2 to 4 and 9 to 11.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            raster.Span(static_cast<int>(xs[i]), static_cast<int>(xs[i + 1]), y, colour);
    }
}

bool HasBrush(const DcState &s) {
    return s.brush->brush.lbStyle != BS_NULL;
}
bool HasPen(const DcState &s) {
    return s.pen->pen.lopnStyle != PS_NULL;
}

} // namespace

int FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
    // GetObjectType confirms that the brush is live before its fields are read further down.
    if (!platform::IsLiveDC(dc) || rect == nullptr || GetObjectType(brush) != OBJ_BRUSH)
        return 0;
    // An empty or reversed rectangle counts as success. This is tested in logical units, before
    // mapping can reverse an axis.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    if (brush->brush.lbStyle == BS_NULL)
        return 1;
    auto a = ToDevice(dc->state, rect->left, rect->top);
    auto b = ToDevice(dc->state, rect->right, rect->bottom);
    // A mapping with a negative scale turns the corners round, and the loops need them in rising
    // order.
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    Raster raster(dc, R2_COPYPEN); // a fill copies its brush whatever the pen mix
    for (int y = a.y; y < b.y; ++y)
        raster.Span(a.x, b.x, y, brush->brush.lbColor);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    const auto &s = dc->state;
    auto a = ToDevice(s, left, top);
    auto b = ToDevice(s, right, bottom);
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    // A box under two pixels wide or high draws nothing, yet the call succeeds.
    if (b.x - a.x < 2 || b.y - a.y < 2)
        return TRUE;
    Raster raster(dc, s.rop2);
    // Without a pen the fill takes the left and top frame pixels but not the right and bottom
    // ones: device corners (0,0) and (10,10) fill 0 to 8 each way, while with a pen the fill is 1
    // to 8.
    if (!HasPen(s)) {
        if (HasBrush(s))
            for (int y = a.y; y < b.y - 1; ++y)
                raster.Span(a.x, b.x - 1, y, s.brush->brush.lbColor);
        return TRUE;
    }
    if (HasBrush(s))
        for (int y = a.y + 1; y < b.y - 1; ++y)
            raster.Span(a.x + 1, b.x - 1, y, s.brush->brush.lbColor);
    // Reset once, so that the dashes run on round all four sides.
    dc->styleStep = 0;
    const int r = b.x - 1, btm = b.y - 1;
    // Each side leaves out its end point and the next one starts there, so a one-pixel pen draws
    // every corner once. That matters for mixes that depend on the destination.
    DeviceLine(dc, raster, a.x, a.y, r, a.y);
    DeviceLine(dc, raster, r, a.y, r, btm);
    DeviceLine(dc, raster, r, btm, a.x, btm);
    DeviceLine(dc, raster, a.x, btm, a.x, a.y);
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT *previous) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    auto &s = dc->state;
    if (previous)
        *previous = {static_cast<int16_t>(s.penX), static_cast<int16_t>(s.penY)};
    s.penX = x;
    s.penY = y;
    // A move starts the dash pattern afresh. LineTo does not reset it, so a chain of LineTo calls
    // carries the dashes round the joints.
    dc->styleStep = 0;
    return TRUE;
}

DWORD MoveTo(HDC dc, int x, int y) {
    POINT p{};
    if (!MoveToEx(dc, x, y, &p))
        return 0;
    // The old x is in the low word and y in the high word. A previous position of (0,0) gives the
    // same 0 as a failure.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!platform::IsLiveDC(dc))
        return FALSE;
    auto &s = dc->state;
    // The stored position is logical and is mapped only now, so a change of mapping since the last
    // move also shifts the start.
    const auto a = ToDevice(s, s.penX, s.penY);
    const auto b = ToDevice(s, x, y);
    Raster raster(dc, s.rop2);
    DeviceLine(dc, raster, a.x, a.y, b.x, b.y);
    // The position moves on even when a null pen has drawn nothing.
    s.penX = x;
    s.penY = y;
    return TRUE;
}

// Neither uses nor changes the current position. The last point stays undrawn, as each segment
// omits its end.
BOOL Polyline(HDC dc, const POINT *points, int count) {
    if (!platform::IsLiveDC(dc) || points == nullptr || count < 2)
        return FALSE;
    const auto &s = dc->state;
    Raster raster(dc, s.rop2);
    dc->styleStep = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const auto a = ToDevice(s, points[k].x, points[k].y);
        const auto b = ToDevice(s, points[k + 1].x, points[k + 1].y);
        DeviceLine(dc, raster, a.x, a.y, b.x, b.y);
    }
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT *points, int count) {
    if (!platform::IsLiveDC(dc) || points == nullptr || count < 2)
        return FALSE;
    const auto &s = dc->state;
    std::vector<DevicePoint> v;
    v.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        v.push_back(ToDevice(s, points[k].x, points[k].y));
    Raster raster(dc, s.rop2);
    // The fill goes first so that the outline lies over it. With only two points both edges cross
    // each row at the same x, and the fill is empty.
    if (HasBrush(s))
        FillPolygon(raster, v, s.brush->brush.lbColor);
    if (HasPen(s)) {
        dc->styleStep = 0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            // The modulo joins the last point to the first, which closes the outline.
            const auto a = v[k], b = v[(k + 1) % v.size()];
            DeviceLine(dc, raster, a.x, a.y, b.x, b.y);
        }
    }
    return TRUE;
}

void DrawFocusRect(HDC dc, const RECT *rect) {
    if (!platform::IsLiveDC(dc) || rect == nullptr)
        return;
    auto a = ToDevice(dc->state, rect->left, rect->top);
    auto b = ToDevice(dc->state, rect->right, rect->bottom);
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    const int l = a.x, t = a.y, r = b.x, btm = b.y;
    if (r <= l || btm <= t)
        return;
    Raster raster(dc, R2_NOT);
    // Every other frame pixel, counted from the top-right corner; each pixel
    // once, so a second call restores the picture.
    auto invert = [&](int x, int y) {
        // With l = 0 and r = 5 the top row inverts columns 4, 2 and 0. Both terms are never
        // negative here, so the remainder is 0 or 1.
        if (((r - 1 - x) + (y - t)) % 2 == 0)
            raster.Invert(x, y);
    };
    for (int x = l; x < r; ++x) {
        invert(x, t);
        // In a rectangle one row high the top and bottom are the same row, and inverting it twice
        // would erase it. The column test below does the same for a width of one.
        if (btm - 1 != t)
            invert(x, btm - 1);
    }
    for (int y = t + 1; y < btm - 1; ++y) {
        invert(l, y);
        if (r - 1 != l)
            invert(r - 1, y);
    }
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (!platform::IsLiveDC(dc))
        return 0xFFFFFFFF;
    const auto p = ToDevice(dc->state, x, y);
    // The failure value has its top byte set, so it cannot be mistaken for a 24-bit colour.
    if (!dc->state.clip.contains(p.x, p.y))
        return 0xFFFFFFFF;
    Raster raster(dc, R2_COPYPEN);
    raster.Put(p.x, p.y, colour);
    return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!platform::IsLiveDC(dc))
        return 0xFFFFFFFF;
    const auto p = ToDevice(dc->state, x, y);
    // Reading obeys the clip as well: a pixel in the image but outside the clip gives the failure
    // value.
    if (!dc->state.clip.contains(p.x, p.y))
        return 0xFFFFFFFF;
    return FromRgb(dc->image->pixel(p.x, p.y));
}
