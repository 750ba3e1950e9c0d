// What a file on disk was when the program last read or wrote it: whether it
// existed, its size, modification time and a hash of its bytes. A save
// compares the file with its stamp first, so that a change made by another
// program (a synchroniser, a second machine) is never written over unseen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmarl {

struct FileStamp {
    bool Exists = false;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    uint64_t Hash = 0;
    bool operator==(const FileStamp &) const = default;
};

// 64-bit FNV-1a of the bytes: not for security, for noticing a change.
uint64_t ContentHash(std::string_view bytes);

// The file as it is now (read whole to hash it); Exists false when there is
// no file, or nothing a regular file could be read from.
FileStamp StampOfFile(const std::string &path);

// The file just written with these bytes (or just read as them).
FileStamp StampOfBytes(const std::string &path, std::string_view bytes);

// True when the file now holds something other than what was stamped: it
// appeared, or its size or bytes differ. A file gone since is no change to
// keep (the next save writes it again); a new modification time over the
// same bytes is none either.
bool ChangedOnDisk(const FileStamp &stamped, const FileStamp &now);

// "PATH.yyyymmdd-hhmmss.conflict", with "-2", "-3"... when that exists.
std::string ConflictPath(const std::string &path);
// The same with another last part: "PATH.yyyymmdd-hhmmss.KIND".
std::string KeptCopyPath(const std::string &path, const std::string &kind);

} // namespace velmarl
