// The common part of every control: its name, widget and geometry, the
// properties every control has (position, visibility, font, colours, tab
// order), focus; and the defaults of the public Control.
#include <QAbstractScrollArea>
#include <QWidget>
#include <algorithm>

#include "platform/forms/runtime_p.h"

namespace forms {

// Carries out the property reads and writes that controls share, and ties each control to its Qt
// widget. A named access looks in the common table, then in the one that needs a widget, then asks
// the control itself; a control without a widget is asked first. Position, visibility and colours
// are kept in fields and pushed to the widget, which SetWidget supplies. While deferring_ is on,
// font changes collect in pendingFont_ until ApplyDeferred, and EndDesignedSettings ends that
// phase.
Control::~Control() = default;

int64_t Control::SendControlMessage(uint32_t, uint64_t, int64_t) {
    return 0;
}

void Control::SetAccessibleName(std::string_view) {}
void Control::SetAccessibleItemNotes(std::function<std::string(int)>) {}

// A failed read gives an empty Value; callers that need the reason use the overload that returns a
// Result.
Value Control::Get(std::string_view property, int index) const {
    Value out;
    if (!Get(property, index, out))
        return Value{};
    return out;
}

// Stops at the first failure without undoing earlier steps: a width of -5 is refused by
// ControlBase after Left and Top have already moved, and Height is never set.
Result Control::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    for (const auto &[name, value] : {std::pair{"Left", left}, std::pair{"Top", top},
                                      std::pair{"Width", width}, std::pair{"Height", height}})
        if (Result r = Set(name, Value(value)); !r)
            return r;
    return {};
}

namespace detail {

ControlBase::ControlBase(FormImpl *form, std::string type, std::string name, int index)
    : form_(form), type_(std::move(type)), name_(std::move(name)), index_(index) {}

// Qt drops a deleted object's event filters and connections, so a widget that outlives the control
// no longer reports to it.
ControlBase::~ControlBase() {
    delete bridge_;
}

void ControlBase::ApplyColor(bool back) {
    QPalette pal = widget_->palette();
    const QColor color = ColorOf(back ? backColor_ : foreColor_);
    // Widgets paint from different palette roles (Base in entry fields, Button on buttons), so all
    // of them get the colour. Without auto fill, a plain child widget would show its parent's
    // background.
    if (back) {
        pal.setColor(QPalette::Window, color);
        pal.setColor(QPalette::Base, color);
        pal.setColor(QPalette::Button, color);
        widget_->setAutoFillBackground(true);
    } else {
        pal.setColor(QPalette::WindowText, color);
        pal.setColor(QPalette::Text, color);
        pal.setColor(QPalette::ButtonText, color);
    }
    widget_->setPalette(pal);
}

// The palette holds resolved colours, so system colours must be looked up again. Fixed colours,
// and -1 for one never set, need nothing.
void ControlBase::SystemColorsChanged() {
    if (widget_ == nullptr)
        return;
    if (backColor_ != -1 && IsSystemColor(backColor_))
        ApplyColor(true);
    if (foreColor_ != -1 && IsSystemColor(foreColor_))
        ApplyColor(false);
}

void ControlBase::SetAccessibleName(std::string_view name) {
    if (widget_)
        widget_->setAccessibleName(Q(name));
}

Form &ControlBase::Parent() {
    return *form_;
}

// Geometry comes last because position and size may have been set while there was no widget.
void ControlBase::SetWidget(QWidget *w, bool keysAndMouse) {
    widget_ = w;
    if (w->objectName().isEmpty())
        w->setObjectName(Q(name_)); // findable by the control's name, as the grid is
    Watch(w, keysAndMouse);
    ApplyGeometry();
}

// Made on first use and then shared by everything that needs a QObject to stand for this control.
QObject *ControlBase::Context() {
    if (!bridge_)
        bridge_ = NewBridge(this);
    return bridge_;
}

void ControlBase::Watch(QWidget *w, bool keysAndMouse) {
    // Called for its side effect: bridge_ must exist before it is installed as a filter.
    Context();
    w->installEventFilter(bridge_);
    w->setProperty("qmxKeysAndMouse", keysAndMouse);
    // In a scroll area the viewport receives the mouse events and the area itself the keys, so
    // both are watched.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
        area->viewport()->installEventFilter(bridge_);
        area->viewport()->setProperty("qmxKeysAndMouse", keysAndMouse);
    }
}

// The fields keep the program's own units, so Left reads back as written whatever the rounding to
// pixels.
void ControlBase::ApplyGeometry() {
    if (widget_)
        widget_->setGeometry(ToPixelsX(left_), ToPixelsY(top_), std::max(0, ToPixelsX(width_)),
                             std::max(0, ToPixelsY(height_)));
}

