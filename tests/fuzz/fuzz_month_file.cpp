// Any bytes as a month file: read, written back, read again. Days not edited
// come back as they were read; an edited day comes back as edited.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/model/month_file.h"
#include "platform/system/cp932.h"

namespace {

// What a day's text reads back as: the format ends every day in a line end,
// and an empty day is one empty line. Lines before the first header have no
// header to keep them apart, so nothing is added to them.
std::string AsSaved(int day, const std::string &text) {
    if (day == 0 || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0))
        return text;
    return text + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    // The first byte picks the month: a 31-day one or a leap February.
    const bool february = size > 0 && (data[0] & 1);
    const int year = february ? 1996 : 1995, month = february ? 2 : 5;
    const int days = february ? 29 : 31;

    velmarl::MonthFile model;
    velmarl::ResetMonth(model, year, month, days);
    velmarl::ParseMonthFile(model, input);
    for (int d = 1; d <= days; ++d)
        (void)velmarl::EntryCellText(model.DayText[d]);

    const std::string saved = velmarl::MonthFileBytes(model);
    velmarl::MonthFile again;
    velmarl::ResetMonth(again, year, month, days);
    velmarl::ParseMonthFile(again, saved);
    for (int d = 0; d <= days; ++d)
        if (again.DayText[d] != AsSaved(d, model.DayText[d]))
            std::abort();

    // The quick test of bytes that come back never passes bytes that do not,
    // nor any that hold a carried byte (U+F780..U+F7FF: EF 9E or EF 9F ..).
    if (platform::Cp932ComesBack(input)) {
        const std::string text = platform::Cp932ToUtf8(input);
        if (platform::Utf8ToCp932(text).Bytes != input ||
            text.find("\xEF\x9E") != std::string::npos ||
            text.find("\xEF\x9F") != std::string::npos)
            std::abort();
    }

    model.DayText[3] = "edited 日記\r\n";
    velmarl::ResetMonth(again, year, month, days);
    velmarl::ParseMonthFile(again, velmarl::MonthFileBytes(model));
    for (int d = 0; d <= days; ++d)
        if (again.DayText[d] != AsSaved(d, model.DayText[d]))
            std::abort();
    return 0;
}
