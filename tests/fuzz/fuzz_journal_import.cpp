// Any bytes as a calendar imported twice into a folder of the fuzzer's own:
// nothing fails hard, and the second import finds every journal there already
// (an import never writes a journal twice, whatever the file holds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/exchange/journal_import.h"

namespace {

// Made once, removed when the fuzzer ends.
struct Folder {
    std::string Path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qmx-fuzz-import-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        Path = pattern + "/";
        ::setenv("TZ", "JST-9", 1);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static const Folder place;
    const std::string &folder = place.Path;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const velmarl::ImportDate today{2026, 6, 1};
    const velmarl::ImportResult first = velmarl::ImportJournals(bytes, "f.ics", folder, today);
    const velmarl::ImportResult second = velmarl::ImportJournals(bytes, "f.ics", folder, today);
    if (first.Ok() != second.Ok())
        std::abort();
    if (!second.Ok())
        return 0;
    if (!second.Value().Complete() && first.Value().Complete())
        std::abort();
    if (second.Value().Added + second.Value().Merged != 0)
        std::abort();
    return 0;
}
