/*
 * Records what a file holds and compares such records to notice a change, and picks unused names
 * for copies kept beside a file. Stamps take existence and time from stat, but size and hash from
 * the bytes themselves. Comparison ignores the time.
 */
#include "app/model/file_stamp.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "platform/system/files.h"

namespace velmarl {
namespace {

FileStamp StatOnly(const std::string &path) {
    FileStamp stamp;
    struct stat st {};
    // A directory or device counts as no file, as does a failed stat.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.Exists = true;
    stamp.Size = static_cast<int64_t>(st.st_size);
    stamp.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

} // namespace

uint64_t ContentHash(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // The unsigned cast keeps bytes from 0x80 up from being sign-extended into the hash's
        // upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

FileStamp StampOfFile(const std::string &path) {
    FileStamp stamp = StatOnly(path);
    if (!stamp.Exists)
        return stamp;
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return FileStamp{};
    // Replaces stat's size, so that size and hash describe the same bytes even if the file changed
    // in between.
    stamp.Size = static_cast<int64_t>(bytes.size());
    stamp.Hash = ContentHash(bytes);
    return stamp;
}

FileStamp StampOfBytes(const std::string &path, std::string_view bytes) {
    FileStamp stamp = StatOnly(path);
    stamp.Size = static_cast<int64_t>(bytes.size());
    stamp.Hash = ContentHash(bytes);
    return stamp;
}

bool ChangedOnDisk(const FileStamp &stamped, const FileStamp &now) {
    if (!now.Exists)
        return false;
    return !stamped.Exists || stamped.Size != now.Size || stamped.Hash != now.Hash;
}

std::string ConflictPath(const std::string &path) {
    return KeptCopyPath(path, "conflict");
}

std::string KeptCopyPath(const std::string &path, const std::string &kind) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + "." + when;
    std::string candidate = base + "." + kind;
    // A second conflict copy within the same second becomes "PATH.19950503-023000-2.conflict".
    // Only a name is chosen here; no file is created.
    for (int n = 2; StampOfFile(candidate).Exists || platform::IsDirectory(candidate); ++n)
        candidate = base + "-" + std::to_string(n) + "." + kind;
    return candidate;
}

} // namespace velmarl
