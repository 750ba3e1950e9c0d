// The window list: creation and destruction with the original message order,
// per-window data, geometry and visibility.
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cstring>
#include <unordered_map>

#include "platform/windows/window_image.h"
#include "platform/windows/window_private.h"

namespace platform::windows_internal {

// Keeps the windows of the process in one map from handle to Window, each paired with a Qt widget
// and a retained image. Functions turn a handle into its Window through Find, which gives null for
// a handle that is unknown or already freed. Sending a message runs the program's own procedure,
// which may destroy the window, so a Window pointer must be looked up again after a send.
// CreateWindowEx registers the window before its first message; DestroyWindow sends WM_DESTROY
// from the top down, then frees from the bottom up. The map and the focus and capture slots are
// shared and carry no lock, so calls belong on the GUI thread with the widgets.
std::shared_ptr<WindowClass> FindClass(const char *name);

namespace {

// Handles are small numbers that are never reused, so that a stale handle never
// names a newer window.
uintptr_t nextHandle = 0x100;
// The map owns the windows through unique_ptr, so a Window keeps its address while others are
// added or removed; only erasing its own entry ends it.
std::unordered_map<HWND, std::unique_ptr<Window>> &Windows() {
    static std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    return windows;
}

// Either slot may name a child window. DestroyWindow and FreeWindow clear them, so that they do
// not keep the handle of a freed window.
HWND focusWindow = nullptr;
HWND captureWindow = nullptr;

// A class may give a system colour plus one in place of a brush: 16 means index 15, COLOR_BTNFACE.
// A null brush or a value above that range gives white. COLORREF holds red in its low byte, hence
// the order of the shifts.
QColor ImageFill(const Window &w) {
    auto brush = reinterpret_cast<uintptr_t>(w.cls->wc.hbrBackground);
    if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1) {
        COLORREF c = GetSysColor(static_cast<int>(brush - 1));
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    return Qt::white;
}

// A child's rect counts from its parent's client area, but Qt places it from the corner of the
// parent's widget, border included. A child at (10, 5) in a parent with a border of 1 goes to (11,
// 6).
QPoint WidgetPos(const Window &w) {
    if (!w.isChild())
        return w.rect.topLeft();
    const Window *p = Find(w.parent);
    int offset = p != nullptr ? p->border : 0;
    return w.rect.topLeft() + QPoint(offset, offset);
}

// The parent hears WM_DESTROY before its children, while they all still exist. Nothing is freed
// here; FreeWindow does that in a second pass.
void SendDestroy(HWND handle) {
    Window *w = Find(handle);
    if (w == nullptr)
        return;
    SendMessage(handle, WM_DESTROY, 0, 0);
    w = Find(handle);
    if (w == nullptr)
        return;
    // A copy, because a child's handler may destroy windows and so change the list during the
    // loop. A handle that died meanwhile is passed over by the lookup at the top.
    auto children = w->children;
    for (HWND child : children)
        SendDestroy(child);
}

// Children are freed first, so WM_NCDESTROY reaches a window when the children it had are gone.
// After that message come the timers, device contexts, focus, capture and the parent's list, all
// while the Window still exists; its map entry goes last.
void FreeWindow(HWND handle) {
    Window *w = Find(handle);
    if (w == nullptr)
        return;
    // Each child freed below removes itself from the real list, so the loop needs its own copy.
    auto children = w->children;
    for (HWND child : children)
        FreeWindow(child);
    SendMessage(handle, WM_NCDESTROY, 0, 0);
    w = Find(handle);
    if (w == nullptr)
        return;
    ForgetTimers(handle);
    ForgetDeviceContexts(handle);
    if (focusWindow == handle)
        focusWindow = nullptr;
    if (captureWindow == handle)
        captureWindow = nullptr;
    if (Window *p = Find(w->parent))
        std::erase(p->children, handle);
    // Balances the increment in CreateWindowEx; w->cls must be used before the entry is erased.
    w->cls->liveWindows--;
    if (w->widget) {
        // The widget outlives the Window until Qt's event loop deletes it, since this may run
        // inside one of its own event handlers. Clearing the handle first makes WindowFromWidget
        // return null for it in the meantime.
        w->widget->handle = nullptr;
        w->widget->hide();
        w->widget->deleteLater();
    }
    Windows().erase(handle);
}

} // namespace

Window *Find(HWND handle) {
    auto it = Windows().find(handle);
    return it == Windows().end() ? nullptr : it->second.get();
}

HWND &FocusSlot() {
    return focusWindow;
}
HWND &CaptureSlot() {
    return captureWindow;
}

// Climbs through child links up to and including the top-level window; one hidden ancestor is
// enough to hide the window. The owner of a top-level window is not asked.
bool IsVisibleOnScreen(const Window &w) {
    for (const Window *p = &w; p != nullptr; p = p->isChild() ? Find(p->parent) : nullptr)
        if ((p->style & WS_VISIBLE) == 0)
            return false;
    return true;
}

// Stores the new rect, resizes the retained image and then tells the procedure. The caller's
// reference may be dead on return, because WM_MOVE and WM_SIZE can destroy the window.
void ApplyGeometry(Window &w, const QRect &rect, bool fromWindowSystem) {
    HWND handle = w.handle;
    bool moved = rect.topLeft() != w.rect.topLeft();
    QSize oldClient = w.clientRect().size();
    w.rect = rect;
    QSize client = w.clientRect().size();
    // When the window system reported the change, the widget already has this geometry and must
    // not be given it again.
    if (!fromWindowSystem && w.widget) {
        w.widget->setGeometry(QRect(WidgetPos(w), rect.size()));
    }
    // The old pixels stay at the top left and newly gained area gets the background colour. The
    // pending update region is cut to the new client area, so no painting is left outside the
    // image.
    if (client != oldClient) {
        QImage image(client, QImage::Format_RGB32);
        image.fill(ImageFill(w));
        if (!w.image.isNull()) {
            QPainter painter(&image);
            painter.drawImage(0, 0, w.image);
        }
        w.image = image;
        w.update &= w.clientRect();
    }
    if (moved)
        SendMessage(handle, WM_MOVE, 0, MAKELPARAM(rect.x(), rect.y()));
    // From here on only the handle may be used, not w. A pure move ends here without WM_SIZE.
    Window *again = Find(handle);
    if (again == nullptr || client == oldClient)
        return;
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
    again = Find(handle);
    if (again == nullptr)
        return;
    UINT cs = again->cls->wc.style;
    // Shrinking in either direction, or a class that asks for redraw on resize, repaints the whole
    // client area; otherwise only the gained part is invalidated.
    bool whole = (cs & (CS_HREDRAW | CS_VREDRAW)) != 0 || client.width() < oldClient.width() ||
                 client.height() < oldClient.height();
    if (whole) {
        InvalidateRect(handle, nullptr, TRUE);
    } else {
        // Growing from 100x50 to 120x50 exposes the strip (100, 0, 120, 50). Growing in both
        // directions exposes an L shape, whose bounding box is the whole client area. QRect's
        // right and bottom are inclusive, hence the + 1 for RECT.
        QRegion exposed = QRegion(again->clientRect()) - QRegion(QRect(QPoint(0, 0), oldClient));
        QRect r = exposed.boundingRect();
        RECT rc{int16_t(r.left()), int16_t(r.top()), int16_t(r.right() + 1),
                int16_t(r.bottom() + 1)};
        InvalidateRect(handle, &rc, TRUE);
    }
}

WindowWidget::WindowWidget(HWND h, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), handle(h) {
    // Tells Qt that painting covers the whole widget, so it does not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus); // focus moves by SetFocus, as on the original platform
}

} // namespace platform::windows_internal

