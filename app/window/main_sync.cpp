// FrmMain's side of the sync: the two Option items, the automatic syncs, and
// the shown month kept in step with what a sync wrote.
#include <chrono>
#include <utility>

#include "app/dialogs/sync_dialog.h"
#include "app/model/program_state.h"
#include "app/sync/sync_engine.h"
#include "app/sync/sync_settings.h"
#include "app/window/main_window.h"
#include "platform/forms/services.h"

namespace velmarl {
namespace {

constexpr int kClosingSyncTimeoutMs = 10000;

std::function<int64_t()> &SyncClock() {
    static std::function<int64_t()> clock;
    return clock;
}

int64_t Seconds() {
    if (const auto &clock = SyncClock())
        return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void SetSyncClock(std::function<int64_t()> clock) {
    SyncClock() = std::move(clock);
}

void MainWindow::SyncSettingsCommand() {
    ShowSyncSettings();
}

void MainWindow::SyncWhenDue() {
    const SyncSettings settings = ReadSyncSettings();
    if (!settings.Configured() || settings.Minutes <= 0)
        return;
    // A question about a change made elsewhere is open (its box runs the
    // clock's ticks): the sync would ask it again over it. It comes at the
    // first tick after the answer.
    if (askingAboutChange_)
        return;
    if (lastSync_ != 0 && Seconds() - lastSync_ < int64_t{settings.Minutes} * 60)
        return;
    SyncNowCommand(true);
}

void MainWindow::SyncNowCommand(bool automatic) {
    if (syncing_)
        return;
    if (automatic)
        lastSync_ = Seconds();
    const SyncSettings settings = ReadSyncSettings();
    const auto tell = [&](const std::string &message, bool failure) {
        // Said once; the next syncs retry quietly. The one at the close is
        // the run's last chance and is always told: what it could not send
        // waits here for the next run.
        if (automatic && failure && syncFailureTold_ && !closing_)
            return;
        if (automatic && failure)
            syncFailureTold_ = true;
        forms::MsgBox(closing_ && failure
                          ? message + CrLf +
                                "日記はこのコンピューターに保存されています。次に同期するときに"
                                "送ります。"
                          : message,
                      failure ? forms::kExclamation : forms::kInformation);
    };
    if (!settings.Configured()) {
        if (!automatic)
            tell("同期先が設定されていません。「同期の設定...」で URL を指定してください。", true);
        return;
    }
    // At the close the entry being edited was committed or dropped as the
    // user chose; what the month holds is saved and goes to the server.
    if (entryEditor_.Editing() && !closing_) {
        if (!automatic)
            tell("編集中の日記を確定してから同期してください。", true);
        return;
    }
    if (!SaveMonth())
        return; // the user was told; nothing is synced over unsaved text
    const PasswordLookup password = LoadSyncPassword(settings);
    if (!password.Problem.empty() || (!password.Found && !settings.User.empty())) {
        tell(password.Problem.empty()
                 ? "同期のパスワードが保存されていません。「同期の設定...」で入力してください。"
                 : password.Problem,
             true);
        return;
    }
    platform::net::QtHttpTransport http;
    SyncRun run;
    run.DataPath = state_.DataPath;
    run.Settings = settings;
    run.Password = password.Password;
    run.Http = &http;
    // The user is leaving: a server that does not answer, or answers a
    // byte at a time, keeps the window up for a short while at most.
    if (closing_) {
        run.TimeoutMs = kClosingSyncTimeoutMs;
        run.DeadlineMs = kClosingSyncTimeoutMs;
    }
    syncing_ = true;
    const SyncReport report = RunSync(run);
    syncing_ = false;
    if (report.MonthsWritten.count(CurYear() * 100 + CurMonth()) != 0)
        LoadMonth(); // saved just before, so nothing unsaved is dropped
    RefreshSearch();
    if (report.Outcome == SyncOutcome::Busy && automatic && !closing_) {
        lastSync_ = 0; // another program syncs this data directory: the next tick tries again
        return;
    }
    if (report.Outcome == SyncOutcome::Failed || report.Outcome == SyncOutcome::Busy) {
        tell(SyncReportText(report), true);
        return;
    }
    syncFailureTold_ = false;
    // A day removed here by a sync is always told, with where its text was kept.
    if (!automatic || report.Outcome == SyncOutcome::Conflicts || !report.KeptFiles.empty())
        tell(SyncReportText(report), false);
}

} // namespace velmarl
