// The window list of the process and what each window keeps, inside the window
// layer only.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/windows.h"

namespace platform::windows_internal {

struct WindowClass {
    WNDCLASS wc{};
    std::string name; // as registered
    std::string key;  // case-folded, for lookup
    int liveWindows = 0;
};

class WindowWidget;

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // parent of a child, owner of a top-level window
    std::vector<HWND> children;
    int id = 0;
    HINSTANCE instance = nullptr;
    std::string text;
    HFONT font = nullptr;
    QPointer<WindowWidget> widget;
    QImage image;   // the client area, retained
    QRect rect;     // whole window: in the parent's client area, or on the screen
    int border = 0; // thin border drawn by the window layer around the client area
    QRect update;   // client coordinates; empty when valid
    bool erase = false;
    bool paintQueued = false;
    bool destroying = false;
    std::vector<unsigned char> extra;
    LONG_PTR userData = 0;

    bool isChild() const { return (style & WS_CHILD) != 0; }
    QRect clientRect() const {
        return QRect(0, 0, std::max(0, rect.width() - 2 * border),
                     std::max(0, rect.height() - 2 * border));
    }
};

Window *Find(HWND handle);

// The object on which posted messages and paint requests wait in Qt's queue.
QObject *Dispatcher();

// Geometry change from the window system (a top-level window resized by the user).
void ApplyGeometry(Window &w, const QRect &rect, bool fromWindowSystem);

// Queues a WM_PAINT for the window (and, with descendants, its visible children)
// where an update is pending and the window can be seen.
void QueuePaint(Window &w, bool descendants);
bool IsVisibleOnScreen(const Window &w);

// Focus changes started by Qt (a click, window activation).
void FocusFromWindowSystem(HWND gained);
bool SettingFocus();

// Forgets timers, device contexts, focus and capture of a window being freed.
void ForgetTimers(HWND window);
void ForgetDeviceContexts(HWND window);

// The desktop's palette changed: WM_SYSCOLORCHANGE to every top-level window,
// and every window painted anew.
void SystemColorsChanged();

// Key state updates from real key events.
void NoteKey(int virtualKey, bool down, bool autoRepeat);

// Qt key code to virtual-key code; 0 when there is none.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

class WindowWidget : public QWidget {
public:
    WindowWidget(HWND handle, QWidget *parent, Qt::WindowFlags flags);
    HWND handle = nullptr; // null once the window is destroyed

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key like any other

private:
    void mouseMessage(QMouseEvent *event, UINT message);
    void keyMessage(QKeyEvent *event, bool down);
};

} // namespace platform::windows_internal
