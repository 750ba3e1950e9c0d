// Sent and posted messages and the default window procedure.
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstring>

#include "platform/windows/window_private.h"

namespace platform::windows_internal {

namespace {

// Delivers messages in two ways: SendMessage calls the window's procedure at once, while
// PostMessage and QueuePaint put Qt events in the queue of a single dispatcher object, which sends
// them on when the event loop reaches them. A paint is only a request: WM_PAINT is sent at
// delivery if the window still has something to paint. One counter follows the events that wait,
// raised at posting and lowered at delivery. DefWindowProc answers what a window's procedure
// leaves to it.
const QEvent::Type PostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type PaintRequestType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage : QEvent {
    PostedMessage(HWND w, UINT m, WPARAM wp, LPARAM lp)
        : QEvent(PostedMessageType), window(w), message(m), wparam(wp), lparam(lp) {}
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

struct PaintRequest : QEvent {
    explicit PaintRequest(HWND w) : QEvent(PaintRequestType), window(w) {}
    HWND window;
};

int pendingEvents = 0;

class MessageDispatcher : public QObject {
public:
    bool event(QEvent *e) override {
        if (e->type() == PostedMessageType) {
            // Lowered before the message is sent, so that PendingEvents counts only what still
            // waits while the handler runs.
            pendingEvents--;
            auto *m = static_cast<PostedMessage *>(e);
            // The window may have been destroyed while the message waited; it is then dropped.
            if (m->window == nullptr || Find(m->window) != nullptr)
                SendMessage(m->window, m->message, m->wparam, m->lparam);
            return true;
        }
        if (e->type() == PaintRequestType) {
            pendingEvents--;
            HWND handle = static_cast<PaintRequest *>(e)->window;
            Window *w = Find(handle);
            if (w != nullptr) {
                // Cleared before WM_PAINT, so that a handler which invalidates the window again
                // can queue a new request.
                w->paintQueued = false;
                // Checked again because the window may have been painted or hidden since the
                // request.
                if (!w->update.isEmpty() && IsVisibleOnScreen(*w))
                    SendMessage(handle, WM_PAINT, 0, 0);
            }
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

QObject *Dispatcher() {
    static MessageDispatcher *dispatcher = nullptr;
    if (dispatcher == nullptr) {
        platform::EnsureApplication();
        dispatcher = new MessageDispatcher;
        // Posted events run in the thread their receiver belongs to, so this makes procedures run
        // in the application's thread even when another thread posted first.
        dispatcher->moveToThread(QCoreApplication::instance()->thread());
    }
    return dispatcher;
}

int PendingEvents() {
    return pendingEvents;
}

// At most one request waits per window, marked by paintQueued; areas invalidated later are covered
// by the same one.
void QueuePaint(Window &w, bool descendants) {
    if (!w.update.isEmpty() && !w.paintQueued && IsVisibleOnScreen(w)) {
        w.paintQueued = true;
        pendingEvents++;
        // Paints wait behind posted messages, as on the original platform.
        QCoreApplication::postEvent(Dispatcher(), new PaintRequest(w.handle), Qt::LowEventPriority);
    }
    // Goes on even if this window has nothing to paint, as a child may. Owned top-level windows in
    // the list are left out.
    if (descendants)
        for (HWND child : w.children)
            if (Window *c = Find(child); c != nullptr && c->isChild())
                QueuePaint(*c, true);
}

void EraseBackground(HWND window, HDC dc, const QRect &area);

} // namespace platform::windows_internal

using namespace platform::windows_internal;

// Runs the procedure before returning, and it may destroy the window. Gives 0 when the window is
// unknown, the same as many handlers' normal answer.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window *w = Find(window);
    if (w == nullptr || w->proc == nullptr)
        return 0;
    return w->proc(window, message, wparam, lparam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window != nullptr && Find(window) == nullptr)
        return FALSE;
    QObject *dispatcher = Dispatcher();
    pendingEvents++;
    QCoreApplication::postEvent(dispatcher, new PostedMessage(window, message, wparam, lparam));
    return TRUE;
}

// Calls the given procedure without looking the window up, so a replacement procedure can pass
// messages on to the one it replaced.
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return proc != nullptr ? proc(window, message, wparam, lparam) : 0;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window *w = Find(window);
    if (w == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        // CreateWindowEx takes 0 as a refusal, so this must not be zero.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ERASEBKGND: {
        // Without a class background nothing is erased, and 0 tells the sender so.
        if (w->cls->wc.hbrBackground == nullptr)
            return 0;
        EraseBackground(window, reinterpret_cast<HDC>(wparam), w->clientRect());
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        const char *text = reinterpret_cast<const char *>(lparam);
        w->text = text != nullptr ? text : "";
        // Only a top-level window has a title bar; a child just keeps the text.
        if (w->widget && !w->isChild())
            w->widget->setWindowTitle(QString::fromStdString(w->text));
        return TRUE;
    }
    case WM_GETTEXT: {
        char *buffer = reinterpret_cast<char *>(lparam);
        if (buffer == nullptr || wparam == 0)
            return 0;
        // Leaves room for the terminator: "Hello" with a size of 4 copies "Hel" and returns 3. A
        // size of 0 has returned above, so the subtraction cannot wrap.
        size_t n = std::min(w->text.size(), static_cast<size_t>(wparam) - 1);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wparam);
        if (lparam != 0)
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    default:
        return 0;
    }
}
