#include "app/sync/sync_command.h"

#include <cstdio>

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
    const SyncReport report = RunSync(run);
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
