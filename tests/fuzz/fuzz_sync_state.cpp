// Any bytes as the sync state file (torn by a kill or damaged on disk): read
// without harm; what is read is written whole, read again to the same state,
// and written again to the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/sync/sync_state.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::string directory; // with a trailing separator

void WriteState(const char *data, std::size_t size) {
    std::ofstream file(directory + velmarl::kSyncStateFile, std::ios::binary | std::ios::trunc);
    file.write(data, static_cast<std::streamsize>(size));
    Check(file.good());
}

std::string ReadState() {
    std::ifstream file(directory + velmarl::kSyncStateFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pattern[] = "/tmp/fuzz-sync-state-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        std::abort();
    directory = std::string(pattern) + "/";
    std::atexit([] { std::filesystem::remove_all(directory); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    WriteState(reinterpret_cast<const char *>(data), size);
    velmarl::Result<velmarl::SyncState> read = velmarl::LoadSyncState(directory);
    if (!read.Ok()) {
        Check(!read.Message().empty());
        return 0;
    }
    velmarl::SyncState state = std::move(read).Value();
    Check(velmarl::SaveSyncState(directory, state).Ok());
    const std::string written = ReadState();
    const velmarl::Result<velmarl::SyncState> again = velmarl::LoadSyncState(directory);
    Check(again.Ok());
    // Written whole in the second format: neither torn nor of the first.
    state.Torn = false;
    state.OldHrefs = false;
    Check(again.Value() == state);
    Check(velmarl::SaveSyncState(directory, again.Value()).Ok());
    Check(ReadState() == written);
    return 0;
}
