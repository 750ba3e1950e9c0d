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
    while (out.size() > 1 && out.back() == platform::kPathSeparator)
        out.pop_back();
    return out;
}

DataDirectoryCheck CheckDataDirectoryName(std::string_view dir) {
    DataDirectoryCheck check;
    check.Path = ListForm(dir);
    if (check.Path.empty()) {
        check.Fault = DataDirectoryFault::Missing;
        return check;
    }
    check.Unholdable = platform::Cp932CannotHold(check.Path);
    // A line end would cut the value of its settings line.
    for (const char32_t end : {U'\r', U'\n'})
        if (check.Path.find(static_cast<char>(end)) != std::string::npos)
            check.Unholdable += end;
    if (!check.Unholdable.empty())
        check.Fault = DataDirectoryFault::NotInCodePage;
    return check;
}

std::string ChosenDirectory(std::string_view typed, std::string_view listed) {
    if (typed.empty() || typed.front() == platform::kPathSeparator)
        return std::string(typed);
    return platform::WithTrailingSeparator(std::string(listed)) + std::string(typed);
}

DataDirectoryCheck CheckDataDirectory(std::string_view dir) {
    const DataDirectoryCheck named = CheckDataDirectoryName(dir);
    DataDirectoryCheck check;
    check.Path = named.Path;
    if (check.Path.empty() || !platform::IsDirectory(check.Path)) {
        check.Fault = DataDirectoryFault::Missing;
        return check;
    }
    const std::string probe = platform::WithTrailingSeparator(check.Path) + kProbeName;
    if (!platform::ReplaceFileAtomically(probe, "", &check.Error)) {
        check.Fault = DataDirectoryFault::NotWritable;
        return check;
    }
    platform::RemoveFile(probe);
    return named;
}

std::string DataDirectoryMessage(const DataDirectoryCheck &check) {
    const std::string name = "「" + check.Path + "」";
    switch (check.Fault) {
    case DataDirectoryFault::None:
        return {};
    case DataDirectoryFault::Missing:
        return "ディレクトリ" + name + "が見つかりません。" + CrLf +
               "日記を保存する、存在するディレクトリを指定してください。";
    case DataDirectoryFault::NotWritable:
        return "ディレクトリ" + name + "に書き込めません（" + platform::FileErrorText(check.Error) +
               "）。" + CrLf + "日記を保存できるディレクトリを指定してください。";
    case DataDirectoryFault::NotInCodePage: {
        return "ディレクトリ名" + name +
               "には、設定ファイルに書けない文字があります: " + ListedCharacters(check.Unholdable) +
               CrLf + "この文字を使わない名前のディレクトリを指定してください。";
    }
    }
    return {};
}

} // namespace velmarl
