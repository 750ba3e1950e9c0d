/*
 * Works out the per-user configuration and data directories from environment variables, and
 * creates directory paths or copies them into caller buffers. Both directory lookups go through
 * one rule in Place, which reads the environment on each call and creates nothing; making the
 * directory is a separate call to MakeDirectories.
 */
#include "platform/system/places.h"

#include "base/utf8.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// An unset variable and an empty one look the same to callers.
std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSeparators(std::string dir) {
    // Stops at one character so that "/" stays the root.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// Override, else XDG base + "/velmarl", else home + fallback + "/velmarl".
std::string Place(const char *override, const char *xdgVariable, const char *homeRelative) {
    // An override is taken whole: it may be relative, and no "/velmarl" is added.
    std::string dir = Environment(override);
    if (!dir.empty())
        return WithoutTrailingSeparators(dir);
    std::string base = Environment(xdgVariable);
    if (base.empty() || base[0] != '/') { // the XDG rules ignore relative bases
        const std::string home = Environment("HOME");
        base = (home.empty() ? std::string("/tmp") : home) + homeRelative;
    }
    return WithoutTrailingSeparators(base) + "/velmarl";
}

} // namespace

std::string WindowsDirectory() {
    return Place(kWindowsDirVariable, "XDG_CONFIG_HOME", "/.config");
}

std::string ProgramDirectory() {
    return Place(kProgramDirVariable, "XDG_DATA_HOME", "/.local/share");
}

bool MakeDirectories(const std::string &dir) {
    // For "/a/b" this makes "/a", then "/a/b". Results are ignored since existing parents fail
    // too; the final stat decides.
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/')
            ::mkdir(dir.substr(0, pos).c_str(), 0700);
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

UINT CopyToBuffer(const std::string &text, char *buffer, UINT size) {
    if (!buffer || size == 0)
        return 0;
    // Never leave half a character at the end of the buffer.
    const std::size_t n = base::Utf8HeadBytes(text, size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

} // namespace platform

UINT GetWindowsDirectory(char *buffer, UINT size) {
    const std::string dir = platform::WindowsDirectory();
    platform::CopyToBuffer(dir, buffer, size);
    // The full length, even if the copy was cut: a result of size or more means truncation.
    return static_cast<UINT>(dir.size());
}
