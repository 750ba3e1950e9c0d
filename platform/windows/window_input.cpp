// Qt events of a window's widget become the window's messages: paint from the
// retained image, size, focus, keys and mouse, with the original packing of the
// parameters. Focus and capture are kept here.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/windows/window_image.h"
#include "platform/windows/window_private.h"

namespace platform::windows_internal {

// Translates the Qt events of a window's widget into SendMessage calls and keeps the focus and the
// capture in two shared slots. Each handler starts from the widget's handle, which is null once
// the window is freed, and later events then do nothing. Size and position changes go on to
// ApplyGeometry, keys go through keyMessage and mouse events through mouseMessage, which may
// divert them to the capture window. Focus runs both ways: SetFocus moves the Qt focus itself, and
// a guard keeps the Qt events this causes from calling SetFocus again.
HWND &FocusSlot();
HWND &CaptureSlot();

namespace {

// Above zero while SetFocus is inside Qt's setFocus or clearFocus. A count, not a flag, so that a
// nested call does not lift the guard of the outer one.
int settingFocus = 0;

// Takes the buttons held after the event, as Qt reports them: a left press carries MK_LBUTTON,
// while the matching release no longer does.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

} // namespace

bool SettingFocus() {
    return settingFocus > 0;
}

// Gives 0 for a key without a virtual key; keyMessage then sends no key-down or key-up, only the
// characters the key typed.
int VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    // The keypad modifier tells the two rows of digits apart: a keypad 5 gives VK_NUMPAD0 + 5, the
    // 5 above the letters gives '5'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + (key - Qt::Key_0)
                                                : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it is still the Tab key here, with Shift seen as a
    // separate key.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    // From here to the slash, only the keypad key has a virtual key. The same sign typed on the
    // main keys gives 0 and arrives as WM_CHAR alone.
    case Qt::Key_Asterisk:
        return (modifiers & Qt::KeypadModifier) ? VK_MULTIPLY : 0;
    case Qt::Key_Plus:
        return (modifiers & Qt::KeypadModifier) ? VK_ADD : 0;
    case Qt::Key_Minus:
        return (modifiers & Qt::KeypadModifier) ? VK_SUBTRACT : 0;
    case Qt::Key_Period:
        return (modifiers & Qt::KeypadModifier) ? VK_DECIMAL : 0;
    case Qt::Key_Slash:
        return (modifiers & Qt::KeypadModifier) ? VK_DIVIDE : 0;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    default:
        return 0;
    }
}

// The comparison keeps a window that already has the focus from going through SetFocus again when
// Qt reports the same focus.
void FocusFromWindowSystem(HWND gained) {
    if (gained != FocusSlot())
        SetFocus(gained);
}

void WindowWidget::paintEvent(QPaintEvent *) {
    Window *w = Find(handle);
    if (w == nullptr)
        return;
    QPainter painter(this);
    // The fill covers the whole widget and the image is then drawn inset by the border, so black
    // stays only around the client area.
    if (w->border > 0) {
        painter.fillRect(rect(), Qt::black);
    }
    painter.drawImage(w->border, w->border, w->image);
}

void WindowWidget::resizeEvent(QResizeEvent *) {
    Window *w = Find(handle);
    // ApplyGeometry stores the new rectangle before it resizes the widget, so a resize that the
    // program asked for finds equal sizes and stops here. Without this test it would be applied a
    // second time.
    if (w == nullptr || w->isChild() || size() == w->rect.size())
        return;
    ApplyGeometry(*w, QRect(w->rect.topLeft(), size()), true);
}

void WindowWidget::moveEvent(QMoveEvent *) {
    Window *w = Find(handle);
    // The client area's position: pos() would be the window manager's frame.
    if (w == nullptr || w->isChild() || geometry().topLeft() == w->rect.topLeft())
        return;
    // The size stays as it was, so this leads to WM_MOVE without WM_SIZE.
    ApplyGeometry(*w, QRect(geometry().topLeft(), w->rect.size()), true);
}

void WindowWidget::focusInEvent(QFocusEvent *) {
    if (!SettingFocus() && handle != nullptr)
        FocusFromWindowSystem(handle);
}

void WindowWidget::focusOutEvent(QFocusEvent *event) {
    if (SettingFocus() || handle == nullptr || FocusSlot() != handle)
        return;
    // Focus gone to a widget that is not one of our windows (or the whole
    // application deactivated): the window loses the focus.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Losing activation or opening a popup has returned above and leaves the slot alone. If the
    // focus went to another WindowWidget, nothing is done here: its own focusInEvent moves the
    // slot and sends both messages.
    QWidget *next = QApplication::focusWidget();
    if (next == nullptr || dynamic_cast<WindowWidget *>(next) == nullptr)
        SetFocus(nullptr);
}

