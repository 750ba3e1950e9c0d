// The common part of every control: its name, widget and geometry, the
// properties every control has (position, visibility, font, colours, tab
// order), focus; and the defaults of the public Control.
#include <QAbstractScrollArea>
#include <QWidget>
#include <algorithm>

#include "platform/forms/runtime_p.h"

namespace forms {

Control::~Control() = default;

int64_t Control::SendControlMessage(uint32_t, uint64_t, int64_t) {
    return 0;
}

void Control::SetAccessibleName(std::string_view) {}
void Control::SetAccessibleItemNotes(std::function<std::string(int)>) {}

Value Control::Get(std::string_view property, int index) const {
    Value out;
    if (!Get(property, index, out))
        return Value{};
    return out;
}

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

ControlBase::~ControlBase() {
    delete bridge_;
}

void ControlBase::ApplyColor(bool back) {
    QPalette pal = widget_->palette();
    const QColor color = ColorOf(back ? backColor_ : foreColor_);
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

void ControlBase::SetWidget(QWidget *w, bool keysAndMouse) {
    widget_ = w;
    if (w->objectName().isEmpty())
        w->setObjectName(Q(name_)); // findable by the control's name, as the grid is
    Watch(w, keysAndMouse);
    ApplyGeometry();
}

QObject *ControlBase::Context() {
    if (!bridge_)
        bridge_ = NewBridge(this);
    return bridge_;
}

void ControlBase::Watch(QWidget *w, bool keysAndMouse) {
    Context();
    w->installEventFilter(bridge_);
    w->setProperty("qmxKeysAndMouse", keysAndMouse);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
        area->viewport()->installEventFilter(bridge_);
        area->viewport()->setProperty("qmxKeysAndMouse", keysAndMouse);
    }
}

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
        if (r.number != kErrNotSupported)
            return r;
    }
    if (index != -1 && p != "List" && p != "ColWidth" && p != "RowHeight" && p != "ColAlignment")
        return SetOwn(p, index, value);
    if (p == "Left" || p == "Top" || p == "Width" || p == "Height") {
        const auto v = static_cast<int32_t>(std::clamp<int64_t>(value.AsInt(), -2000000, 2000000));
        if ((p == "Width" || p == "Height") && v < 0)
            return Error(kErrInvalidValue);
        ApplyDeferred(); // a size given after AutoSize overrides the fitted one
        (p == "Left" ? left_ : p == "Top" ? top_ : p == "Width" ? width_ : height_) = v;
        ApplyGeometry();
        return {};
    }
    if (p == "Visible") {
        visible_ = value.AsBool();
        if (widget_)
            widget_->setVisible(visible_);
        return {};
    }
    if (p == "Enabled") {
        if (widget_)
            widget_->setEnabled(value.AsBool());
        const Result r = SetOwn(p, index, value);
        return r.number == kErrNotSupported ? Result{} : r;
    }
    if (p == "TabStop") {
        tabStop_ = value.AsBool();
        if (widget_)
            widget_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
        return {};
    }
    if (p == "TabIndex") {
        tabIndex_ = static_cast<int>(value.AsInt());
        return {};
    }
    if (p == "Tag") {
        tag_ = value.AsString();
        return {};
    }
    if (p == "Name" || p == "Index")
        return Error(kErrReadOnly);
    if (widget_ && (p == "FontName" || p == "FontSize" || p == "FontBold" || p == "FontItalic" ||
                    p == "FontUnderline" || p == "FontStrikethru")) {
        QFont f = pendingFont_ ? *pendingFont_ : widget_->font();
        if (const Result r = SetFontProperty(f, fontName_, p, value); !r)
            return r;
        if (deferring_) {
            pendingFont_ = f;
            return {};
        }
        widget_->setFont(f);
        FontChanged();
        return {};
    }
    if (widget_ && (p == "BackColor" || p == "ForeColor")) {
        (p == "BackColor" ? backColor_ : foreColor_) = value.AsInt();
        ApplyColor(p == "BackColor");
        return {};
    }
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
    if (index != -1 && p != "List" && p != "ColWidth" && p != "RowHeight" && p != "ColAlignment")
        return GetOwn(p, index, out);
    if (p == "Left" || p == "Top" || p == "Width" || p == "Height") {
        out = Value(p == "Left" ? left_ : p == "Top" ? top_ : p == "Width" ? width_ : height_);
        return {};
    }
    if (p == "Visible") {
        out = Value(visible_);
        return {};
    }
    if (p == "Enabled" && widget_) {
        out = Value(widget_->isEnabled());
        return {};
    }
    if (p == "TabStop") {
        out = Value(tabStop_);
        return {};
    }
    if (p == "TabIndex") {
        out = Value(tabIndex_);
        return {};
    }
    if (p == "Tag") {
        out = Value(tag_);
        return {};
    }
    if (p == "Name") {
        out = Value(name_);
        return {};
    }
    if (p == "Index") {
        out = Value(index_);
        return {};
    }
    if (widget_ && (p == "FontName" || p == "FontSize" || p == "FontBold" || p == "FontItalic" ||
                    p == "FontUnderline" || p == "FontStrikethru")) {
        const QFont f = pendingFont_ ? *pendingFont_ : widget_->font();
        if (p == "FontName")
            out = Value(fontName_ ? *fontName_ : U(f.family()));
        else if (p == "FontSize")
            out = Value(f.pointSizeF());
        else if (p == "FontBold")
            out = Value(f.bold());
        else if (p == "FontItalic")
            out = Value(f.italic());
        else if (p == "FontUnderline")
            out = Value(f.underline());
        else
            out = Value(f.strikeOut());
        return {};
    }
    if (widget_ && (p == "BackColor" || p == "ForeColor")) {
        int64_t c = p == "BackColor" ? backColor_ : foreColor_;
        if (c == -1) {
            const QColor q = widget_->palette().color(p == "BackColor" ? QPalette::Window
                                                                       : QPalette::WindowText);
            c = RGB(q.red(), q.green(), q.blue());
        }
        out = Value(c);
        return {};
    }
    return GetOwn(p, index, out);
}

void ControlBase::ApplyDeferred() {
    if (!deferring_)
        return;
    deferring_ = false;
    if (pendingFont_) {
        widget_->setFont(*pendingFont_);
        pendingFont_.reset();
        FontChanged();
    }
    DeferredWork();
    deferring_ = true;
}

void ControlBase::EndDesignedSettings() {
    ApplyDeferred();
    deferring_ = false;
}

Result ControlBase::SetOwn(std::string_view, int, const Value &) {
    return Error(kErrNotSupported);
}
Result ControlBase::GetOwn(std::string_view, int, Value &) const {
    return Error(kErrNotSupported);
}

Result ControlBase::SetFocus() {
    if (!widget_ || !visible_ || !widget_->isEnabled() || !form_->window()->isVisible())
        return Error(kErrInvalidCall);
    form_->window()->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
    return {};
}

bool ControlBase::HasFocus() const {
    return widget_ && widget_->hasFocus();
}

void ControlBase::Refresh() {
    if (widget_)
        widget_->repaint();
}

} // namespace detail
} // namespace forms
