/*
 * Turns special-day rule text into an array of rules in a global memory block, and consults that
 * array for the cursor's date and for day colours. ParseSpecialDays stores the block's handle and
 * the rule count in the instance record. CursorMatchesRule and DayTextColor read both back through
 * LockedRules, which holds the block locked during a scan. Handle and count describe the same
 * array, so they must change together.
 */
#include "control/special_days.h"

#include <cstring>
#include <vector>

#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "calendar/rule_list.h"
#include "calendar/special_day_rules.h"
#include "control/calendar_instance.h"
#include "control/qmxlndr.h"
#include "platform/system/global_memory.h"
#include "platform/windows/system_colors.h"

namespace qmx {

// The rule list a host sets for the fixed holidays names the control's own table.
static_assert(ListsFixedHolidays(QMX_FIXED_SPECIAL_DAYS, "(Sat)B,", 'M'));

namespace {

CalendarInstance *Instance(ControlHandle control) {
    return static_cast<CalendarInstance *>(HostInstanceData(control));
}

// Locks the rule block for one scan; unlocks however the scan ends.
class LockedRules {
public:
    // No block, a count of 0 or less, or a failed lock all give an empty range, so scans need no
    // checks of their own.
    LockedRules(HGLOBAL block, int16_t count)
        : block_(block), rules_(block == nullptr || count <= 0
                                    ? nullptr
                                    : static_cast<const SpecialDayRule *>(GlobalLock(block))),
          count_(rules_ == nullptr ? 0 : count) {}
    ~LockedRules() {
        if (rules_ != nullptr)
            GlobalUnlock(block_);
    }
    LockedRules(const LockedRules &) = delete;
    LockedRules &operator=(const LockedRules &) = delete;
    const SpecialDayRule *begin() const { return rules_; }
    const SpecialDayRule *end() const { return rules_ + count_; }

private:
    HGLOBAL block_;
    // Must stay declared before count_: members are initialised in declaration order, and count_
    // is worked out from rules_.
    const SpecialDayRule *rules_;
    int16_t count_;
};

} // namespace

// A null text means the stored property is read again. Empty text returns 0 before the block is
// touched.
int16_t ParseSpecialDays(ControlHandle control, const char *text, std::string *refusedRule) {
    CalendarInstance *instance = Instance(control);
    if (instance == nullptr)
        return kSpecialDaysInvalid;
    // The stored text is copied before anything can free or move it.
    const std::string given = text != nullptr ? std::string(text)
                              : instance->SpecialDays != 0
                                  ? std::string(HostStringText(instance->SpecialDays))
                                  : std::string();
    if (given.empty())
        return 0;

    // Every rule is read before anything is allocated or changed.
    std::vector<SpecialDayRule> rules;
    // A refused list returns here with the reader's result, and the earlier rules stay in force.
    if (const int16_t result = ReadRuleList(given, rules, refusedRule); result != 0)
        return result;

    const auto count = static_cast<int16_t>(rules.size());
    const DWORD bytes = static_cast<DWORD>(rules.size() * sizeof(SpecialDayRule));
    HGLOBAL block = instance->SpecialRuleBlock;
    // When resizing fails, the old block remains valid and is still in the record, so the earlier
    // rules and their count stay usable.
    if (block == nullptr)
        block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    else if (GlobalReAlloc(block, bytes, GMEM_MOVEABLE) == nullptr)
        block = nullptr;
    if (block == nullptr)
        return HOST_ERROR_OUT_OF_MEMORY;

    // The allocation may have moved memory: the record is asked for again.
    instance = Instance(control);
    instance->SpecialRuleBlock = block;
    instance->SpecialRuleCount = count;

    auto *stored = static_cast<SpecialDayRule *>(GlobalLock(block));
    if (stored == nullptr)
        return HOST_ERROR_OUT_OF_MEMORY;
    std::memcpy(static_cast<void *>(stored), rules.data(), bytes);
    GlobalUnlock(block);
    return 0;
}

int16_t CursorMatchesRule(ControlHandle control) {
    const CalendarInstance *instance = Instance(control);
    if (instance == nullptr)
        return 0;
    const int32_t year = instance->CursorYear;
    const int32_t month = instance->CursorMonth;
    const int32_t day = instance->CursorDay;
    const int weekday = static_cast<int>(DayValue(year, month, day, kDayValueWeekday)); // 0..6
    // The temporary LockedRules lives until the loop ends, and the early return unlocks the block
    // as well.
    for (const SpecialDayRule &rule :
         LockedRules(instance->SpecialRuleBlock, instance->SpecialRuleCount))
        if (MatchRule(year, month, day, weekday, rule) == 1)
            return 1;
    return 0;
}

uint32_t DayTextColor(ControlHandle control, int16_t day, int16_t gridPosition) {
    const CalendarInstance *instance = Instance(control);
    if (instance == nullptr)
        return 0;
    // Position 17 gives 3, a Wednesday. Adding 7 keeps a negative position in range: -1 becomes 6
    // instead of -1.
    const int weekday = ((gridPosition % 7) + 7) % 7; // 0..6, 0 = Sunday
    // Has to be a named object: the span below points into the locked block, which must stay
    // locked until DayColorOf returns.
    const LockedRules rules(instance->SpecialRuleBlock, instance->SpecialRuleCount);
    return DayColorOf(std::span(rules.begin(), rules.end()), instance->Year, instance->Month, day,
                      weekday, ResolveColor(instance->DayColor),
                      ResolveColor(instance->HolidayColor));
}

} // namespace qmx
