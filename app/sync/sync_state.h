// What the last sync left: for each day, the server resources it went to,
// their ETags and hashes of the day's bytes and of each entry's as synced. Kept in the file
// "sync-state" in the data directory (UTF-8 text, a line a day), replaced
// atomically at the end of a sync; while it runs, each day the server or the
// month file has taken is appended to it at once (a later line of a day wins),
// so that a sync cut off anywhere leaves a true record of what it did. It
// belongs to one server collection and user: for another one the sync starts
// afresh.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <vector>

#include "app/model/own_files.h" // kSyncStateFile, kSyncLockFile
#include "app/model/result.h"

namespace velmarl {

// Locked (flock) by the one sync of the data directory that runs.

// One server resource of a day, as last synced.
struct SyncedResource {
    std::string Href; // the resource's path on the server, as the server wrote it
    std::string ETag; // "" when not known: the server's copy is read again
    std::string Hash; // SHA-256 of its entry's text (as the day's bytes) when synced; "" for none
    std::string Uid;  // the resource's UID when another program made it, else ""
    friend bool operator==(const SyncedResource &, const SyncedResource &) = default;
};

// A day as last synced: its text and every resource that held an entry of
// it, in the order the day shows them (one block each when there are several).
struct SyncedDay {
    std::string Hash; // SHA-256 of the day's bytes when last synced; "" for no text
    std::vector<SyncedResource> Resources;
    friend bool operator==(const SyncedDay &, const SyncedDay &) = default;
};

// A day about to be written to its month file, and its state once written.
struct PendingDay {
    std::string Written;          // SHA-256 of the bytes written ("" for none)
    std::optional<SyncedDay> Day; // nothing: the day leaves the state
    friend bool operator==(const PendingDay &, const PendingDay &) = default;
};

struct SyncState {
    std::string Url, User;
    std::string SyncToken;         // from the server's last listing ("" for none)
    std::map<int, SyncedDay> Days; // key year*10000 + month*100 + day
    // Days whose PUT or DELETE was on its way when the sync was cut off (or
    // had no answer): the hash of the bytes it sent ("" for a DELETE). A
    // server holding exactly those bytes (or none) took them.
    std::map<int, std::string> Sending;
    // The entries of days of several whose PUT was on its way when the sync
    // was cut off: href → the hash of the entry's text sent. An entry holding
    // exactly that took it.
    std::map<int, std::map<std::string, std::string>> SendingEntries;
    // Days the month file was about to take when the sync was cut off: a
    // day whose bytes there now are the ones written has that state.
    std::map<int, PendingDay> Pending;
    // The file's last line was cut off (a sync killed while appending): it
    // is written whole before anything is appended to it again.
    bool Torn = false;
    // Read from a file of the first format, whose oldest writers recorded
    // hrefs percent-decoded (they are matched against the listing both ways).
    bool OldHrefs = false;
    friend bool operator==(const SyncState &, const SyncState &) = default;
};

// The state in dataPath (a directory with a trailing separator). A missing
// file is an empty state; an unreadable or damaged one fails (nothing is
// decided on a state that could not be read).
Result<SyncState> LoadSyncState(const std::string &dataPath);

Status SaveSyncState(const std::string &dataPath, const SyncState &state);

// A day's new state (nothing: the day left the state), as one change; or,
// with Sending, the hash of bytes about to be sent for the day ("" when the
// day is about to be deleted on the server); or, with Pending, what the day
// is about to become in its month file; or, with Entry, the text about to be
// sent for one entry of a day of several.
struct SyncedDayChange {
    int Key = 0;
    std::optional<SyncedDay> Day;
    std::optional<std::string> Sending = std::nullopt;
    std::optional<PendingDay> Pending = std::nullopt;
    // With Entry, an entry's PUT about to be made: its href and the hash of its text.
    std::optional<std::pair<std::string, std::string>> Entry = std::nullopt;
};

// Appends changes to the state file that SaveSyncState wrote; with durable,
// flushed to disk before it returns.
Status AppendSyncState(const std::string &dataPath, const std::vector<SyncedDayChange> &changes,
                       bool durable);

inline int DayKey(int year, int month, int day) {
    return year * 10000 + month * 100 + day;
}

} // namespace velmarl
