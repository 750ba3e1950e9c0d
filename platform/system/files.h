// Files as the program's text files need them: names found whatever their
// case (files copied from the original platform often come in lower case),
// whole-file reads, and replacement that never leaves a half-written file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

// The native separator, used wherever a directory gets a trailing one.
inline constexpr char kPathSeparator = '/';

// Directory with one trailing separator.
PLATFORM_API std::string WithTrailingSeparator(std::string_view dir);

// The name of an existing file in dir that equals name without regard to
// ASCII case; the exact name wins when several match. Nothing when none exists.
PLATFORM_API std::optional<std::string> FindFileNoCase(std::string_view dir, std::string_view name);

// dir + the name found by FindFileNoCase, or dir + name when there is none yet.
PLATFORM_API std::string ResolveFileNoCase(std::string_view dir, std::string_view name);

PLATFORM_API bool IsDirectory(const std::string &path);

// The whole file. On failure returns false with errno-style code in error
// (ENOENT for a missing file, EISDIR for a directory, EINVAL for anything
// else that is not a regular file).
PLATFORM_API bool ReadWholeFile(const std::string &path, std::string &bytes, int *error = nullptr);

// Writes bytes to a temporary file beside path, flushes it to disk and renames
// it over path, so that a crash leaves either the old or the new file. An
// existing file keeps its permissions; a symbolic link keeps pointing where it
// did and its target is replaced.
PLATFORM_API bool ReplaceFileAtomically(const std::string &path, std::string_view bytes,
                                        int *error = nullptr);

// The same for a file that means nothing after a crash (it lives as long as its
// process): readers still see the old or the new file, but nothing waits for
// the disk.
PLATFORM_API bool ReplaceShortLivedFile(const std::string &path, std::string_view bytes,
                                        int *error = nullptr);

PLATFORM_API bool RemoveFile(const std::string &path);

// A system error code as a short Japanese text for messages.
PLATFORM_API std::string FileErrorText(int error);

// For tests: the next count calls of ReplaceFileAtomically fail with EIO
// before touching anything.
PLATFORM_API void FailNextFileReplacements(int count);

} // namespace platform
