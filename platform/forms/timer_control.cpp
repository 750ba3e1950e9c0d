// The timer: a Timer event every Interval milliseconds while enabled.
#include <QTimer>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// Starts enabled with an interval of 0, so it stays silent until Interval is set above 0. Both
// setters store their value first and then let Apply decide whether the timer runs.
class TimerControl : public TableControl<TimerControl> {
public:
    bool RaisesEvent(std::string_view e) const override { return e == "Timer"; }
    TimerControl(FormImpl *form, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        RaiseOn(&timer_, &QTimer::timeout, "Timer");
    }

protected:
    // start() on a running timer begins the period afresh: assigning Enabled = True 900 ms into a
    // 1000 ms interval puts the next event 1000 ms after the assignment.
    void Apply() {
        if (enabled_ && interval_ > 0)
            timer_.start(interval_);
        else
            timer_.stop();
    }

public:
    // A timer keeps Enabled itself: it has no window to enable.
    static PropertyTable<TimerControl> Properties() {
        using C = TimerControl;
        static const Property<C> kTable[] = {
            {"Interval", PropertyType::Integer,
             [](const C &c, int) -> Value { return c.interval_; },
             [](C &c, int, const Value &v) { return c.SetInterval(v.AsInt()); }},
            {"Enabled", PropertyType::Boolean, [](const C &c, int) -> Value { return c.enabled_; },
             [](C &c, int, const Value &v) {
                 c.enabled_ = v.AsBool();
                 c.Apply();
                 return Result{};
             }},
        };
        return kTable;
    }

private:
    Result SetInterval(int64_t n) {
        // Checked before the cast and the store, so a refused value leaves interval and timer as
        // they were. 0 is accepted and stops the timer.
        if (n < 0 || n > 65535)
            return Error(kErrInvalidValue);
        interval_ = static_cast<int>(n);
        Apply();
        return {};
    }

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

} // namespace

std::unique_ptr<ControlBase> MakeTimer(FormImpl *form, const ControlDescription &d) {
    return std::make_unique<TimerControl>(form, d);
}

} // namespace forms::detail
