#include "app/sync/sync_command.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "app/sync/sync_engine.h"
#include "app/sync/sync_settings.h"

namespace velmarl {
namespace {

constexpr int kConflictsExit = 1;
constexpr int kFailedExit = 2;
constexpr int kBusyExit = 1;
constexpr int kLockWaitMs = 5000;

int Failed(const std::string &message) {
    std::fprintf(stderr, "velmarl: %s\n", message.c_str());
    return kFailedExit;
}

// The report's lines end in CR LF for message boxes; a terminal wants LF.
std::string Lines(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// How far the sync is, on stderr: on a terminal one line that updates; else
// (a log, a pipe) a line after the first second and then every few seconds,
// so that a short sync says nothing more than before.
class ProgressOnStderr {
public:
    ProgressOnStderr() : terminal_(::isatty(2) == 1), start_(Clock::now()) {}
    ~ProgressOnStderr() {
        if (terminal_ && shown_)
            std::fputs("\r\x1b[K", stderr);
    }
    ProgressOnStderr(const ProgressOnStderr &) = delete;
    ProgressOnStderr &operator=(const ProgressOnStderr &) = delete;

    void operator()(const SyncProgress &progress) {
        const Clock::time_point now = Clock::now();
        const bool finished = progress.Step == SyncStep::Sending && progress.Done == progress.Total;
        if (terminal_) {
            if (shown_ && now - last_ < kTerminalEvery && !finished)
                return;
            std::fprintf(stderr, "\r%s\x1b[K", SyncProgressText(progress).c_str());
        } else {
            const bool due = shown_ ? now - last_ >= kLineEvery || (finished && progress.Total > 0)
                                    : now - start_ >= kFirstLineAfter;
            if (!due)
                return;
            std::fprintf(stderr, "%s\n", SyncProgressText(progress).c_str());
        }
        std::fflush(stderr);
        shown_ = true;
        last_ = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kTerminalEvery = std::chrono::milliseconds(100);
    static constexpr auto kFirstLineAfter = std::chrono::seconds(1);
    static constexpr auto kLineEvery = std::chrono::seconds(10);
    bool terminal_;
    bool shown_ = false;
    Clock::time_point start_, last_;
};

} // namespace

int SyncCommand(const std::string &dataPath) {
    const SyncSettings settings = ReadSyncSettings();
    if (!settings.Configured())
        return Failed("同期先が設定されていません。「同期の設定...」で URL を指定してください "
                      "(VELMAR.INI の [VELMARL] SyncUrl)。");
    const Result<PasswordLookup> found = LoadSyncPassword(settings);
    if (!found.Ok())
        return Failed(found.Message());
    const PasswordLookup &password = found.Value();
    if (!password.Found && !settings.User.empty())
        return Failed("同期のパスワードが保存されていません。「同期の設定...」で入力するか、" +
                      std::string(kSyncPasswordFileVariable) + " でファイルを指定してください。");
    platform::net::QtHttpTransport http;
    SyncRun run;
    run.DataPath = dataPath;
    run.Settings = settings;
    run.Password = password.Password;
    run.Http = &http;
    // A sync that is running (the window's, another script's) usually ends soon.
    run.LockWaitMs = kLockWaitMs;
    SyncReport report;
    {
        ProgressOnStderr progress;
        run.Progress = [&progress](const SyncProgress &p) { progress(p); };
        report = RunSync(run);
    }
    const std::string text = Lines(SyncReportText(report));
    switch (report.Outcome) {
    case SyncOutcome::InSync: {
        // The summary on stdout; each day removed or put together is named
        // on stderr, where a script's user sees it.
        const std::size_t firstLine = text.find('\n');
        std::printf("%s\n", text.substr(0, firstLine).c_str());
        if (firstLine != std::string::npos)
            std::fprintf(stderr, "%s\n", text.substr(firstLine + 1).c_str());
        return 0;
    }
    case SyncOutcome::Conflicts:
        std::fprintf(stderr, "%s\n", text.c_str());
        return kConflictsExit;
    case SyncOutcome::Busy:
        std::fprintf(stderr, "velmarl: %s\n", text.c_str());
        return kBusyExit;
    case SyncOutcome::Failed:
        break;
    }
    return Failed(text);
}

} // namespace velmarl
