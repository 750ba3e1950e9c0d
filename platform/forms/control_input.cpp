// A control's widget events as the control's events: focus, keys (through the
// form's key preview first), input method text and the mouse.
#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "platform/forms/runtime_p.h"

namespace forms::detail {

Event ControlBase::MakeEvent(const char *name) const {
    Event e;
    e.control = name_;
    e.name = name;
    e.index = index_;
    return e;
}

// Covers the events raised from widget input; a control without a widget has none of them.
bool ControlBase::RaisesEvent(std::string_view event) const {
    static constexpr std::string_view kInputEvents[] = {"Click",     "DblClick",  "GotFocus",
                                                        "LostFocus", "KeyDown",   "KeyPress",
                                                        "KeyUp",     "MouseDown", "MouseUp"};
    return widget_ != nullptr && std::ranges::find(kInputEvents, event) != std::end(kInputEvents);
}

// The event goes by reference: callers read keyCode or keyAscii afterwards to see whether a
// handler changed or cleared it.
void ControlBase::Raise(Event &event) {
    event.control = name_;
    event.index = index_;
    form_->Dispatch(event);
}

// Returning true keeps the event from the widget, false lets the widget handle it as usual. Focus
// changes and menu shortcuts are dealt with even when keysAndMouse is off.
bool ControlBase::Filter(QObject *watched, QEvent *event) {
    const bool keysAndMouse = watched->property("qmxKeysAndMouse").toBool();
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // An open menu takes the toolkit's keyboard focus, not a control's.
        if (watched == widget_ &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            Event e = MakeEvent(event->type() == QEvent::FocusIn ? "GotFocus" : "LostFocus");
            Raise(e);
        }
        return false;
    case QEvent::ShortcutOverride:
        // The menus' shortcuts come before a text box's own keys (Ctrl+C).
        if (auto *key = static_cast<QKeyEvent *>(event); form_->IsMenuShortcut(key)) {
            OpenMenusOfShortcut(form_, QKeySequence(key->modifiers() | key->key()));
            // Qt asks with ShortcutOverride before delivering a key; a widget that accepts it gets
            // the key as plain input. Ignoring the event and stopping it here leaves the key to
            // the menu's shortcut.
            event->ignore();
            return true;
        }
        return false;
    case QEvent::InputMethod:
        if (keysAndMouse)
            return InputMethodCommit(watched, static_cast<QInputMethodEvent *>(event));
        return false;
    default:
        break;
    }
    if (!keysAndMouse)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key the form's preview uses up raises neither KeyDown nor KeyPress in the control.
        if (form_->PreviewKey(key, this))
            return true;
        Event down = MakeEvent("KeyDown");
        down.keyCode = VirtualKey(*key);
        down.shift = ShiftState(key->modifiers());
        // A key without a virtual key code raises no KeyDown, so a 0 found after Raise can only
        // mean that the handler swallowed the key.
        if (down.keyCode != 0) {
            Raise(down);
            if (down.keyCode == 0)
                return true;
        }
        const QString text = key->text();
        // Keys held with Alt raise no KeyPress. replacing_ marks a character sent again from
        // below, which must not be offered to the handler a second time.
        if (!text.isEmpty() && !(key->modifiers() & Qt::AltModifier) && !replacing_) {
            Event press = MakeEvent("KeyPress");
            // Taken as a whole code point, so a character outside the basic plane arrives as one
            // number and not as half a surrogate pair.
            const int original = static_cast<int>(text.toUcs4().value(0));
            press.keyAscii = original;
            Raise(press);
            if (press.keyAscii == 0)
                return true;
            // If a handler turns 97 into 65, the widget gets a new key event with "A" and the
            // original is dropped. A value outside the range, such as -1, is disregarded and the
            // original character goes through.
            if (press.keyAscii != original && press.keyAscii > 0 && press.keyAscii <= 0x10FFFF) {
                // The handler changed the character: the control gets that one.
                const char32_t c = static_cast<char32_t>(press.keyAscii);
                QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers(), QString::fromUcs4(&c, 1));
                replacing_ = true;
                QCoreApplication::sendEvent(watched, &replaced);
                replacing_ = false;
                return true;
            }
        }
        // The form's default and cancel buttons take Enter and Escape that no
        // control used.
        return false;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        Event up = MakeEvent("KeyUp");
        up.keyCode = VirtualKey(*key);
        up.shift = ShiftState(key->modifiers());
        // As with KeyDown, a handler that sets keyCode to 0 keeps the release from the widget.
        if (up.keyCode != 0) {
            Raise(up);
            if (up.keyCode == 0)
                return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const char *name = event->type() == QEvent::MouseButtonPress     ? "MouseDown"
                           : event->type() == QEvent::MouseButtonRelease ? "MouseUp"
                                                                         : "DblClick";
        Event e = MakeEvent(name);
        // Buttons other than left and right are all reported as 4.
        e.button = mouse->button() == Qt::LeftButton    ? 1
                   : mouse->button() == Qt::RightButton ? 2
                                                        : 4;
        e.shift = ShiftState(mouse->modifiers());
        // The event may come from a scroll area's viewport, whose origin can differ from the
        // control's, so the position is mapped through global coordinates.
        const QPoint p = widget_ ? widget_->mapFromGlobal(mouse->globalPosition().toPoint())
                                 : mouse->position().toPoint();
        e.x = ToTwipsX(p.x());
        e.y = ToTwipsY(p.y());
        Raise(e);
        // Labels, pictures and text boxes click on the release of the left
        // button over them; buttons and lists raise their own Click.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
            widget_ && widget_->rect().contains(p) &&
            (widget_->inherits("QLabel") || widget_->inherits("QLineEdit") ||
             widget_->inherits("QPlainTextEdit"))) {
            // Follows the MouseUp raised above. A press dragged off the control and released
            // outside its rectangle gives no Click.
            Event click = MakeEvent("Click");
            Raise(click);
        }
        return false;
    }
    default:
        return false;
    }
}

// The characters an input method commits reach the program as typed ones do,
// one KeyPress each; a handler may swallow or change them.
bool ControlBase::InputMethodCommit(QObject *watched, QInputMethodEvent *event) {
    // An empty commit string only updates the text being composed. With replacing_ set, this is
    // the event sent below, which must pass unaltered.
    if (replacing_ || event->commitString().isEmpty())
        return false;
    const QList<uint> typed = event->commitString().toUcs4();
    QList<uint> kept;
    for (const uint c : typed) {
        Event press = MakeEvent("KeyPress");
        press.keyAscii = static_cast<int>(c);
        Raise(press);
        // A character set to 0 or out of range is left out: of two committed characters with the
        // second cleared, one remains.
        if (press.keyAscii > 0 && press.keyAscii <= 0x10FFFF)
            kept.push_back(static_cast<uint>(press.keyAscii));
    }
    // Nothing was changed, so the original event goes on to the widget untouched.
    if (kept == typed)
        return false;
    // The composed text, its attributes and the replacement range are carried over, and the event
    // is sent even when no character is kept, so that the widget's composing state still moves on.
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(
        QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.data()), kept.size()),
        event->replacementStart(), event->replacementLength());
    replacing_ = true;
    QCoreApplication::sendEvent(watched, &replaced);
    replacing_ = false;
    return true;
}

} // namespace forms::detail
