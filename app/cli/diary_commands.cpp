/*
 * Runs the search, export and import modes over a data directory and maps their results to exit
 * statuses. Each command leaves the work to a model or exchange function, then reports problems on
 * stderr through Tell. Only the search writes to stdout, so its lines can be piped while the
 * messages stay apart.
 */
#include "app/cli/diary_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/exchange/diary_export.h"
#include "app/exchange/journal_import.h"
#include "app/model/diary_files.h"
#include "app/model/diary_search.h"
#include "platform/system/clock.h"

namespace velmarl {
namespace {

void Tell(const std::string &message) {
    std::fprintf(stderr, "velmarl: %s\n", message.c_str());
}

int Finish(const ExportResult &exported) {
    if (!exported.Ok()) {
        Tell(exported.Message());
        return 1;
    }
    // An export that worked but left something out still ends with 1, after saying what.
    if (!exported.Value().LeftOut.empty()) {
        Tell(exported.Value().LeftOut);
        return 1;
    }
    return 0;
}

} // namespace

int SearchCommand(const std::string &text, const std::string &dataPath) {
    if (text.empty()) {
        Tell("検索する文字列を指定してください");
        return kCommandUsageExit;
    }
    const SearchResult result = SearchDiary(dataPath, text);
    if (!result.Directory.Ok()) {
        Tell(result.Directory.Message());
        return kCommandUsageExit;
    }
    std::string out;
    // Ten characters of date, a tab and the closing null take 12 of the 16 bytes.
    char date[16];
    for (const SearchHit &hit : result.Hits) {
        std::snprintf(date, sizeof date, "%04d-%02d-%02d\t", hit.Year, hit.Month, hit.Day);
        out += date;
        out += hit.Line;
        out += '\n';
    }
    // Lines that never reached the output (a full disk, a closed pipe) are a
    // failure, not a search that found nothing.
    const bool written =
        std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    // Kept at once, because the messages printed below may change errno before strerror needs it.
    const int writeError = errno;
    // Skipped files are named, but they do not change the exit status.
    for (const std::string &path : result.UnreadableFiles)
        Tell("日記ファイル " + path + " を読み込めなかったため、検索していません");
    if (!written) {
        Tell(std::string("検索結果を書き込めません: ") + std::strerror(writeError));
        return kCommandUsageExit;
    }
    return result.Hits.empty() ? 1 : 0;
}

int ExportIcsCommand(const std::string &file, const std::string &dataPath) {
    return Finish(
        ExportCalendarFile(dataPath, nullptr, file, DiaryOwnFilesOf(dataPath), std::time(nullptr)));
}

int ExportTextCommand(const std::string &file, const std::string &dataPath) {
    return Finish(ExportTextFile(dataPath, nullptr, file, DiaryOwnFilesOf(dataPath)));
}

int ImportIcsCommand(const std::string &file, const std::string &dataPath) {
    if (file.empty()) {
        Tell("取り込む iCalendar ファイルを指定してください");
        return kCommandUsageExit;
    }
    const LocalDateTime now = platform::CurrentLocalTime();
    const ImportResult imported = ImportJournalFile(file, dataPath, {now.Year, now.Month, now.Day});
    std::string summary = ImportSummary(imported);
    // Puts the program's prefix on each further line of the summary. The search resumes at at + 1,
    // past the line feed just put back; starting at at would find the same one forever.
    for (std::size_t at = summary.find('\n'); at != std::string::npos;
         at = summary.find('\n', at + 1))
        summary.replace(at, 1, "\nvelmarl: ");
    Tell(summary);
    // Ok() is tested first, so Value() is read only from an import that has one. An incomplete
    // import also gives 1.
    return imported.Ok() && imported.Value().Complete() ? 0 : 1;
}

} // namespace velmarl
