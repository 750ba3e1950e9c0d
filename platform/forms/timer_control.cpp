// The timer: a Timer event every Interval milliseconds while enabled.
#include <QTimer>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// Raises a Timer event whenever its QTimer runs out. SetOwn stores the interval or the enabled
// flag and then calls Apply, which runs the timer only while both allow it and stops it otherwise.
// A new control is enabled but has interval 0, so it stays idle until Interval is set.
class TimerControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override { return e == "Timer"; }
    TimerControl(FormImpl *form, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        QObject::connect(&timer_, &QTimer::timeout, Context(), [this] {
            Event e = MakeEvent("Timer");
            Raise(e);
        });
    }

protected:
    void Apply() {
        // Starting a running QTimer begins its wait again, so setting either property, even to the
        // same value, restarts the current interval.
        if (enabled_ && interval_ > 0)
            timer_.start(interval_);
        else
            timer_.stop();
    }
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Interval") {
            const int64_t n = v.AsInt();
            // A refused value returns before Apply, leaving the stored interval and a running
            // timer untouched.
            if (n < 0 || n > 65535)
                return Error(kErrInvalidValue);
            interval_ = static_cast<int>(n);
        } else if (p == "Enabled")
            enabled_ = v.AsBool();
        else
            return Error(kErrNotSupported);
        Apply();
        return {};
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Interval")
            out = Value(interval_);
        else if (p == "Enabled")
            out = Value(enabled_);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

} // namespace

std::unique_ptr<ControlBase> MakeTimer(FormImpl *form, const ControlDescription &d) {
    return std::make_unique<TimerControl>(form, d);
}

} // namespace forms::detail
