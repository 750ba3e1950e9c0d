#include "app/window/sync_schedule.h"

#include <chrono>
#include <utility>

#include "app/sync/caldav_client.h"
#include "app/sync/sync_settings.h"
#include "platform/forms/services.h"

namespace velmarl {

SyncSchedule::SyncSchedule(const ProgramState &state, SyncScheduleHost host)
    : state_(state), host_(std::move(host)) {}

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
    if (syncing_)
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
    platform::net::QtHttpTransport http;
    SyncRun run;
    run.DataPath = state_.DataPath;
    run.Settings = settings;
    run.Password = password.Password;
    run.Http = &http;
    // The user is leaving: a server that does not answer, or answers a
    // byte at a time, keeps the window up for a short while at most.
    if (closing_) {
        run.TimeoutMs = timing_.ClosingLimitMs;
        run.DeadlineMs = timing_.ClosingLimitMs;
    }
    syncing_ = true;
    const SyncReport report = RunSync(run);
    syncing_ = false;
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
