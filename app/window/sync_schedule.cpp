#include "app/window/sync_schedule.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "app/sync/caldav_client.h"
#include "app/sync/sync_settings.h"
#include "platform/forms/services.h"

namespace velmarl {

// A sync on its thread: what it tells, taken in by the window's thread at each Poll.
struct SyncSchedule::Background {
    bool Automatic = false;
    std::atomic<bool> Stop{false};
    std::mutex Mutex;
    SyncProgress Progress;            // under Mutex
    std::optional<SyncReport> Report; // under Mutex: set when the sync has ended
    std::thread Thread;
};

SyncSchedule::SyncSchedule(const ProgramState &state, SyncScheduleHost host)
    : state_(state), host_(std::move(host)) {}

SyncSchedule::~SyncSchedule() {
    if (!running_)
        return;
    // The window is gone: nothing of it is told.
    running_->Stop = true;
    running_->Thread.join();
}

void SyncSchedule::StopRunning() {
    if (!running_)
        return;
    // The request on its way ends at once; what the server took is recorded.
    running_->Stop = true;
    running_->Thread.join();
    running_.reset();
    status_.clear();
    host_.Polling(false);
}

std::string SyncSchedule::Status() const {
    return status_;
}

void SyncSchedule::Start(SyncRun run, bool automatic) {
    running_ = std::make_unique<Background>();
    running_->Automatic = automatic;
    Background *b = running_.get();
    run.Stop = &b->Stop;
    run.Progress = [b](const SyncProgress &p) {
        const std::lock_guard<std::mutex> lock(b->Mutex);
        b->Progress = p;
    };
    status_ = SyncProgressText({});
    b->Thread = std::thread([b, run]() mutable {
        // The connections belong to the thread that uses them.
        platform::net::QtHttpTransport http;
        run.Http = &http;
        SyncReport report = RunSync(run);
        const std::lock_guard<std::mutex> lock(b->Mutex);
        b->Report = std::move(report);
    });
    host_.Polling(true);
}

void SyncSchedule::Poll() {
    if (!running_)
        return;
    std::optional<SyncReport> report;
    {
        const std::lock_guard<std::mutex> lock(running_->Mutex);
        status_ = SyncProgressText(running_->Progress);
        report = std::move(running_->Report);
    }
    if (!report)
        return;
    const bool automatic = running_->Automatic;
    running_->Thread.join();
    running_.reset();
    status_.clear();
    host_.Polling(false);
    Ended(*report, automatic);
}

int64_t SyncSchedule::Seconds() const {
    if (timing_.Seconds)
        return timing_.Seconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SyncSchedule::WhenDue() {
    const SyncSettings settings = ReadSyncSettings();
    if (!settings.Configured() || settings.Minutes <= 0)
        return;
    // A question about a change made elsewhere is open (its box runs the
    // clock's ticks): the sync would ask it again over it. It comes at the
    // first tick after the answer.
    if (host_.QuestionOpen())
        return;
    if (lastSync_ != 0 && Seconds() - lastSync_ < int64_t{settings.Minutes} * 60)
        return;
    Now(true);
}

void SyncSchedule::AtClose() {
    if (running_) {
        // The user closes the window during a long sync: it ends now, and
        // the next one goes on from where it stopped.
        StopRunning();
        return;
    }
    const SyncSettings settings = ReadSyncSettings();
    if (!settings.Configured() || settings.Minutes <= 0)
        return;
    closing_ = true;
    Now(true);
    closing_ = false;
}

void SyncSchedule::Tell(const std::string &message, bool failure, bool automatic) {
    // Said once; the next syncs retry quietly. The one at the close is the
    // run's last chance and is always told: what it could not send waits
    // here for the next run.
    if (automatic && failure && failureTold_ && !closing_)
        return;
    if (automatic && failure)
        failureTold_ = true;
    forms::MsgBox(closing_ && failure
                      ? message + CrLf +
                            "日記はこのコンピューターに保存されています。次に同期するときに"
                            "送ります。"
                      : message,
                  failure ? forms::kExclamation : forms::kInformation);
}

void SyncSchedule::Now(bool automatic) {
    if (syncing_ || running_)
        return;
    if (automatic)
        lastSync_ = Seconds();
    const SyncSettings settings = ReadSyncSettings();
    if (!settings.Configured()) {
        if (!automatic)
            Tell("同期先が設定されていません。「同期の設定...」で URL を指定してください。", true,
                 automatic);
        return;
    }
    // At the close the entry being edited was committed or dropped as the
    // user chose; what the month holds is saved and goes to the server.
    if (host_.Editing() && !closing_) {
        if (!automatic)
            Tell("編集中の日記を確定してから同期してください。", true, automatic);
        return;
    }
    if (!host_.SaveMonth())
        return; // the user was told; nothing is synced over unsaved text
    const Result<PasswordLookup> found = LoadSyncPassword(settings);
    if (!found.Ok() || (!found.Value().Found && !settings.User.empty())) {
        Tell(found.Ok()
                 ? "同期のパスワードが保存されていません。「同期の設定...」で入力してください。"
                 : found.Message(),
             true, automatic);
        return;
    }
    const PasswordLookup &password = found.Value();
    SyncRun run;
    run.DataPath = state_.DataPath;
    run.Settings = settings;
    run.Password = password.Password;
    if (!closing_)
        return Start(std::move(run), automatic);
    // The user is leaving: a server that does not answer, or answers a
    // byte at a time, keeps the window up for a short while at most.
    run.TimeoutMs = timing_.ClosingLimitMs;
    run.DeadlineMs = timing_.ClosingLimitMs;
    platform::net::QtHttpTransport http;
    run.Http = &http;
    syncing_ = true;
    const SyncReport report = RunSync(run);
    syncing_ = false;
    Ended(report, automatic);
}

void SyncSchedule::Ended(const SyncReport &report, bool automatic) {
    host_.Synced(report);
    if (report.Outcome == SyncOutcome::Busy && automatic && !closing_) {
        lastSync_ = 0; // another program syncs this data directory: the next tick tries again
        return;
    }
    if (report.Outcome == SyncOutcome::Failed || report.Outcome == SyncOutcome::Busy) {
        Tell(SyncReportText(report), true, automatic);
        return;
    }
    failureTold_ = false;
    // A day removed here by a sync is always told, with where its text was kept.
    if (!automatic || report.Outcome == SyncOutcome::Conflicts || !report.KeptFiles.empty())
        Tell(SyncReportText(report), false, automatic);
}

} // namespace velmarl
