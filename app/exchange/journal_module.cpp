// libvelmarl_ical.so: the table of the iCalendar functions over libical that
// velmarl loads on first use (exchange_module.h), apart from the network's,
// so that an export loads neither Qt Network nor libsecret. Only the entry is
// exported; everything linked in stays the module's own.
#include "app/exchange/exchange_module.h"

namespace velmarl {
namespace {

std::string CalendarText(const std::vector<JournalDay> &days, std::time_t stamp) {
    return JournalCalendarText(days, stamp);
}

const JournalFunctions kFunctions = {
    kJournalVersion, &JournalDateWritable, &CalendarText,         &JournalSyncText,
    &CarriedCp932,   &JournalDayBytes,     &ParseJournalCalendar, &JournalEditedText,
};

} // namespace
} // namespace velmarl

extern "C" __attribute__((visibility("default"))) const velmarl::JournalFunctions *
velmarl_journal_functions() {
    return &velmarl::kFunctions;
}
