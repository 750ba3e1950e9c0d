// Any bytes as another process's instance record: read, written back and read
// again to the same record; and, as a file among the records, listed and
// checked for a running instance without harm.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/system/instance_record.h"
#include "platform/system/instances.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool Same(const platform::InstanceRecord &a, const platform::InstanceRecord &b) {
    return a.Pid == b.Pid && a.StartTime == b.StartTime && a.Program == b.Program &&
           a.Windows == b.Windows;
}

std::string directory;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pattern[] = "/tmp/fuzz-instances-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        std::abort();
    directory = pattern;
    std::atexit([] { std::filesystem::remove_all(directory); });
    ::setenv(platform::kInstanceDirVariable, directory.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    platform::InstanceRecord record;
    if (platform::ParseInstanceRecord(input, record)) {
        Check(record.Pid > 0);
        const std::string written = platform::FormatInstanceRecord(record);
        platform::InstanceRecord again;
        Check(platform::ParseInstanceRecord(written, again));
        Check(Same(record, again));
        Check(platform::FormatInstanceRecord(again) == written);
    }

    // Among the records: a dead process's record goes, a live one is listed.
    const std::string path = directory + "/1" + std::to_string(size % 7) + ".rec";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(input.data(), static_cast<std::streamsize>(input.size()));
        Check(file.good());
    }
    for (const platform::TopLevelWindowInfo &window : platform::RunningTopLevelWindows())
        Check(window.ProcessId > 0);
    (void)platform::AnotherInstanceRunning("velmarl");
    ::unlink(path.c_str());
    return 0;
}
