/*
 * Keeps one month and a bit set of its marked days for each control, in a map shared by the whole
 * process and used without a lock. SetEntryDays checks and stores a set and asks for a repaint;
 * IsEntryDay then answers for one day of the month the control shows, and EntryMarkRect places the
 * bar in its cell. ForgetEntryDays has to run when a control goes, or its marks stay behind under
 * the handle.
 */
#include "control/entry_marks.h"

#include <algorithm>
#include <map>

#include "calendar/dates.h"
#include "control/control_access.h"
#include "control/paint.h"

namespace qmx {
namespace {

struct EntryDays {
    int16_t Year = 0, Month = 0;
    uint32_t Days = 0; // bit d - 1: day d
};

// Per control, on the GUI thread that owns every control window.
std::map<ControlHandle, EntryDays> &Marks() {
    static std::map<ControlHandle, EntryDays> marks;
    return marks;
}

// The whole control again: the marks lie in every day's cell, the cursor's too.
void Repaint(ControlHandle control) {
    if (CalendarInstance *calendar = Calendar(control))
        calendar->RepaintScope = kRepaintAll;
    HostInvalidate(control, nullptr, FALSE);
}

} // namespace

LRESULT SetEntryDays(ControlHandle control, WPARAM wparam, LPARAM lparam) {
    const auto value = static_cast<uint64_t>(wparam);
    if (value == 0) {
        Marks().erase(control);
        Repaint(control);
        return 1;
    }
    // 202405 splits into year 2024 and month 5. The year stays 64 bits wide until it is checked,
    // so a huge value cannot wrap into the range.
    const int64_t year = static_cast<int64_t>(value / 100);
    const int month = static_cast<int>(value % 100);
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12)
        return 0;
    EntryDays &days = Marks()[control];
    const EntryDays wanted{static_cast<int16_t>(year), static_cast<int16_t>(month),
                           static_cast<uint32_t>(static_cast<uint64_t>(lparam) & 0x7FFFFFFFu)};
    if (days.Year != wanted.Year || days.Month != wanted.Month || days.Days != wanted.Days) {
        days = wanted;
        Repaint(control);
    }
    return 1;
}

bool IsEntryDay(ControlHandle control, const CalendarInstance &calendar, int day) {
    const auto found = Marks().find(control);
    // The day is checked before it becomes a shift count; day 31 reads bit 30.
    if (found == Marks().end() || day < 1 || day > 31)
        return false;
    const EntryDays &days = found->second;
    return days.Year == calendar.Year && days.Month == calendar.Month &&
           (days.Days >> (day - 1) & 1u) != 0;
}

void ForgetEntryDays(ControlHandle control) {
    Marks().erase(control);
}

RECT EntryMarkRect(const RECT &cell) {
    // A cell 30 pixels wide gets a bar of 10, starting 10 from its left edge.
    const int width = std::max(2, static_cast<int>((cell.right - cell.left) / 3));
    const int left = cell.left + (cell.right - cell.left - width) / 2;
    // Clear of the cell's last row, where the cursor's focus rectangle lies.
    const int bottom = cell.bottom - 1;
    return RECT{static_cast<int16_t>(left), static_cast<int16_t>(bottom - 2),
                static_cast<int16_t>(left + width), static_cast<int16_t>(bottom)};
}

} // namespace qmx