Result ControlBase::Set(std::string_view p, int index, const Value &value) {
    return NoteUnknownProperty(name_, p, SetNamed(p, index, value));
}

Result ControlBase::SetNamed(std::string_view p, int index, const Value &value) {
    if (!widget_) {
        // A timer or a menu keeps Visible and Enabled itself.
        const Result r = SetOwn(p, index, value);
        // Only kErrNotSupported means the name is not the control's own; any other result, success
        // or error, is final.
        if (r.number != kErrNotSupported)
            return r;
    }
    if (const Property<ControlBase> *row = BaseProperty(p, index))
        return SetByRow(*row, *this, index, value);
    return SetOwn(p, index, value);
}

Result ControlBase::Get(std::string_view p, int index, Value &out) const {
    return NoteUnknownProperty(name_, p, GetNamed(p, index, out));
}

Result ControlBase::GetNamed(std::string_view p, int index, Value &out) const {
    if (!widget_) {
        const Result r = GetOwn(p, index, out);
        if (r.number != kErrNotSupported)
            return r;
    }
    if (const Property<ControlBase> *row = BaseProperty(p, index))
        return GetByRow(*row, *this, index, out);
    return GetOwn(p, index, out);
}

const Property<ControlBase> *ControlBase::BaseProperty(std::string_view p, int index) const {
    // None of them takes an index: with one, the name is the control's own (List(i)).
    if (index != -1)
        return nullptr;
    if (const Property<ControlBase> *row = FindProperty(CommonProperties(), p))
        return row;
    // The window rows use widget_ without testing it, so they must not be found when there is
    // none.
    return widget_ ? FindProperty(WindowProperties(), p) : nullptr;
}

Result ControlBase::SetPlace(int32_t ControlBase::*field, const Value &value) {
    // Clamping before the cast keeps huge values from wrapping: 5000000 becomes 2000000. Left and
    // Top may be negative; a negative size is refused before anything changes.
    const auto v = static_cast<int32_t>(std::clamp<int64_t>(value.AsInt(), -2000000, 2000000));
    if ((field == &ControlBase::width_ || field == &ControlBase::height_) && v < 0)
        return Error(kErrInvalidValue);
    ApplyDeferred(); // a size given after AutoSize overrides the fitted one
    this->*field = v;
    ApplyGeometry();
    return {};
}

// The pending font comes first so that settings add up: FontSize set after FontName starts from
// the new name, not from the widget's old font.
QFont ControlBase::Font() const {
    return pendingFont_ ? *pendingFont_ : widget_->font();
}

Result ControlBase::SetFont(std::string_view property, const Value &value) {
    QFont f = Font();
    if (const Result r = SetFontProperty(f, fontName_, property, value); !r)
        return r;
    // Held back so that several font settings cost one setFont and one FontChanged.
    if (deferring_) {
        pendingFont_ = f;
        return {};
    }
    widget_->setFont(f);
    FontChanged();
    return {};
}

// A colour that was set is returned as given, a system colour unresolved; -1 means none was set,
// and the palette answers.
int64_t ControlBase::Color(bool back) const {
    const int64_t c = back ? backColor_ : foreColor_;
    if (c != -1)
        return c;
    const QColor q = widget_->palette().color(back ? QPalette::Window : QPalette::WindowText);
    return RGB(q.red(), q.green(), q.blue());
}