using namespace platform::windows_internal;

// Returns null for an unknown class, a missing or stale parent, a refusal by the procedure, or a
// window destroyed by one of its own creation messages. For a window without WS_CHILD, parent is
// its owner and may be null.
HWND CreateWindowEx(DWORD exStyle, const char *className, const char *windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                    HINSTANCE instance, void *param) {
    auto cls = FindClass(className);
    if (!cls)
        return nullptr;
    Window *parentWindow = Find(parent);
    if ((style & WS_CHILD) != 0 && parentWindow == nullptr)
        return nullptr;
    if (parent != nullptr && parentWindow == nullptr)
        return nullptr;
    // A QWidget cannot be made before the QApplication exists.
    platform::EnsureApplication();

    // CW_USEDEFAULT in x discards y too, and in width discards height; the window then starts at
    // 0, 0 or with no size.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    width = std::max(0, width);
    height = std::max(0, height);

    auto owned = std::make_unique<Window>();
    Window &w = *owned;
    w.handle = reinterpret_cast<HWND>(nextHandle++);
    w.cls = cls;
    // Each window has its own copy of the procedure, so replacing it through GWL_WNDPROC leaves
    // other windows of the class alone.
    w.proc = cls->wc.lpfnWndProc;
    w.style = style & ~WS_VISIBLE; // made visible by ShowWindow after creation
    w.exStyle = exStyle;
    w.parent = parent;
    w.instance = instance;
    w.text = windowName != nullptr ? windowName : "";
    w.extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    // The same argument is a control id for a child and a menu for a top-level window.
    if ((style & WS_CHILD) != 0)
        w.id = static_cast<int>(reinterpret_cast<uintptr_t>(menuOrId));
    // Only a child gets a border of its own here; for a top-level window the width stays 0 in all
    // coordinate sums.
    w.border = (style & WS_CHILD) != 0 && (style & WS_BORDER) != 0 ? 1 : 0;
    w.rect = QRect(x, y, width, height);
    HWND handle = w.handle;

    QWidget *parentWidget = parentWindow != nullptr ? parentWindow->widget.data() : nullptr;
    Qt::WindowFlags flags = Qt::Widget;
    if ((style & WS_CHILD) == 0) {
        flags = Qt::Window;
        // WS_CAPTION is made of two bits, so it must be compared as a whole: a popup with only
        // WS_BORDER has no caption and stays frameless.
        if ((style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
    }
    w.widget = new WindowWidget(handle, parentWidget, flags);
    w.widget->setWindowTitle(QString::fromStdString(w.text));
    w.widget->setGeometry(QRect(WidgetPos(w), w.rect.size()));
    w.image = QImage(w.clientRect().size(), QImage::Format_RGB32);
    w.image.fill(ImageFill(w));
    if ((style & WS_DISABLED) != 0)
        w.widget->setEnabled(false);

    cls->liveWindows++;
    // Registered before any message, so the procedure can already use the handle. The reference w
    // stays valid, as only ownership moves. The parent's list takes owned top-level windows as
    // well as children.
    Windows()[handle] = std::move(owned);
    if (parentWindow != nullptr)
        parentWindow->children.push_back(handle);

    // Carries the style as the caller gave it, WS_VISIBLE included, but the adjusted position and
    // size. It lives on this stack frame, so a handler must copy what it wants to keep.
    CREATESTRUCT cs{param, instance, menuOrId, parent,     height,    width,
                    y,     x,        style,    windowName, className, exStyle};
    // After a refused WM_CREATE the window goes through both destruction passes, unless a handler
    // has already destroyed it.
    auto fail = [&] {
        if (Find(handle) != nullptr) {
            SendDestroy(handle);
            FreeWindow(handle);
        }
        return nullptr;
    };
    if (SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
        // Only WM_NCDESTROY follows a refused WM_NCCREATE.
        FreeWindow(handle);
        return nullptr;
    }
    if (Find(handle) == nullptr ||
        SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    Window *created = Find(handle);
    if (created == nullptr)
        return nullptr;
    // Read afresh, since WM_CREATE may have resized the window.
    QSize client = created->clientRect().size();
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
    if (Find(handle) == nullptr)
        return nullptr;
    SendMessage(handle, WM_MOVE, 0, MAKELPARAM(x, y));
    if (Find(handle) == nullptr)
        return nullptr;
    // The stored style still lacks WS_VISIBLE, so ShowWindow sees a change and sends
    // WM_SHOWWINDOW.
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(handle, SW_SHOW);
    return Find(handle) != nullptr ? handle : nullptr;
}

HWND CreateWindow(const char *className, const char *windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                  void *param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                          instance, param);
}

BOOL DestroyWindow(HWND window) {
    Window *w = Find(window);
    if (w == nullptr || w->destroying)
        return FALSE;
    // Makes a second call from a handler return FALSE instead of starting over.
    w->destroying = true;
    // The focus and the capture do not outlive their window.
    for (HWND f = FocusSlot(); f != nullptr;) {
        // Climbs from the focused window through its parents; meeting this window means the focus
        // is on it or inside it. The slot is emptied directly, not through SetFocus.
        if (f == window) {
            FocusSlot() = nullptr;
            break;
        }
        Window *fw = Find(f);
        f = fw != nullptr && fw->isChild() ? fw->parent : nullptr;
    }
    if (IsChild(window, CaptureSlot()) || CaptureSlot() == window)
        CaptureSlot() = nullptr;
    // Owned top-level windows go first, as on the original platform.
    std::vector<HWND> ownedWindows;
    // Gathered first, because each DestroyWindow below removes an entry from w->children.
    for (HWND child : w->children)
        if (Window *c = Find(child); c != nullptr && !c->isChild())
            ownedWindows.push_back(child);
    for (HWND o : ownedWindows)
        DestroyWindow(o);
    // A handler of an owned window may have brought this one down too, for instance by destroying
    // its parent.
    if (Find(window) == nullptr)
        return TRUE;
    if (Window *again = Find(window); again != nullptr && again->widget)
        again->widget->hide();
    SendDestroy(window);
    FreeWindow(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return Find(window) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    Window *w = Find(window);
    return w != nullptr ? w->parent : nullptr;
}

// True at any depth, but not for the window itself. The climb stops at a top-level window, so an
// owned window does not count as a child of its owner.
BOOL IsChild(HWND parent, HWND window) {
    for (Window *w = Find(window); w != nullptr && w->isChild(); w = Find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

// Looks at direct children only, in order of creation; with duplicate ids the oldest wins.
HWND GetDlgItem(HWND parent, int id) {
    Window *p = Find(parent);
    if (p == nullptr)
        return nullptr;
    for (HWND child : p->children)
        if (Window *c = Find(child); c != nullptr && c->isChild() && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    Window *w = Find(window);
    return w != nullptr && w->isChild() ? w->id : 0;
}

// An index that matches no GWL_ case is a byte offset into the class's extra bytes. The result 0
// may be a stored value or a failure.
LONG_PTR GetWindowLongPtr(HWND window, int index) {
    Window *w = Find(window);
    if (w == nullptr)
        return 0;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent);
    case GWL_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
        return w->userData;
    default:
        // The whole value must fit: with 12 extra bytes and an 8-byte LONG_PTR, offset 4 is
        // accepted and 5 refused. The index is checked for a negative value before the cast to
        // size_t. memcpy allows offsets that are not aligned.
        if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
            return 0;
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    Window *w = Find(window);
    if (w == nullptr)
        return 0;
    // Fetched before the write, as the previous value is what the caller gets back.
    LONG_PTR old = GetWindowLongPtr(window, index);
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is ignored, since messages need one to go to; the current one is still
        // returned.
        if (value != 0)
            w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_ID:
        w->id = static_cast<int>(value);
        return old;
    case GWL_STYLE:
        // Visibility changes go through ShowWindow, the child bit never changes.
        w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_CHILD)) |
                   (w->style & (WS_VISIBLE | WS_CHILD));
        return old;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWL_USERDATA:
        w->userData = value;
        return old;
    // Neither can be changed after creation.
    case GWL_HINSTANCE:
    case GWL_HWNDPARENT:
        return 0;
    default:
        if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
            return 0;
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
}

LONG GetWindowLong(HWND window, int index) {
    Window *w = Find(window);
    if (w == nullptr)
        return 0;
    // Extra bytes are read four at a time here, so an offset of 8 fits in 12 extra bytes, where
    // GetWindowLongPtr would need 16.
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    // Narrowed to a signed 32-bit value: a style with its top bit set, such as WS_POPUP, comes
    // back negative.
    return static_cast<LONG>(GetWindowLongPtr(window, index));
}

LONG SetWindowLong(HWND window, int index, LONG value) {
    Window *w = Find(window);
    if (w == nullptr)
        return 0;
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size())
            return 0;
        LONG old = GetWindowLong(window, index);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    if (index == GWL_WNDPROC)
        return 0; // a procedure does not fit in 32 bits here: use SetWindowLongPtr
    return static_cast<LONG>(SetWindowLongPtr(window, index, value));
}

// Goes through the window's procedure, so a control can handle its text in its own way. Null is
// sent as an empty string.
BOOL SetWindowText(HWND window, const char *text) {
    return SendMessage(window, WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0;
}

// A negative size is sent as 0, since WPARAM is unsigned and would turn it into a huge one.
int GetWindowText(HWND window, char *buffer, int size) {
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(std::max(0, size)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

namespace {
// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. For left 10 and width 5 that is 15 against 14, so the sum is used. Coordinates are cut
// to 16 bits.
RECT ToRect(const QRect &r) {
    return RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.left() + r.width()),
                int16_t(r.top() + r.height())};
}
// Adds up positions and borders to the top-level window, whose rect is already in screen
// coordinates. A child at (10, 20) with a border of 1, in a top-level window at (100, 50), has its
// client origin at (111, 71).
QPoint ClientOriginOnScreen(const Window &w) {
    QPoint origin = w.rect.topLeft() + QPoint(w.border, w.border);
    if (w.isChild())
        if (const Window *p = Find(w.parent))
            return origin + ClientOriginOnScreen(*p);
    return origin;
}
} // namespace

BOOL GetClientRect(HWND window, RECT *rect) {
    Window *w = Find(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    *rect = ToRect(w->clientRect());
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT *rect) {
    Window *w = Find(window);
    if (w == nullptr || rect == nullptr)
        return FALSE;
    // Taking off the window's own border leads from the client origin back to the outer corner.
    QPoint topLeft = ClientOriginOnScreen(*w) - QPoint(w->border, w->border);
    *rect = ToRect(QRect(topLeft, w->rect.size()));
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT *point) {
    Window *w = Find(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    QPoint o = ClientOriginOnScreen(*w);
    point->x = int16_t(point->x + o.x());
    point->y = int16_t(point->y + o.y());
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT *point) {
    Window *w = Find(window);
    if (w == nullptr || point == nullptr)
        return FALSE;
    QPoint o = ClientOriginOnScreen(*w);
    point->x = int16_t(point->x - o.x());
    point->y = int16_t(point->y - o.y());
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    Window *w = Find(window);
    if (w == nullptr)
        return FALSE;
    // Negative sizes become 0. The messages sent inside may destroy the window, hence the new
    // lookup before painting; the result is TRUE even then.
    ApplyGeometry(*w, QRect(x, y, std::max(0, width), std::max(0, height)), false);
    if (repaint)
        if (Window *again = Find(window))
            QueuePaint(*again, true);
    return TRUE;
}

// Returns whether the window was visible before, not whether the call succeeded. Any command but
// SW_HIDE shows it, and asking for the present state does nothing and sends nothing.
BOOL ShowWindow(HWND window, int command) {
    Window *w = Find(window);
    if (w == nullptr)
        return FALSE;
    bool was = (w->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    if (show == was)
        return was;
    // Sent before the style bit changes, so a handler still finds the old visibility.
    SendMessage(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    w = Find(window);
    if (w == nullptr)
        return was;
    if (show) {
        w->style |= WS_VISIBLE;
        if (w->widget)
            w->widget->show();
        InvalidateRect(window, nullptr, TRUE);
        if ((w = Find(window)) != nullptr)
            QueuePaint(*w, true);
    } else {
        w->style &= ~WS_VISIBLE;
        if (w->widget)
            w->widget->hide();
    }
    return was;
}

// Needs the window and its parents to be shown, whereas ShowWindow compares only the window's own
// bit.
BOOL IsWindowVisible(HWND window) {
    Window *w = Find(window);
    return w != nullptr && IsVisibleOnScreen(*w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Window *w = Find(window);
    if (w == nullptr)
        return FALSE;
    // The return value is the earlier state: TRUE when the window was disabled. Using !enable
    // below lets any nonzero value count as TRUE.
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (w->widget)
        w->widget->setEnabled(enable != 0);
    // A disabled window may not keep the focus, nor may one inside it; the focus leaves before
    // WM_ENABLE is sent.
    if (!enable && (FocusSlot() == window || IsChild(window, FocusSlot())))
        SetFocus(nullptr);
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    Window *w = Find(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

namespace platform {

// The image belongs to the window, so the pointer is good only until the window is freed. A resize
// replaces the content behind the same pointer.
QImage *WindowBackingImage(HWND window) {
    Window *w = Find(window);
    return w != nullptr ? &w->image : nullptr;
}

QWidget *WindowWidget(HWND window) {
    Window *w = Find(window);
    return w != nullptr ? w->widget.data() : nullptr;
}

// Null for a widget of another kind, and for one whose window FreeWindow has already released.
HWND WindowFromWidget(const QWidget *widget) {
    auto *ww = dynamic_cast<const windows_internal::WindowWidget *>(widget);
    return ww != nullptr ? ww->handle : nullptr;
}

bool RenderWindowToPng(HWND window, const char *path) {
    Window *w = Find(window);
    if (w == nullptr || !w->widget || path == nullptr)
        return false;
    // Renders the widget with its child widgets, so the picture is more than this window's backing
    // image. A failed write gives false.
    return w->widget->grab().toImage().save(QString::fromUtf8(path), "PNG");
}

// Counts children too, and a window being destroyed until its entry is erased.
int LiveWindowCount() {
    return static_cast<int>(Windows().size());
}

} // namespace platform

namespace platform::windows_internal {

void SystemColorsChanged() {
    // A window may be destroyed by what another one does: the handles first.
    std::vector<HWND> handles;
    for (const auto &[handle, w] : Windows())
        handles.push_back(handle);
    for (HWND handle : handles) {
        Window *w = Find(handle);
        if (w == nullptr || w->destroying)
            continue;
        // Children are not sent the message, only repainted; a top-level window that must inform
        // its controls has to pass it on.
        if (!w->isChild())
            SendMessage(handle, WM_SYSCOLORCHANGE, 0, 0);
        InvalidateRect(handle, nullptr, TRUE);
    }
}

} // namespace platform::windows_internal
