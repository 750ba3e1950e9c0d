/*
 * Answers the host's two description requests from the instance record, without changing it.
 * DescribeTable gives the month's name, size and current item; DescribeItem gives one day's name,
 * cell and state. Items count from 0, so item 0 is day 1, and both functions take rows from
 * GridPosition so that their answers agree. A missing record or target gives 0.
 */
#include "control/accessible_days.h"

#include <algorithm>
#include <cstdio>

#include "control/control_access.h"
#include "control/paint.h"

namespace qmx {
namespace {

constexpr const char *kWeekdayNames[7] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                          "木曜日", "金曜日", "土曜日"};

// The cursor's date is kept apart from the month shown and may lie in another month.
bool CursorShown(const CalendarInstance &c) {
    return c.CursorYear == c.Year && c.CursorMonth == c.Month && c.CursorDay >= 1 &&
           c.CursorDay <= c.MDays;
}

// The days a range is drawn over (RepaintSelection: anchor to end, within the month).
bool InSelectionShown(const CalendarInstance &c, int day) {
    if (c.SelectShown != 1)
        return false;
    // Anchor and end may come in either order and reach past the month: 28 and 33 in a 30-day
    // month give 28..30.
    const int low = std::max(1, static_cast<int>(std::min(c.SelectAnchor, c.SelectEnd)));
    const int high = std::min(static_cast<int>(c.MDays),
                              static_cast<int>(std::max(c.SelectAnchor, c.SelectEnd)));
    return low <= day && day <= high;
}

} // namespace

LRESULT DescribeTable(ControlHandle control, LPARAM lparam) {
    auto *table = reinterpret_cast<HostTableDescription *>(lparam);
    const CalendarInstance *c = Calendar(control);
    if (table == nullptr || c == nullptr)
        return 0;
    std::snprintf(table->Name, sizeof table->Name, "%d年%d月", c->Year, c->Month);
    table->Columns = 7;
    table->Items = c->MDays;
    // The last day's row plus one: position 34 is row 4, so 5 rows.
    table->Rows = static_cast<int16_t>(c->MDays > 0 ? GridPosition(*c, c->MDays) / 7 + 1 : 0);
    table->Current = static_cast<int16_t>(CursorShown(*c) ? c->CursorDay - 1 : -1);
    return 1;
}

LRESULT DescribeItem(ControlHandle control, WPARAM wparam, LPARAM lparam) {
    auto *item = reinterpret_cast<HostItemDescription *>(lparam);
    const CalendarInstance *c = Calendar(control);
    // A negative MDays is raised to 0 before the cast, which would otherwise turn it into a huge
    // limit.
    if (item == nullptr || c == nullptr ||
        wparam >= static_cast<WPARAM>(std::max<int>(0, c->MDays)))
        return 0;
    const auto day = static_cast<int16_t>(wparam + 1);
    const int position = GridPosition(*c, day); // 0.., weekday = position % 7, 0 = Sunday
    std::snprintf(item->Name, sizeof item->Name, "%d月%d日 %s", c->Month, day,
                  kWeekdayNames[position % 7]);
    item->Row = static_cast<int16_t>(position / 7);
    item->Column = static_cast<int16_t>(position % 7);
    item->Rect = DayCellRect(*c, LayoutOf(*c), day);
    // The cursor's day counts as selected even when no range is shown.
    const bool current = CursorShown(*c) && c->CursorDay == day;
    item->State =
        static_cast<WORD>((current ? HOST_ITEM_CURRENT : 0) |
                          (current || InSelectionShown(*c, day) ? HOST_ITEM_SELECTED : 0));
    return 1;
}

} // namespace qmx
