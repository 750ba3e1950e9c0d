// Invalidation, paint messages and the device contexts of windows, which draw into
// each window's retained backing image.
#include <QPainter>
#include <unordered_map>

#include "platform/gdi/device_context_private.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/window_private.h"

namespace platform::windows_internal {

namespace {

// Tracks which part of a window needs repainting and hands out device contexts that draw into its
// retained image. InvalidateRect widens one pending rectangle and queues a paint; BeginPaint makes
// that rectangle the clip of a new context and clears it; EndPaint or ReleaseDC frees the context
// and asks Qt to update the widget. One map for the process ties a context to its window and clip,
// so a context from BeginPaint or GetDC stays there until it is released or its window is
// forgotten.
struct WindowDC {
    HWND window;
    QRect clip; // client coordinates
};

std::unordered_map<HDC, WindowDC> &DCs() {
    static std::unordered_map<HDC, WindowDC> dcs;
    return dcs;
}

// RECT leaves out its right and bottom edges while QRect's corners are inclusive, hence the - 1:
// {0, 0, 10, 5} becomes corners (0, 0) and (9, 4), 10 wide and 5 high.
QRect FromRect(const RECT &r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

RECT ToRect(const QRect &r) {
    if (r.isEmpty())
        return RECT{0, 0, 0, 0};
    return RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.left() + r.width()),
                int16_t(r.top() + r.height())};
}

HDC MakeDC(Window &w, const QRect &clip) {
    HDC dc = platform::CreateImageDC(&w.image, w.handle);
    if (dc == nullptr)
        return nullptr;
    if (clip != w.clientRect())
        platform::SetImageDCClip(dc, ToRect(clip));
    DCs()[dc] = WindowDC{w.handle, clip};
    return dc;
}

bool FreeDC(HWND window, HDC dc) {
    auto it = DCs().find(dc);
    if (it == DCs().end() || (window != nullptr && it->second.window != window))
        return false;
    // Copied out first, because erasing the entry invalidates the iterator.
    HWND owner = it->second.window;
    DCs().erase(it);
    platform::DeleteImageDC(dc);
    if (Window *w = Find(owner); w != nullptr && w->widget)
        w->widget->update();
    return true;
}

} // namespace

void ForgetDeviceContexts(HWND window) {
    std::vector<HDC> left;
    // Collect first, delete afterwards: erasing inside this loop would invalidate its iterator.
    for (auto &[dc, info] : DCs())
        if (info.window == window)
            left.push_back(dc);
    for (HDC dc : left) {
        DCs().erase(dc);
        platform::DeleteImageDC(dc);
    }
}

void EraseBackground(HWND window, HDC dc, const QRect &area) {
    Window *w = Find(window);
    if (w == nullptr)
        return;
    QRect target = area & w->clientRect();
    auto it = DCs().find(dc);
    // The system colour fill below paints straight on the image, past the context, so the clip has
    // to be applied here.
    if (it != DCs().end() && it->second.window == window)
        target &= it->second.clip;
    else if (dc != nullptr)
        return; // not a context of this window: nothing of ours to fill
    if (target.isEmpty())
        return;
    auto brush = reinterpret_cast<uintptr_t>(w->cls->wc.hbrBackground);
    // Small values are a system colour index plus one: 6 selects GetSysColor(5). This branch also
    // works with a null dc.
    if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1) {
        COLORREF c = GetSysColor(static_cast<int>(brush - 1));
        QPainter painter(&w->image);
        painter.fillRect(target, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    } else if (dc != nullptr) { // a real brush: through the drawing layer
        RECT rc = ToRect(target);
        FillRect(dc, &rc, w->cls->wc.hbrBackground);
    }
    if (w->widget)
        w->widget->update();
}

} // namespace platform::windows_internal

using namespace platform::windows_internal;

BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase) {
    Window *w = Find(window);
    if (w == nullptr)
        return FALSE;
    QRect area = rect != nullptr ? FromRect(*rect) & w->clientRect() : w->clientRect();
    if (area.isEmpty())
        return TRUE;
    // The union is a bounding rectangle: 10 by 10 areas at (0, 0) and (50, 50) leave 60 by 60
    // pending.
    w->update |= area;
    // A later call without erase does not cancel an erase already asked for.
    if (erase)
        w->erase = true;
    QueuePaint(*w, false);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT *rect) {
    Window *w = Find(window);
    if (w == nullptr)
        return FALSE;
    if (rect == nullptr || FromRect(*rect).contains(w->update)) {
        w->update = QRect();
        w->erase = false;
    }
    // A partial validation keeps the bounding rectangle: the paint may do more, never less.
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT *rect, BOOL) {
    Window *w = Find(window);
    if (w == nullptr)
        return FALSE;
    if (rect != nullptr)
        *rect = ToRect(w->update);
    return w->update.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window) {
    Window *w = Find(window);
    if (w == nullptr)
        return FALSE;
    // Sent directly instead of waiting in the queue; the pending area is cleared by BeginPaint,
    // not here.
    if (!w->update.isEmpty() && IsVisibleOnScreen(*w))
        SendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT *paint) {
    Window *w = Find(window);
    if (w == nullptr || paint == nullptr)
        return nullptr;
    *paint = PAINTSTRUCT{};
    QRect area = w->update;
    bool erase = w->erase;
    // Cleared before WM_ERASEBKGND is sent, so that anything invalidated from then on stays
    // pending for the next paint.
    w->update = QRect();
    w->erase = false;
    HDC dc = MakeDC(*w, area);
    if (dc == nullptr)
        return nullptr;
    paint->hdc = dc;
    paint->rcPaint = ToRect(area);
    paint->fErase = FALSE;
    if (erase && !area.isEmpty())
        paint->fErase = SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint) {
    if (paint == nullptr)
        return FALSE;
    FreeDC(window, paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window) {
    Window *w = Find(window);
    if (w == nullptr)
        return nullptr;
    return MakeDC(*w, w->clientRect());
}

int ReleaseDC(HWND window, HDC dc) {
    return FreeDC(window, dc) ? 1 : 0;
}
