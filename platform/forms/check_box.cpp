// The check box: unchecked, checked or greyed.
#include <QCheckBox>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

class CheckBoxControl : public ControlBase {
public:
    CheckBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        box_ = new QCheckBox(parent);
        RaiseOn(box_, &QCheckBox::stateChanged, "Click");
        SetWidget(box_);
    }

protected:
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Caption")
            box_->setText(Q(v.AsString()));
        else if (p == "Value") {
            const int64_t n = v.AsInt();
            if (n < 0 || n > 2)
                return Error(kErrInvalidValue);
            box_->setTristate(n == 2 || box_->isTristate());
            box_->setCheckState(n == 0   ? Qt::Unchecked
                                : n == 1 ? Qt::Checked
                                         : Qt::PartiallyChecked);
        } else
            return Error(kErrNotSupported);
        return {};
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Caption")
            out = Value(U(box_->text()));
        else if (p == "Value")
            out = Value(box_->checkState() == Qt::Unchecked ? 0
                        : box_->checkState() == Qt::Checked ? 1
                                                            : 2);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QCheckBox *box_;
};

} // namespace

std::unique_ptr<ControlBase> MakeCheckBox(FormImpl *form, QWidget *parent,
                                          const ControlDescription &d) {
    return std::make_unique<CheckBoxControl>(form, parent, d);
}

} // namespace forms::detail
