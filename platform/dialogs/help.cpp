/*
 * Finds a help file on disk and reports the outcome in a message box. WinHelp passes the name to
 * FindHelpFile, and its empty or non-empty result picks the message. The only call that returns
 * TRUE is HELP_QUIT, which is answered before the name is looked at.
 */
#include "platform/dialogs/help.h"

#include <unistd.h>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/places.h"
#include "platform/windows/message_box.h"

namespace {

constexpr char kHelpCaption[] = "ヘルプ";

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    // When getcwd fails, for instance because the path does not fit the buffer, the result is
    // empty and the search skips this directory.
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

std::string Leaf(const std::string &path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

namespace platform {

std::string FindHelpFile(const std::string &helpFile) {
    if (helpFile.empty())
        return {};
    // A name with a directory is looked for there alone. The directory part is kept as written and
    // the last part takes the spelling FindFileNoCase returns.
    if (helpFile.find(kPathSeparator) != std::string::npos) {
        const std::size_t slash = helpFile.rfind(kPathSeparator);
        const std::string dir = helpFile.substr(0, slash + 1);
        const auto found = FindFileNoCase(dir, helpFile.substr(slash + 1));
        return found ? dir + *found : std::string();
    }
    for (const std::string &dir : {ProgramDirectory(), WindowsDirectory(), CurrentDirectory()}) {
        if (dir.empty())
            continue;
        const std::string withSeparator = WithTrailingSeparator(dir);
        if (const auto found = FindFileNoCase(withSeparator, helpFile))
            return withSeparator + *found;
    }
    return {};
}

} // namespace platform

BOOL WinHelp(HWND owner, const char *helpFile, UINT command, DWORD data) {
    (void)data;
    if (command == HELP_QUIT)
        return TRUE;
    // A std::string must not be built from a null pointer, so null becomes an empty name, which
    // finds nothing.
    const std::string name = helpFile ? helpFile : "";
    const std::string found = platform::FindHelpFile(name);
    const std::string text =
        found.empty() ? "ヘルプ ファイル \"" + Leaf(name) + "\" が見つかりません。"
                      : "ヘルプ ファイル \"" + found +
                            "\" は見つかりましたが、この形式のヘルプを表示できるビューアーが"
                            "このシステムにはありません。";
    MessageBox(owner, text.c_str(), kHelpCaption, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}
