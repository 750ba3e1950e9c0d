// Any bytes as a control's SpecialDays text: the rule list is built, kept or
// refused whole, and the colours and the cursor state are computed from it.
// A small host stands in for the platform's: one instance record, one string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calendar/shift_jis.h"
#include "calendar/special_day_rules.h"
#include "control/calendar_instance.h"
#include "control/special_days.h"
#include "platform/system/global_memory.h"

PLATFORM_API COLORREF GetSysColor(int index) {
    return static_cast<COLORREF>(index) * 0x010101u;
}

namespace {

qmx::CalendarInstance instance;
std::string storedText;
constexpr ControlHandle kControl = 0x00010000;
constexpr HostString kStored = 1;

void *InstanceData(ControlHandle control) {
    return control == kControl ? &instance : nullptr;
}
const char *StringText(HostString text) {
    return text == kStored ? storedText.c_str() : "";
}

const HostEntry *FakeHost() {
    static HostEntry entries[HOST_ENTRY_COUNT] = {};
    entries[HOST_INSTANCE_DATA] = reinterpret_cast<HostEntry>(&InstanceData);
    entries[HOST_STRING_TEXT] = reinterpret_cast<HostEntry>(&StringText);
    return entries;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    hostlink::Entries = FakeHost();
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string first(text.c_str()); // up to an inner NUL, as a caller passes it

    std::memset(&instance, 0, sizeof instance);
    instance.Year = static_cast<int16_t>(1 + (options % 9999));
    instance.Month = static_cast<int16_t>(1 + (options % 12));
    instance.DayColor = (options & 0x80) != 0 ? 0x80000008u : 0x000000u;
    instance.HolidayColor = 0x0000FF;
    instance.CursorYear = instance.Year;
    instance.CursorMonth = instance.Month;
    instance.CursorDay = static_cast<int16_t>(1 + options % 31);

    // Once from the text given, once more from the stored text, maybe with
    // the memory failing in between.
    std::string refused;
    const int16_t result = qmx::ParseSpecialDays(kControl, first.c_str(), &refused);
    Check(result == 0 || result == qmx::kSpecialDaysInvalid || result == HOST_ERROR_OUT_OF_MEMORY);
    Check(qmx::ShiftJisLength(refused) <= qmx::kMaxRuleLength);
    if (result == 0 && !first.empty())
        Check(instance.SpecialRuleBlock != nullptr && instance.SpecialRuleCount > 0);
    const HGLOBAL block = instance.SpecialRuleBlock;
    const int16_t count = instance.SpecialRuleCount;

    storedText = text.substr(first.size() < text.size() ? first.size() + 1 : text.size());
    instance.SpecialDays = kStored;
    if ((options & 0x40) != 0)
        platform::FailNextGlobalAllocations(1);
    const int16_t again = qmx::ParseSpecialDays(kControl, nullptr, nullptr);
    platform::FailNextGlobalAllocations(0);
    if (again != 0 || storedText.empty()) {
        Check(instance.SpecialRuleBlock == block && instance.SpecialRuleCount == count);
    }

    for (int16_t day = 1; day <= 31; ++day)
        qmx::DayTextColor(kControl, day, static_cast<int16_t>(day + options % 7 - 1));
    Check(qmx::CursorMatchesRule(kControl) <= 1);

    if (instance.SpecialRuleBlock != nullptr)
        GlobalFree(instance.SpecialRuleBlock);
    Check(platform::LiveGlobalBlocks() == 0);
    return 0;
}
