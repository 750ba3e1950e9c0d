// Files watched for changes made by other programs (a synchroniser, an
// editor): the callback runs on the GUI thread, a moment after the last
// change of a burst, once for each file that changed, was replaced, appeared
// or went away. A file replaced by renaming over it (as careful writers do)
// stays watched.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace forms {

class PLATFORM_API FileWatch {
public:
    explicit FileWatch(std::function<void(const std::string &path)> changed);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    // The files to watch from now on, in place of those before.
    void Watch(const std::vector<std::string> &paths);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace forms
