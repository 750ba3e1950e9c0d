// The journal's conversions that need no iCalendar library, so that they stay
// in the program while the rest of journal_ical.h may come from a module.
#include "app/exchange/journal_ical.h"

#include <cstdio>

#include "platform/system/cp932.h"

namespace velmarl {
std::string JournalTextFromCp932(std::string_view bytes) {
    return platform::Cp932ToUtf8(bytes);
}

std::string JournalUid(int year, int month, int day) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-diary@velmarl", year, month, day);
    return buf;
}

} // namespace velmarl
