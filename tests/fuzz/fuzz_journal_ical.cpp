// Any bytes as an iCalendar text: reading never fails hard, and the days read,
// written and read again come back the same after the first round, so a day
// that went through a calendar server once stays as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/exchange/journal_ical.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const velmarl::JournalParse first = velmarl::ParseJournalCalendar(bytes);
    if (first.Days.empty())
        return 0;
    const velmarl::JournalParse second =
        velmarl::ParseJournalCalendar(velmarl::JournalCalendarText(first.Days, 0));
    const velmarl::JournalParse third =
        velmarl::ParseJournalCalendar(velmarl::JournalCalendarText(second.Days, 0));
    if (!second.Ok() || second.Days != third.Days)
        std::abort();
    for (const velmarl::JournalDay &day : first.Days)
        if (!day.Text.empty() && day.Text.compare(day.Text.size() - 2, 2, "\r\n") != 0)
            std::abort();
    return 0;
}
