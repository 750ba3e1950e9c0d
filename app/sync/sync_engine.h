// Two-way sync of the diary with a CalDAV calendar collection: one resource
// per day with an entry ("YYYYMMDD.ics", one VJOURNAL), the state of the last
// sync in the data directory (sync_state.h), month files written through the
// program's own save. Nothing is lost: a day changed on both sides keeps its
// text here, then a separator line, then the other side's text, and that goes
// back to the server. A failure leaves every day as it was on both sides (days
// already done stay done and recorded), and the next sync takes up the rest.
#pragma once

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "app/sync/sync_settings.h"
#include "platform/net/http.h"

namespace velmarl {

enum class SyncOutcome { InSync, Conflicts, Failed };

struct SyncRun {
    std::string DataPath; // with a trailing separator
    SyncSettings Settings;
    std::string Password;
    platform::net::HttpTransport *Http = nullptr;
    std::time_t Now = 0;   // 0: the clock
    int TimeoutMs = 30000; // a request without any progress for so long fails
    int DeadlineMs = 0;    // the whole sync ends by then, however the server trickles (0: no limit)
};

struct SyncReport {
    SyncOutcome Outcome = SyncOutcome::InSync;
    std::string Error;              // Japanese, when Failed
    std::vector<int> ConflictDays;  // DayKey()s whose texts were put together
    std::vector<std::string> Notes; // Japanese, one line each (conflicts, characters kept as codes)
    std::set<int> MonthsWritten;    // year * 100 + month of every month file written
    int Sent = 0, Received = 0, Removed = 0;
};

SyncReport RunSync(const SyncRun &run);

// The line between the two texts of a day changed on both sides.
std::string ConflictSeparator(std::time_t otherSide);

// What a report says, for a message box or the terminal (Japanese, CR LF between lines).
std::string SyncReportText(const SyncReport &report);

} // namespace velmarl
