// The command button, which may be the form's default or cancel button.
#include <QPushButton>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// Puts a QPushButton on a form and lets it be the form's default or cancel button. The flags here
// answer property reads, while each write is also passed to the form, which is told to let go of
// the button when it is destroyed. A user's press and a True written to Value both go through the
// button's clicked signal, so they raise the same Click.
class CommandButtonControl : public TableControl<CommandButtonControl> {
public:
    CommandButtonControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        button_ = new QPushButton(parent);
        // Otherwise a button in a dialog could take over the default frame just by getting focus.
        button_->setAutoDefault(false);
        RaiseOn(button_, &QPushButton::clicked, "Click");
        SetWidget(button_);
        // Qt takes a button's initial policy from the style; this makes both Tab and a click give
        // it focus.
        button_->setFocusPolicy(Qt::StrongFocus);
    }
    // Uses form_, so the form must still exist when its buttons are destroyed.
    ~CommandButtonControl() override {
        form_->SetDefaultButton(this, false);
        form_->SetCancelButton(this, false);
    }

    // Value set True clicks the button, as the user does; it reads as nothing.
    static PropertyTable<CommandButtonControl> Properties() {
        using B = CommandButtonControl;
        using T = PropertyType;
        static const Property<B> kTable[] = {
            {"Caption", T::Text, [](const B &b, int) -> Value { return U(b.button_->text()); },
             [](B &b, int, const Value &v) {
                 b.button_->setText(Q(v.AsString()));
                 return Result{};
             }},
            {"Default", T::Boolean, [](const B &b, int) -> Value { return b.default_; },
             [](B &b, int, const Value &v) {
                 b.default_ = v.AsBool();
                 b.button_->setDefault(b.default_); // drawn with the default button's frame
                 b.form_->SetDefaultButton(&b, b.default_);
                 return Result{};
             }},
            {"Cancel", T::Boolean, [](const B &b, int) -> Value { return b.cancel_; },
             [](B &b, int, const Value &v) {
                 b.cancel_ = v.AsBool();
                 b.form_->SetCancelButton(&b, b.cancel_);
                 return Result{};
             }},
            {"Value", T::Boolean, nullptr,
             [](B &b, int, const Value &v) {
                 // The click is handled before the write returns. False does nothing, and a
                 // disabled button ignores click(), yet both writes succeed.
                 if (v.AsBool())
                     b.button_->click();
                 return Result{};
             }},
        };
        return kTable;
    }

private:
    QPushButton *button_;
    bool default_ = false, cancel_ = false;
};

} // namespace

std::unique_ptr<ControlBase> MakeCommandButton(FormImpl *form, QWidget *parent,
                                               const ControlDescription &d) {
    return std::make_unique<CommandButtonControl>(form, parent, d);
}

} // namespace forms::detail
