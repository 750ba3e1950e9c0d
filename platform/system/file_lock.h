// An advisory lock on a file (flock), so that processes sharing a directory
// take turns at something. Held while the object lives; the system lets it go
// when the process ends, however it ends, so a killed holder leaves no lock.
#pragma once

#include <string>

#include "platform/types.h"

namespace platform {

class PLATFORM_API FileLock {
public:
    // Makes the file when there is none (it stays: removing it would let two
    // processes lock two different files of one name). Tries for up to waitMs.
    explicit FileLock(const std::string &path, int waitMs = 0);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool Held() const { return held_; }
    // Why the file could not be opened (errno); 0 when it was, held or not.
    int Error() const { return error_; }

private:
    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
};

} // namespace platform
