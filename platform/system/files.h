// Files as the program's text files need them: names found whatever their
// case (files copied from the original platform often come in lower case),
// whole-file reads, and replacement that never leaves a half-written file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

// The native separator, used wherever a directory gets a trailing one.
inline constexpr char kPathSeparator = '/';

// Directory with one trailing separator.
PLATFORM_API std::string WithTrailingSeparator(std::string_view dir);

// The name of an existing file in dir that equals name without regard to
// ASCII case; the exact name wins when several match. Nothing when none exists.
[[nodiscard]] PLATFORM_API std::optional<std::string> FindFileNoCase(std::string_view dir,
                                                                     std::string_view name);

// dir + the name found by FindFileNoCase, or dir + name when there is none yet.
PLATFORM_API std::string ResolveFileNoCase(std::string_view dir, std::string_view name);

// The error code of a symbolic link whose target does not exist (negative, so
// never a system one).
inline constexpr int kDanglingLinkError = -2;

// The file path names, following a symbolic link to its end. False with the
// error (kDanglingLinkError, ELOOP, ...) when it is a link that leads nowhere.
[[nodiscard]] PLATFORM_API bool LinkTarget(const std::string &path, std::string &target,
                                           int *error = nullptr);

[[nodiscard]] PLATFORM_API bool IsDirectory(const std::string &path);

// What a file is, whatever the name it is reached by (a relative path, a
// symbolic link to it or to its folder, a hard link): two paths name the
// same file when their identities are equal.
struct FileIdentity {
    uint64_t Device = 0, Inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
// The identity of the file path names (links followed); nothing when there is none.
[[nodiscard]] PLATFORM_API std::optional<FileIdentity> IdentityOf(const std::string &path);

// The whole file. On failure returns false with errno-style code in error
// (ENOENT for a missing file, EISDIR for a directory, EINVAL for anything
// else that is not a regular file).
// A file larger than limit bytes is not read: EFBIG.
[[nodiscard]] PLATFORM_API bool ReadWholeFile(const std::string &path, std::string &bytes,
                                              int *error = nullptr,
                                              std::size_t limit = static_cast<std::size_t>(-1));

// Writes bytes to a temporary file beside path (".NAME.PID.XXXXXX", PID this
// process), flushes it to disk and renames it over path, so that a crash
// leaves either the old or the new file. An existing file keeps its
// permissions; a symbolic link keeps pointing where it did and its target is
// replaced (a link that leads nowhere, or a loop, is refused: nothing written).
// Only a regular file is replaced: a directory (EISDIR) or a device, FIFO or
// socket (EINVAL), named or linked to, is refused and stays as it was.
[[nodiscard]] PLATFORM_API bool ReplaceFileAtomically(const std::string &path,
                                                      std::string_view bytes, int *error = nullptr);

// The same for a file only its owner may read or write (a password): mode 0600
// from the start, whatever the file had.
[[nodiscard]] PLATFORM_API bool ReplacePrivateFile(const std::string &path, std::string_view bytes,
                                                   int *error = nullptr);

// The same for a file that means nothing after a crash (it lives as long as its
// process): readers still see the old or the new file, but nothing waits for
// the disk.
[[nodiscard]] PLATFORM_API bool ReplaceShortLivedFile(const std::string &path,
                                                      std::string_view bytes, int *error = nullptr);

PLATFORM_API bool RemoveFile(const std::string &path);

// Appends bytes to an existing file in one write: a record that outlives the
// process, however it ends. With durable, flushed to disk before it returns,
// so that it outlives a crash of the system too. A file that does not exist
// is not made (ENOENT).
[[nodiscard]] PLATFORM_API bool AppendToFile(const std::string &path, std::string_view bytes,
                                             bool durable, int *error = nullptr);

// The names in a directory, "." and ".." left out; empty when it cannot be read.
PLATFORM_API std::vector<std::string> ListDirectory(const std::string &dir);

// The NAME of a temporary ".NAME.*" name, or nothing when name is none.
[[nodiscard]] PLATFORM_API std::optional<std::string> TemporaryOf(std::string_view name);

// Temporaries of path (".NAME.*" beside the file, or beside the file a link
// leads to) that no running process owns: a save that was cut off. One that
// holds nothing new (empty, the same bytes as the file, or older than the
// file) is removed; one that may hold newer text is renamed to a visible
// "NAME.unsaved-YYYYMMDD-HHMMSS" beside it, and its new path returned.
// A recovery file ("NAME.recovered-YYYYMMDD-HHMMSS.txt") is returned the same way.
PLATFORM_API std::vector<std::string> CleanLeftoverTemporaries(const std::string &path);

// Text of path that could not be saved into it, kept (flushed to disk) beside
// it as ".NAME.PID.recovery" until the next start, whose
// CleanLeftoverTemporaries makes it the visible NAME.recovered-STAMP.txt.
[[nodiscard]] PLATFORM_API bool KeepRecoveryText(const std::string &path, std::string_view bytes,
                                                 std::string *keptAs = nullptr,
                                                 int *error = nullptr);

// A system error code as a short Japanese text for messages.
PLATFORM_API std::string FileErrorText(int error);

// For tests: the next count calls of ReplaceFileAtomically fail with EIO
// before touching anything.
PLATFORM_API void FailNextFileReplacements(int count);

} // namespace platform
