// The form-level keys: KeyPreview, menu shortcuts, the default and cancel
// buttons.
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QWidget>

#include "platform/forms/runtime_p.h"

namespace forms::detail {

// Handles the keys that concern the form as a whole. PreviewKey offers a key first to the form's
// own handlers, if keyPreview_ is on, then to the default or cancel button, and returns true once
// one has taken it. The two setters store those buttons. IsMenuShortcut only tests a key against
// the actions under the window.
bool FormImpl::IsMenuShortcut(QKeyEvent *event) const {
    if (!menuBar_)
        return false;
    const QKeySequence pressed(event->modifiers() | event->key());
    for (QAction *a : window_->findChildren<QAction *>())
        if (!a->shortcut().isEmpty() && a->shortcut() == pressed)
            return true;
    return false;
}

bool FormImpl::PreviewKey(QKeyEvent *key, ControlBase *from) {
    previewed_ = key;
    if (keyPreview_) {
        Event down;
        down.control = name_;
        down.name = "KeyDown";
        down.keyCode = VirtualKey(*key);
        down.shift = ShiftState(key->modifiers());
        // Zero stands both for a key without a code, which raises no KeyDown, and for a handler's
        // answer that it swallowed the key.
        if (down.keyCode != 0) {
            Dispatch(down);
            if (down.keyCode == 0)
                return true;
        }
        const QString text = key->text();
        if (!text.isEmpty()) {
            Event press;
            press.control = name_;
            press.name = "KeyPress";
            // toUcs4 joins a surrogate pair, so a character beyond 16 bits arrives as one value.
            press.keyAscii = static_cast<int>(text.toUcs4().value(0));
            Dispatch(press);
            if (press.keyAscii == 0)
                return true;
        }
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    // Enter presses the command button that has the focus, else the default
    // one; a multi-line box and a list keep their Enter (a line break, the
    // entry opened).
    const QWidget *focused = from ? from->widget() : nullptr;
    const bool focusedButton = focused && from->TypeName() == "CommandButton";
    const bool keepsEnter =
        focused && (focused->inherits("QPlainTextEdit") || focused->inherits("QAbstractItemView") ||
                    focused->inherits("QComboBox"));
    ControlBase *button = enter && focusedButton ? from
                          : enter && !keepsEnter ? defaultButton_
                          : escape               ? cancelButton_
                                                 : nullptr;
    // With Shift, Ctrl or Alt held no button is pressed, and a disabled button leaves the key
    // unhandled.
    if (button && (button != from || focusedButton) && key->modifiers() == Qt::NoModifier &&
        button->widget() && button->widget()->isEnabled()) {
        static_cast<QPushButton *>(button->widget())->click();
        return true;
    }
    return false;
}

void FormImpl::SetDefaultButton(ControlBase *button, bool on) {
    // The last button switched on wins, and switching off an earlier one changes nothing: A on, B
    // on, A off still leaves B.
    if (on)
        defaultButton_ = button;
    else if (defaultButton_ == button)
        defaultButton_ = nullptr;
}
void FormImpl::SetCancelButton(ControlBase *button, bool on) {
    if (on)
        cancelButton_ = button;
    else if (cancelButton_ == button)
        cancelButton_ = nullptr;
}

} // namespace forms::detail
