// Any text typed into the font dialog's size box, and any data directory
// named in frmPathSet (checked by its name only: the fuzzer writes no probe
// files into directories it makes up), with the messages each check gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/model/data_directory.h"
#include "platform/dialogs/font_size.h"
#include "platform/system/cp932.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    const int tenths = platform::FontSizeTenths(input);
    Check(tenths == 0 || (tenths >= 10 && tenths <= 16380 && tenths % 5 == 0));
    if (tenths != 0)
        Check(platform::FontSizeTenths(platform::FontSizeText(tenths)) == tenths);

    // The text typed, then (after a NUL) the directory the list shows.
    const std::size_t nul = input.find('\0');
    const std::string_view typed = input.substr(0, nul);
    const std::string_view listed = nul == std::string_view::npos ? "" : input.substr(nul + 1);
    const std::string chosen = velmarl::ChosenDirectory(typed, listed);
    Check(chosen.ends_with(typed));

    const velmarl::DataDirectoryCheck check = velmarl::CheckDataDirectoryName(chosen);
    const std::string path = velmarl::ListForm(chosen);
    if (check.Ok())
        Check(platform::Utf8ToCp932(path).Complete() &&
              path.find_first_of("\r\n") == std::string::npos);
    else
        Check(check.Message().find("「" + path + "」") != std::string::npos);
    return 0;
}
