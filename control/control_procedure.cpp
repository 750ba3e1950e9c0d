// The control procedure. Destruction is handled here already; every other
// message takes the host's default handling until its handler is built.
#include "control/control_model.h"
#include "platform/global_memory.h"
#include "platform/windows.h"

namespace qmx {
namespace {

// Frees every string the control holds and its rule block; the host frees
// the record afterwards.
void DestroyCalendar(ControlHandle control) {
    auto *instance = static_cast<CalendarInstance *>(HostInstanceData(control));
    if (instance == nullptr)
        return;
    const HostString owned[] = {
        instance->MonthFontName, instance->WeekFontName, instance->DayFontName,
        instance->SpecialDays,   instance->MonthLabel,   instance->WeekLabel,
        instance->CursorPos,     instance->AboutPrompt,  instance->FontSettingsPrompt,
    };
    instance->MonthFontName = instance->WeekFontName = instance->DayFontName = 0;
    instance->SpecialDays = instance->MonthLabel = instance->WeekLabel = 0;
    instance->CursorPos = instance->AboutPrompt = instance->FontSettingsPrompt = 0;
    for (HostString text : owned)
        if (text != 0)
            HostFreeString(text);
    if (instance->SpecialRuleBlock != nullptr) {
        GlobalFree(instance->SpecialRuleBlock);
        instance->SpecialRuleBlock = nullptr;
        instance->SpecialRuleCount = 0;
    }
}

} // namespace
} // namespace qmx

LRESULT CALENDARCTLPROC(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCDESTROY)
        qmx::DestroyCalendar(control);
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}
