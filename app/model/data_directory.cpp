/*
 * Decides whether a directory can hold the diary and, when it cannot, builds the Japanese message
 * that tells the user why. The full check goes from existence to a trial write to the name, and
 * the first fault found ends it. Paths are brought to list form before they are tested or quoted.
 */
#include "app/model/data_directory.h"

#include "app/model/program_state.h"
#include "app/model/text_file_status.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

constexpr char kProbeName[] = ".velmarl-write-test";

} // namespace

// Without the trailing separator, as the directory list shows a path ("/" stays).
std::string ListForm(std::string_view dir) {
    std::string out(dir);
    // Stopping at one character keeps the root: "///" ends as "/", "/a//" as "/a", and an empty
    // path stays empty.
    while (out.size() > 1 && out.back() == platform::kPathSeparator)
        out.pop_back();
    return out;
}

namespace {

std::string Named(const std::string &path) {
    return "「" + path + "」";
}

DataDirectoryCheck Missing(const std::string &path) {
    return Fail(DataDirectoryFault::Missing,
                "ディレクトリ" + Named(path) + "が見つかりません。" + CrLf +
                    "日記を保存する、存在するディレクトリを指定してください。");
}

} // namespace

DataDirectoryCheck CheckDataDirectoryName(std::string_view dir) {
    const std::string path = ListForm(dir);
    if (path.empty())
        return Missing(path);
    std::u32string unholdable = platform::Cp932CannotHold(path);
    // A line end would cut the value of its settings line.
    for (const char32_t end : {U'\r', U'\n'})
        if (path.find(static_cast<char>(end)) != std::string::npos)
            unholdable += end;
    if (!unholdable.empty())
        return Fail(
            DataDirectoryFault::NotInCodePage,
            "ディレクトリ名" + Named(path) +
                "には、設定ファイルに書けない文字があります: " + ListedCharacters(unholdable) +
                CrLf + "この文字を使わない名前のディレクトリを指定してください。");
    return {};
}

std::string ChosenDirectory(std::string_view typed, std::string_view listed) {
    // Typing nothing gives an empty path, which the checks report as Missing. With "/a" listed,
    // "b" gives "/a/b" and "/b" stays "/b".
    if (typed.empty() || typed.front() == platform::kPathSeparator)
        return std::string(typed);
    return platform::WithTrailingSeparator(std::string(listed)) + std::string(typed);
}

DataDirectoryCheck CheckDataDirectory(std::string_view dir) {
    const std::string path = ListForm(dir);
    if (path.empty() || !platform::IsDirectory(path))
        return Missing(path);
    const std::string probe = platform::WithTrailingSeparator(path) + kProbeName;
    // Writing a real file also notices what permission bits do not tell, such as a read-only
    // mount.
    if (int error = 0; !platform::ReplaceFileAtomically(probe, "", &error))
        return Fail(DataDirectoryFault::NotWritable,
                    "ディレクトリ" + Named(path) + "に書き込めません（" +
                        platform::FileErrorText(error) + "）。" + CrLf +
                        "日記を保存できるディレクトリを指定してください。",
                    error);
    platform::RemoveFile(probe);
    // The name comes last, so a directory with both faults is reported as NotWritable.
    return CheckDataDirectoryName(dir);
}

} // namespace velmarl
