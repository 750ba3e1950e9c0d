// Two-way sync of the diary with a CalDAV calendar collection: one resource
// per day with an entry ("YYYYMMDD.ics", one VJOURNAL; other programs'
// entries of a day are blocks of its text, each synced with its own), the state of the last
// sync in the data directory (sync_state.h), month files written through the
// program's own save. Nothing is lost: a day changed on both sides keeps its
// text here, then a separator line, then the other side's text, and that goes
// back to the server. A failure leaves every day as it was on both sides (days
// already done stay done and recorded), and the next sync takes up the rest;
// each day is recorded as soon as the server or the month file took it, so a
// sync cut off anywhere is taken up the same way. One sync of a data directory
// runs at a time (a lock beside the state). A day removed here is named and
// its text kept beside its month; a resource of a day that cannot be read is
// named and leaves that day alone.
#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/sync/sync_settings.h"
#include "platform/net/http.h"

namespace velmarl {

// Busy: another sync of the same data directory was running; nothing was done.
enum class SyncOutcome { InSync, Conflicts, Failed, Busy };

// How far a sync has come: reading what the server holds, then the
// resources it brings (Done of Total), then the days going to the server
// (sent or removed there, Done of Total), then the month files written.
enum class SyncStep { Reading, Receiving, Sending, Writing };

struct SyncProgress {
    SyncStep Step = SyncStep::Reading;
    int Done = 0, Total = 0;
};

struct SyncRun {
    std::string DataPath; // with a trailing separator
    SyncSettings Settings;
    std::string Password;
    platform::net::HttpTransport *Http = nullptr;
    std::time_t Now = 0;   // 0: the clock
    int TimeoutMs = 30000; // a request without any progress for so long fails
    int DeadlineMs = 0;    // the whole sync ends by then, however the server trickles (0: no limit)
    int LockWaitMs = 0;    // how long to wait for another sync of the data directory to end
    // Told on the sync's own thread as it goes: at its start, after each batch
    // of resources received and after each day sent.
    std::function<void(const SyncProgress &)> Progress;
    // Set from any thread: the request on its way ends and the sync stops
    // there. What was done is recorded, so the next sync goes on from it.
    const std::atomic<bool> *Stop = nullptr;
};

struct SyncReport {
    SyncOutcome Outcome = SyncOutcome::InSync;
    std::string Error;              // Japanese, when Failed or Busy
    std::vector<int> ConflictDays;  // DayKey()s whose texts were put together
    std::vector<std::string> Notes; // Japanese, one line each (conflicts, deletions, days not read,
                                    // characters kept as codes)
    std::vector<int> DeletedDays;   // DayKeys() whose text was removed here or on the server
    std::vector<std::string> KeptFiles; // copies of days removed here, beside their months
    std::set<int> MonthsWritten;        // year * 100 + month of every month file written
    int Sent = 0, Received = 0, Removed = 0;
    bool Stopped = false; // by SyncRun::Stop (Outcome is Failed): the rest waits for the next sync
};

SyncReport RunSync(const SyncRun &run);

// What a sync says when another sync of the data directory is running.
inline constexpr char kSyncBusyMessage[] =
    "この日記のデータディレクトリでは別の同期が実行中です。終わってからもう一度同期してください。";

// The line between the two texts of a day changed on both sides.
std::string ConflictSeparator(std::time_t otherSide);

// What a report says, for a message box or the terminal (Japanese, CR LF between lines).
std::string SyncReportText(const SyncReport &report);

// One line for a status bar or the terminal ("送信 120 / 3652 日").
std::string SyncProgressText(const SyncProgress &progress);

} // namespace velmarl