// A press sends WM_KEYDOWN when the key has a virtual key, then a WM_CHAR for each character of
// its text; a release sends at most WM_KEYUP.
void WindowWidget::keyMessage(QKeyEvent *event, bool down) {
    if (handle == nullptr)
        return;
    int vk = VirtualKeyFromQt(event->key(), event->modifiers());
    if (vk == 0 && event->text().isEmpty())
        return;
    // Copied because a procedure may destroy the window, which sets the widget's handle to null.
    HWND target = handle;
    if (vk != 0) {
        NoteKey(vk, down, event->isAutoRepeat());
        // Repeat count 1, scan code, previous state (bit 30), transition (bit 31).
        uint32_t flags = 1u | (event->nativeScanCode() & 0xFFu) << 16;
        // With scan code 0x1E, a first press gives 0x001E0001, an auto-repeat 0x401E0001 and a
        // release 0xC01E0001.
        if (!down)
            flags |= 0xC0000000u;
        else if (event->isAutoRepeat())
            flags |= 0x40000000u;
        SendMessage(target, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                    static_cast<LPARAM>(flags));
    }
    if (!down || Find(target) == nullptr)
        return;
    // Characters follow their key-down, one message per character (UTF-32).
    for (char32_t c : event->text().toUcs4()) {
        // The handler of an earlier character may have destroyed the window.
        if (Find(target) == nullptr)
            break;
        SendMessage(target, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
}

void WindowWidget::keyPressEvent(QKeyEvent *event) {
    keyMessage(event, true);
}
void WindowWidget::keyReleaseEvent(QKeyEvent *event) {
    keyMessage(event, false);
}

void WindowWidget::mouseMessage(QMouseEvent *event, UINT message) {
    if (handle == nullptr)
        return;
    HWND target = handle;
    // A capture handle that no longer names a window is passed over, and the widget's own window
    // gets the message.
    if (CaptureSlot() != nullptr && Find(CaptureSlot()) != nullptr)
        target = CaptureSlot();
    Window *t = Find(target);
    if (t == nullptr || !t->widget)
        return;
    // Goes by way of the screen because the target may be another window. A point (10, 5) in a
    // widget at screen (100, 100) is (110, 105); for a capture window at (200, 100) with a border
    // of 1 it becomes (-91, 4). Coordinates can thus be negative.
    QPoint global = mapToGlobal(event->position().toPoint());
    QPoint client = t->widget->mapFromGlobal(global) - QPoint(t->border, t->border);
    SendMessage(target, message, MouseKeys(event->buttons(), event->modifiers()),
                MAKELPARAM(client.x(), client.y()));
}

void WindowWidget::mousePressEvent(QMouseEvent *event) {
    switch (event->button()) {
    case Qt::LeftButton:
        mouseMessage(event, WM_LBUTTONDOWN);
        break;
    case Qt::RightButton:
        mouseMessage(event, WM_RBUTTONDOWN);
        break;
    case Qt::MiddleButton:
        mouseMessage(event, WM_MBUTTONDOWN);
        break;
    default:
        break;
    }
}

void WindowWidget::mouseReleaseEvent(QMouseEvent *event) {
    switch (event->button()) {
    case Qt::LeftButton:
        mouseMessage(event, WM_LBUTTONUP);
        break;
    case Qt::RightButton:
        mouseMessage(event, WM_RBUTTONUP);
        break;
    case Qt::MiddleButton:
        mouseMessage(event, WM_MBUTTONUP);
        break;
    default:
        break;
    }
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    Window *w = Find(handle);
    if (w == nullptr)
        return;
    // Only classes that ask for double clicks get them; others see a second press.
    bool dbl = (w->cls->wc.style & CS_DBLCLKS) != 0;
    switch (event->button()) {
    case Qt::LeftButton:
        mouseMessage(event, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
        break;
    case Qt::RightButton:
        mouseMessage(event, dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
        break;
    default:
        break;
    }
}

void WindowWidget::mouseMoveEvent(QMouseEvent *event) {
    mouseMessage(event, WM_MOUSEMOVE);
}

void WindowWidget::closeEvent(QCloseEvent *event) {
    // The window procedure decides; DefWindowProc destroys the window.
    event->ignore();
    // Ignoring the event keeps Qt from hiding the widget, so a procedure that handles WM_CLOSE
    // without destroying the window keeps it open.
    if (handle != nullptr)
        SendMessage(handle, WM_CLOSE, 0, 0);
}

void WindowWidget::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Qt also reports activation changes to child widgets; only the top-level one passes the
    // message on.
    if (event->type() != QEvent::ActivationChange || handle == nullptr || !isWindow())
        return;
    SendMessage(handle, WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
}

} // namespace platform::windows_internal

using namespace platform::windows_internal;

// Returns the previous holder, which may be null. An unknown or disabled window also gives null,
// but leaves the focus where it was.
HWND SetFocus(HWND window) {
    HWND old = FocusSlot();
    if (window != nullptr) {
        Window *w = Find(window);
        if (w == nullptr || (w->style & WS_DISABLED) != 0)
            return nullptr;
    }
    if (window == old)
        return old;
    // Set before WM_KILLFOCUS is sent, so that GetFocus already names the new window inside that
    // handler.
    FocusSlot() = window;
    if (old != nullptr && Find(old) != nullptr)
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed this window; then
    // WM_SETFOCUS must not follow.
    if (window != nullptr && FocusSlot() == window && Find(window) != nullptr) {
        Window *w = Find(window);
        settingFocus++;
        if (w->widget)
            w->widget->setFocus(Qt::OtherFocusReason);
        // Lowered before WM_SETFOCUS is sent, so that focus changes made by that handler are seen
        // as usual.
        settingFocus--;
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    } else if (window == nullptr) {
        settingFocus++;
        if (Window *o = Find(old); o != nullptr && o->widget && o->widget->hasFocus())
            o->widget->clearFocus();
        settingFocus--;
    }
    return old;
}

HWND GetFocus() {
    return FocusSlot();
}

// A null or unknown window leaves the current capture in place; only ReleaseCapture gives it up on
// request.
HWND SetCapture(HWND window) {
    HWND old = CaptureSlot();
    if (Find(window) != nullptr)
        CaptureSlot() = window;
    return old;
}

BOOL ReleaseCapture() {
    CaptureSlot() = nullptr;
    return TRUE;
}

HWND GetCapture() {
    return CaptureSlot();
}

// Null too when the active Qt window is not one of the platform's own widgets.
HWND GetActiveWindow() {
    QWidget *active = QApplication::activeWindow();
    return active != nullptr ? platform::WindowFromWidget(active) : nullptr;
}
