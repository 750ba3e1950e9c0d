// A form's outer rectangle against the window system's frame: Left, Top,
// Width and Height include the frame, which the window system tells only
// once the window is shown (and changes with the window state); the client
// size is fitted to it then, and a shown window is kept on its screen.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/forms/runtime_p.h"

namespace forms::detail {

bool FormImpl::NormalState(const QWidget *window) {
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

namespace {

// The frame the window manager last put round a normal window: until a
// window has a frame of its own it is taken to get the same, so that a form
// sized before it is shown (a dialog laid out from its client size) has the
// right client area at once.
QMargins g_lastFrame;

} // namespace

QMargins FormImpl::FrameMargins() const {
    // Asked of the window itself: the widget's copy is not told when a
    // window manager changes the frame (borders that come back with the
    // normal state).
    const QWindow *handle = window_->windowHandle();
    const QMargins own = handle ? handle->frameMargins() : QMargins();
    return own.isNull() ? g_lastFrame : own;
}

QMargins FormImpl::FitMargins() const {
    const QMargins now = FrameMargins();
    return restoring_ && now == staleMargins_ && !normalMargins_.isNull() ? normalMargins_ : now;
}

QRect FormImpl::FrameNow() const {
    const QRect outer = window_->geometry().marginsAdded(FitMargins());
    // Not shown yet, the window stands where its frame's corner was moved to.
    return window_->isVisible() ? outer : QRect(window_->pos(), outer.size());
}

QRect FormImpl::OnScreen(const QRect &outer) const {
    // The screen the window is mostly on, else the primary one (a place
    // stored on a larger or another monitor).
    const QScreen *screen = nullptr;
    int64_t most = 0;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(outer);
        const int64_t area = static_cast<int64_t>(common.width()) * common.height();
        if (area > most) {
            most = area;
            screen = s;
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return outer;
    const QRect room = screen->availableGeometry();
    QRect fitted(outer.topLeft(), outer.size().boundedTo(room.size()));
    if (!placeWanted_)
        return fitted; // the window system places it
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

void FormImpl::ApplyWindowGeometry() {
    if (!NormalState(window_))
        return; // fitted when the window is normal again
    if (window_->isVisible())
        normalFrame_ = OnScreen(normalFrame_);
    const QMargins m = FitMargins();
    fittedMargins_ = m;
    const QSize client(std::max(1, normalFrame_.width() - m.left() - m.right()),
                       std::max(1, normalFrame_.height() - m.top() - m.bottom()));
    // The window's own move and resize events say nothing new meanwhile (a
    // program's Resize handler may still set the geometry again).
    const bool nested = applying_;
    applying_ = true;
    if (!window_->isVisible()) {
        // The window system puts the frame's corner where it is moved to.
        window_->resize(client);
        if (placeWanted_)
            window_->move(normalFrame_.topLeft());
    } else {
        const QPoint corner = placeWanted_ ? normalFrame_.topLeft() : FrameNow().topLeft();
        const QRect wanted(corner + QPoint(m.left(), m.top()), client);
        fittedClient_ = wanted;
        if (window_->geometry() != wanted)
            window_->setGeometry(wanted);
    }
    applying_ = nested;
}

void FormImpl::WindowStateChanged(Qt::WindowStates old) {
    const Qt::WindowStates other = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!NormalState(window_)) {
        restoring_ = false;
        return;
    }
    if (!(old & other))
        return;
    // Back from maximised or minimised: the window system moves the window
    // in steps (its own idea of the normal geometry first), with the other
    // state's frame still reading back for a while. None of that is the
    // user's doing: the normal geometry from before stands, and is fitted
    // again once the normal frame is told.
    restoring_ = true;
    staleMargins_ = FrameMargins();
    framePending_ = true;
    fitTries_ = 0;
}

void FormImpl::WindowGeometryChanged() {
    // Only the normal window tells the normal geometry: maximised, minimised
    // or full screen it stands as last recorded (a look again that comes
    // after the user maximised included).
    if (applying_ || !window_->isVisible() || !NormalState(window_))
        return;
    if (restoring_ && FrameMargins() != staleMargins_)
        restoring_ = false; // the normal frame is told
    const QMargins m = FitMargins();
    if (!restoring_) {
        g_lastFrame = m;
        if (!m.isNull())
            normalMargins_ = m;
    }
    if (!framePending_) {
        if (m != fittedMargins_ && window_->geometry() == fittedClient_) {
            // Only the frame changed round the window where it was fitted:
            // the window manager's doing, not a move by the user.
            framePending_ = true;
            fitTries_ = 0;
        } else {
            normalFrame_ = FrameNow(); // moved or sized by the user
            return;
        }
    }
    if (m == fittedMargins_ && FrameNow() == OnScreen(normalFrame_)) {
        // The window system has it so, with a frame (without one, a window
        // manager may yet put one round it).
        if (!m.isNull())
            framePending_ = false;
        return;
    }
    if (++fitTries_ > kFitTries) {
        framePending_ = false; // the window system will have it otherwise
        normalFrame_ = FrameNow();
        return;
    }
    ApplyWindowGeometry(); // the frame is known now, or changed
    // A window manager may change the frame without a move or resize of
    // the window (borders back with the normal state): look again.
    for (int ms : {100, 300, 1000})
        QTimer::singleShot(ms, window_, [this] { WindowGeometryChanged(); });
}

} // namespace forms::detail
