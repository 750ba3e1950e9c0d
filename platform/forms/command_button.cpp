// The command button, which may be the form's default or cancel button.
#include <QPushButton>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

class CommandButtonControl : public ControlBase {
public:
    CommandButtonControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        button_ = new QPushButton(parent);
        button_->setAutoDefault(false);
        RaiseOn(button_, &QPushButton::clicked, "Click");
        SetWidget(button_);
        button_->setFocusPolicy(Qt::StrongFocus);
    }
    ~CommandButtonControl() override {
        form_->SetDefaultButton(this, false);
        form_->SetCancelButton(this, false);
    }

protected:
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Caption")
            button_->setText(Q(v.AsString()));
        else if (p == "Default") {
            default_ = v.AsBool();
            button_->setDefault(default_); // drawn with the default button's frame
            form_->SetDefaultButton(this, default_);
        } else if (p == "Cancel") {
            cancel_ = v.AsBool();
            form_->SetCancelButton(this, cancel_);
        } else if (p == "Value") {
            if (v.AsBool())
                button_->click();
        } else
            return Error(kErrNotSupported);
        return {};
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Caption")
            out = Value(U(button_->text()));
        else if (p == "Default")
            out = Value(default_);
        else if (p == "Cancel")
            out = Value(cancel_);
        else
            return Error(kErrNotSupported);
        return {};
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