PropertyTable<ControlBase> ControlBase::CommonProperties() {
    using C = ControlBase;
    using T = PropertyType;
    // These rows also serve controls without a widget: the field holds the value, and the widget
    // is updated only if there is one.
    static const Property<C> kTable[] = {
        {"Left", T::Integer, [](const C &c, int) -> Value { return c.left_; },
         [](C &c, int, const Value &v) { return c.SetPlace(&C::left_, v); }},
        {"Top", T::Integer, [](const C &c, int) -> Value { return c.top_; },
         [](C &c, int, const Value &v) { return c.SetPlace(&C::top_, v); }},
        {"Width", T::Integer, [](const C &c, int) -> Value { return c.width_; },
         [](C &c, int, const Value &v) { return c.SetPlace(&C::width_, v); }},
        {"Height", T::Integer, [](const C &c, int) -> Value { return c.height_; },
         [](C &c, int, const Value &v) { return c.SetPlace(&C::height_, v); }},
        {"Visible", T::Boolean, [](const C &c, int) -> Value { return c.visible_; },
         [](C &c, int, const Value &v) {
             // Kept apart from the widget's own visibility, which is false for as long as the form
             // is hidden.
             c.visible_ = v.AsBool();
             if (c.widget_)
                 c.widget_->setVisible(c.visible_);
             return Result{};
         }},
        {"TabStop", T::Boolean, [](const C &c, int) -> Value { return c.tabStop_; },
         [](C &c, int, const Value &v) {
             c.tabStop_ = v.AsBool();
             if (c.widget_)
                 c.widget_->setFocusPolicy(c.tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
             return Result{};
         }},
        {"TabIndex", T::Integer, [](const C &c, int) -> Value { return c.tabIndex_; },
         [](C &c, int, const Value &v) {
             c.tabIndex_ = static_cast<int>(v.AsInt());
             return Result{};
         }},
        {"Tag", T::Text, [](const C &c, int) -> Value { return c.tag_; },
         [](C &c, int, const Value &v) {
             c.tag_ = v.AsString();
             return Result{};
         }},
        {"Name", T::Text, [](const C &c, int) -> Value { return c.name_; }, nullptr},
        {"Index", T::Integer, [](const C &c, int) -> Value { return c.index_; }, nullptr},
    };
    return kTable;
}

PropertyTable<ControlBase> ControlBase::WindowProperties() {
    using C = ControlBase;
    using T = PropertyType;
    static const Property<C> kTable[] = {
        {"Enabled", T::Boolean, [](const C &c, int) -> Value { return c.widget_->isEnabled(); },
         [](C &c, int, const Value &v) {
             // Read back from the widget, so it is also False while a parent widget is disabled.
             c.widget_->setEnabled(v.AsBool());
             return Result{};
         }},
        {"FontName", T::Text,
         [](const C &c, int) -> Value { return c.fontName_ ? *c.fontName_ : U(c.Font().family()); },
         [](C &c, int, const Value &v) { return c.SetFont("FontName", v); }},
        {"FontSize", T::Number, [](const C &c, int) -> Value { return c.Font().pointSizeF(); },
         [](C &c, int, const Value &v) { return c.SetFont("FontSize", v); }},
        {"FontBold", T::Boolean, [](const C &c, int) -> Value { return c.Font().bold(); },
         [](C &c, int, const Value &v) { return c.SetFont("FontBold", v); }},
        {"FontItalic", T::Boolean, [](const C &c, int) -> Value { return c.Font().italic(); },
         [](C &c, int, const Value &v) { return c.SetFont("FontItalic", v); }},
        {"FontUnderline", T::Boolean, [](const C &c, int) -> Value { return c.Font().underline(); },
         [](C &c, int, const Value &v) { return c.SetFont("FontUnderline", v); }},
        {"FontStrikethru", T::Boolean,
         [](const C &c, int) -> Value { return c.Font().strikeOut(); },
         [](C &c, int, const Value &v) { return c.SetFont("FontStrikethru", v); }},
        {"BackColor", T::Integer, [](const C &c, int) -> Value { return c.Color(true); },
         [](C &c, int, const Value &v) {
             // Stored first, because ApplyColor takes the colour from the field.
             c.backColor_ = v.AsInt();
             c.ApplyColor(true);
             return Result{};
         }},
        {"ForeColor", T::Integer, [](const C &c, int) -> Value { return c.Color(false); },
         [](C &c, int, const Value &v) {
             c.foreColor_ = v.AsInt();
             c.ApplyColor(false);
             return Result{};
         }},
    };
    return kTable;
}

void ControlBase::ApplyDeferred() {
    if (!deferring_)
        return;
    // Off during the work, so that a font or size set from inside it applies at once and
    // SetPlace's call back into this method returns immediately.
    deferring_ = false;
    if (pendingFont_) {
        widget_->setFont(*pendingFont_);
        // Cleared before FontChanged, so that Font() then reads the widget.
        pendingFont_.reset();
        FontChanged();
    }
    // Runs after the font is in place, so anything measured here uses the new one.
    DeferredWork();
    // Back on, since more designed settings may follow; only EndDesignedSettings leaves it off.
    deferring_ = true;
}

void ControlBase::EndDesignedSettings() {
    ApplyDeferred();
    deferring_ = false;
}

// An override must return this same error for names it doesn't know, or SetNamed never reaches the
// common properties of a control without a widget.
Result ControlBase::SetOwn(std::string_view, int, const Value &) {
    return Error(kErrNotSupported);
}
Result ControlBase::GetOwn(std::string_view, int, Value &) const {
    return Error(kErrNotSupported);
}

Result ControlBase::SetFocus() {
    // Both the control and its form must be showing; focus asked for before the form is shown
    // fails with kErrInvalidCall.
    if (!widget_ || !visible_ || !widget_->isEnabled() || !form_->window()->isVisible())
        return Error(kErrInvalidCall);
    // Keyboard input goes to the active window, so the form is activated as well.
    form_->window()->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
    return {};
}

bool ControlBase::HasFocus() const {
    return widget_ && widget_->hasFocus();
}

void ControlBase::Refresh() {
    // repaint() draws before returning, unlike update(), so a change shows even while the program
    // stays in a long loop.
    if (widget_)
        widget_->repaint();
}

} // namespace detail
} // namespace forms
