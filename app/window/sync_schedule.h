// The main window's sync schedule: the sync at start, one every so many
// minutes at the clock's tick, the one the menu asks for and the one at the
// close, and what the user is told of them. A sync runs on a thread of its
// own, so that the window stays responsive through a first sync of years
// and shows how far it is; the one at the close runs while the window waits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/model/program_state.h"
#include "app/sync/sync_engine.h"

namespace velmarl {

// What the schedule counts time by. Tests put in their own to reach the next
// sync without waiting minutes, and a short close to see it run out.
struct SyncTiming {
    // The steady clock's seconds, which space the automatic syncs; empty: the real one.
    std::function<int64_t()> Seconds;
    // How long the sync at the close may keep the window up, whatever the server does.
    int ClosingLimitMs = 10000;
};

// What the schedule needs of the window around it.
struct SyncScheduleHost {
    std::function<bool()> Editing;      // an entry is open in the editor
    std::function<bool()> QuestionOpen; // the question about a change made elsewhere is open
    std::function<bool()> SaveMonth;    // the shown month saved; false: the user was told
    std::function<void(const SyncReport &)> Synced; // after a sync ran, whatever its outcome
    // While a sync runs (true) Poll is to be called every moment; Status changes then.
    std::function<void(bool)> Polling;
};

class SyncSchedule {
public:
    SyncSchedule(const ProgramState &state, SyncScheduleHost host);
    ~SyncSchedule(); // a sync still running is stopped: the next one goes on from it
    SyncSchedule(const SyncSchedule &) = delete;
    SyncSchedule &operator=(const SyncSchedule &) = delete;

    void SetTiming(SyncTiming timing) { timing_ = std::move(timing); }

    // At load and at each clock tick: a sync when automatic syncs are set and
    // their minutes have passed since the last one.
    void WhenDue();
    // One sync now: the shown month saved, the sync run, the user told. An
    // automatic sync skips while an entry is being edited and tells of a
    // failure once until a sync succeeds again.
    void Now(bool automatic);
    // The close, when automatic syncs are set: one last sync within
    // ClosingLimitMs, a failure always told. A sync running then is stopped
    // instead, quietly: what it sent is recorded, the next sync sends the rest.
    void AtClose();

    bool Running() const { return running_ != nullptr; }
    // While a sync runs, how far it is ("同期中: 送信 120 / 3652 日"); else "".
    std::string Status() const;
    // While a sync runs: the progress taken in, and once it has ended, its
    // outcome handled and told.
    void Poll();

private:
    struct Background;

    int64_t Seconds() const;
    void Tell(const std::string &message, bool failure, bool automatic);
    void Start(SyncRun run, bool automatic);
    void Ended(const SyncReport &report, bool automatic);
    void StopRunning();

    const ProgramState &state_;
    SyncScheduleHost host_;
    SyncTiming timing_;
    int64_t lastSync_ = 0; // seconds of the clock at the last automatic sync
    bool syncing_ = false;
    bool failureTold_ = false;
    bool closing_ = false; // the sync at the close is running
    std::unique_ptr<Background> running_;
    std::string status_;
};

} // namespace velmarl
