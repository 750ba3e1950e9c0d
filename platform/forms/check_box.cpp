// The check box: unchecked, checked or greyed.
#include <QCheckBox>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// Puts a QCheckBox on a form and exposes its caption and its three states as properties. The
// widget holds the only copy of the state: a user's click and a program's write to Value both end
// in its check state, and reads translate that state back to a number. Click is tied to the state
// changing, not to the mouse, so a program's write can raise it too.
class CheckBoxControl : public TableControl<CheckBoxControl> {
public:
    CheckBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        box_ = new QCheckBox(parent);
        RaiseOn(box_, &QCheckBox::stateChanged, "Click");
        SetWidget(box_);
    }

    // Value: 0 unchecked, 1 checked, 2 greyed.
    static PropertyTable<CheckBoxControl> Properties() {
        using C = CheckBoxControl;
        using T = PropertyType;
        static const Property<C> kTable[] = {
            {"Caption", T::Text, [](const C &c, int) -> Value { return U(c.box_->text()); },
             [](C &c, int, const Value &v) {
                 c.box_->setText(Q(v.AsString()));
                 return Result{};
             }},
            {"Value", T::Integer,
             [](const C &c, int) -> Value {
                 const Qt::CheckState state = c.box_->checkState();
                 return state == Qt::Unchecked ? 0 : state == Qt::Checked ? 1 : 2;
             },
             [](C &c, int, const Value &v) { return c.SetValue(v.AsInt()); }},
        };
        return kTable;
    }

private:
    Result SetValue(int64_t n) {
        // Checked before the box is touched, so -1 or 3 leaves the state as it was.
        if (n < 0 || n > 2)
            return Error(kErrInvalidValue);
        // Once greyed, the box stays tristate: after Value 2 and then 0, the user's clicks go
        // through grey as well.
        box_->setTristate(n == 2 || box_->isTristate());
        box_->setCheckState(n == 0 ? Qt::Unchecked : n == 1 ? Qt::Checked : Qt::PartiallyChecked);
        return {};
    }

    QCheckBox *box_;
};

} // namespace

std::unique_ptr<ControlBase> MakeCheckBox(FormImpl *form, QWidget *parent,
                                          const ControlDescription &d) {
    return std::make_unique<CheckBoxControl>(form, parent, d);
}

} // namespace forms::detail
