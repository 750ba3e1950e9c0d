// The frame the runtime keeps around a custom control: the common properties
// of a control, the rest passed to the control itself.
#include <QWidget>
#include <algorithm>

#include "platform/forms/controls_p.h"

namespace forms {
namespace detail {
namespace {

// Adapts a library's CustomControl to the ControlBase interface that forms work with. Make has to
// succeed before the property and focus methods are used, since they call control_ without a null
// test; MakeCustomFrame hands out only frames for which it did. Set and Get deal with a few names
// themselves and leave the others to ControlBase, with SetOwn and GetOwn passing the control's own
// properties on. Events travel the other way, from the control through site.raise to Raise.
class CustomFrame : public ControlBase {
public:
    // The control raises its own key and mouse events; focus comes from the frame.
    bool RaisesEvent(std::string_view e) const override {
        return e == "GotFocus" || e == "LostFocus" || (control_ && control_->RaisesEvent(e));
    }
    CustomFrame(FormImpl *form, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {}
    bool Make(QWidget *parent, const CustomControlFactory &factory) {
        CustomControlSite site;
        site.parent = parent;
        site.name = name_;
        site.index = index_;
        // The lambda holds a bare pointer to the frame, so the control must not raise events after
        // the frame is gone. An event raised while the factory is still running arrives with
        // control_ null.
        site.raise = [this](Event &e) { Raise(e); };
        control_ = factory(site);
        if (!control_ || !control_->Widget())
            return false;
        widget_ = control_->Widget();
        Watch(widget_, false); // the control raises its own key and mouse events
        // Needed here because ApplyGeometry does nothing until control_ is set.
        ApplyGeometry();
        return true;
    }
    // The control is deleted while the frame's other members and ControlBase are still alive,
    // since it can call back through site.raise.
    ~CustomFrame() override { control_.reset(); }
    static bool IsControlColor(std::string_view p) { return p == "BackColor" || p == "ForeColor"; }

protected:
    void ApplyGeometry() override {
        // Twips become pixels here: at 96 dpi a pixel is 15 twips, so a width of 1500 gives 100. A
        // negative size is raised to 0, while a negative position is kept.
        if (control_)
            control_->Move(ToPixelsX(left_), ToPixelsY(top_), std::max(0, ToPixelsX(width_)),
                           std::max(0, ToPixelsY(height_)));
    }
    Result SetOwn(std::string_view p, int index, const Value &v) override {
        return control_->SetProperty(p, index, v);
    }

public:
    int64_t SendControlMessage(uint32_t message, uint64_t wparam, int64_t lparam) override {
        return control_ ? control_->SendControlMessage(message, wparam, lparam) : 0;
    }
    void SetAccessibleItemNotes(std::function<std::string(int)> notes) override {
        if (control_)
            control_->SetAccessibleItemNotes(std::move(notes));
    }
    using ControlBase::Set;
    Result Set(std::string_view p, int index, const Value &v) override {
        // Index -1 means the name came without an index; with one, even Visible and Enabled go on
        // to ControlBase. The stored flags matter beyond this call, because SetFocus decides by
        // them.
        if (index == -1 && (p == "Visible" || p == "Enabled")) {
            if (p == "Visible") {
                visible_ = v.AsBool();
                control_->SetVisible(visible_);
            } else {
                enabled_ = v.AsBool();
                control_->SetEnabled(enabled_);
            }
            return {};
        }
        // A control library's colours are its own properties, not the frame's palette.
        if (IsControlColor(p))
            return control_->SetProperty(p, index, v);
        return ControlBase::Set(p, index, v);
    }
    Result Get(std::string_view p, int index, Value &out) const override {
        // Only Enabled is answered here, from the frame's own flag; Visible is left to
        // ControlBase, which holds visible_.
        if (index == -1 && p == "Enabled") {
            out = Value(enabled_);
            return {};
        }
        if (IsControlColor(p))
            return control_->GetProperty(p, index, out);
        return ControlBase::Get(p, index, out);
    }
    Result SetFocus() override {
        if (!visible_ || !enabled_ || !form_->window()->isVisible())
            return Error(kErrInvalidCall);
        // A Qt widget has keyboard focus only while its window is active, so the window is
        // activated before the control takes focus.
        form_->window()->activateWindow();
        control_->TakeFocus();
        return {};
    }

protected:
    Result GetOwn(std::string_view p, int index, Value &out) const override {
        return control_->GetProperty(p, index, out);
    }

private:
    std::unique_ptr<CustomControl> control_;
    bool enabled_ = true;
};

} // namespace

std::unique_ptr<ControlBase> MakeCustomFrame(FormImpl *form, QWidget *parent,
                                             const ControlDescription &d,
                                             const CustomControlFactory &factory) {
    auto c = std::make_unique<CustomFrame>(form, d);
    // On failure the frame is destroyed here, along with a control that was made but has no
    // widget.
    if (!c->Make(parent, factory))
        return nullptr;
    return c;
}

} // namespace detail

void CustomControl::Move(int x, int y, int width, int height) {
    if (QWidget *w = Widget())
        w->setGeometry(x, y, width, height);
}
// Qt shows a child only once its parent is visible, so a control made visible on a hidden form
// appears with the form.
void CustomControl::SetVisible(bool visible) {
    if (QWidget *w = Widget())
        w->setVisible(visible);
}
void CustomControl::SetEnabled(bool enabled) {
    if (QWidget *w = Widget())
        w->setEnabled(enabled);
}
void CustomControl::TakeFocus() {
    // The reason reaches the widget's focus event and marks this as neither a Tab nor a mouse
    // click, which some widgets treat differently.
    if (QWidget *w = Widget())
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace forms
