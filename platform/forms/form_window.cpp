// The Qt widgets of a form window, and the bridge that passes a control's
// widget events to the control.
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>

#include "platform/forms/runtime_p.h"

namespace forms {
namespace {

// Turns Qt events into calls on the form or control behind a widget. FormWindow passes on keys,
// closing, state and geometry, ClientArea its own resizes, and Bridge filters events for one
// control. Each keeps a plain pointer it does not own, so the target must outlive the events. The
// New functions create these classes for code outside the unnamed namespace.
class FormWindow : public QWidget {
public:
    explicit FormWindow(detail::FormImpl *form) : form_(form) {}

protected:
    // A key sent to the window itself, with no control to take it.
    void keyPressEvent(QKeyEvent *event) override {
        // Qt passes a key that a child widget ignored up to its parent, so one event can arrive
        // here after its preview; the check avoids a second round.
        if (!form_->AlreadyPreviewed(event) && form_->PreviewKey(event, nullptr))
            return;
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override {
        // A refused unload keeps the window open; a form that is not loaded closes without being
        // asked.
        if (form_->IsLoaded() && !form_->UnloadWithMode(kFormControlMenu))
            event->ignore();
        else
            event->accept();
    }
    void changeEvent(QEvent *event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) {
            // Qt sends this event type as a QWindowStateChangeEvent, so the cast holds. The form
            // hears of the old state before its geometry calls.
            form_->WindowStateChanged(static_cast<QWindowStateChangeEvent *>(event)->oldState());
            form_->WindowGeometryChanged();
            form_->ClientResized();
        }
    }
    void moveEvent(QMoveEvent *event) override {
        QWidget::moveEvent(event);
        form_->WindowGeometryChanged();
    }
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        form_->WindowGeometryChanged();
    }
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        form_->WindowGeometryChanged();
    }

private:
    detail::FormImpl *form_;
};

class ClientArea : public QWidget {
public:
    ClientArea(detail::FormImpl *form, QWidget *parent) : QWidget(parent), form_(form) {}

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        form_->ClientResized();
    }

private:
    detail::FormImpl *form_;
};

class Bridge : public QObject {
public:
    Bridge(detail::ControlBase *control) : control_(control) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        // True stops the event before the watched object gets it.
        return control_->Filter(watched, event);
    }

private:
    detail::ControlBase *control_;
};

} // namespace

namespace detail {

QWidget *NewFormWindow(FormImpl *form) {
    // Created without a parent, so no other widget deletes it.
    return new FormWindow(form);
}
QWidget *NewClientArea(FormImpl *form, QWidget *parent) {
    return new ClientArea(form, parent);
}
QObject *NewBridge(ControlBase *control) {
    return new Bridge(control);
}

} // namespace detail
} // namespace forms
