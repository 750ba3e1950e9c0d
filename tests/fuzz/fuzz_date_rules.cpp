// Any bytes through the date text, the rule reader, the matcher and both
// exports. The input is split at its first NUL into a date and a rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "calendar/date_exports.h"
#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "calendar/shift_jis.h"
#include "calendar/special_day_rules.h"

namespace {

// ISHOLIDAY read the long way only: its quick reading of the usual form must
// give the same answer for every text.
short HolidayTheLongWay(const char *date) {
    const std::string_view argument(date);
    if (qmx::ShiftJisLength(qmx::SkipLeadingBlanks(argument)) > 255)
        return -1;
    qmx::DateParts parts;
    if (qmx::ParseDateText(qmx::CopyFirstWord(argument), parts) == 0)
        return -1;
    if (parts.Year < 1 || parts.Month < 1 || parts.Day < 1 || parts.Month > 12)
        return -1;
    int weekday = 0;
    return qmx::IsPublicHoliday(parts.Year, parts.Month, parts.Day, weekday);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t split = input.find('\0');
    const std::string date(input.substr(0, split));
    const std::string rule(split == std::string_view::npos ? std::string_view{}
                                                           : input.substr(split + 1));

    qmx::DateParts parts;
    const bool dateRead = qmx::ParseDateText(date, parts) == 1;

    // The rule reader sees exactly its bytes, so a read past them is caught.
    const std::unique_ptr<char[]> exact(new char[rule.size()]);
    std::memcpy(exact.get(), rule.data(), rule.size());
    qmx::SpecialDayRule record;
    if (qmx::ParseRule(std::string_view(exact.get(), rule.size()), record) == 1 && dateRead)
        qmx::MatchRule(parts.Year, parts.Month, parts.Day, -1, record);

    // The Shift_JIS length of the rule and its heads: each head a prefix of
    // whole characters, as long as fits and no longer.
    const std::size_t length = qmx::ShiftJisLength(rule);
    if (length > rule.size())
        std::abort();
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, qmx::kMaxRuleLength, length}) {
        const std::string_view head = qmx::ShiftJisHead(rule, bytes);
        const std::size_t headLength = qmx::ShiftJisLength(head);
        if (!std::string_view(rule).starts_with(head) || headLength > bytes)
            std::abort();
        if (head.size() < rule.size() &&
            headLength + qmx::NextShiftJisCharacter(std::string_view(rule).substr(head.size()))
                             .ShiftJis <=
                bytes)
            std::abort(); // a whole character more would have fitted
    }

    const std::string ruleText(rule.c_str()); // up to an inner NUL, as a C caller passes it
    if (ISHOLIDAY(date.c_str()) != HolidayTheLongWay(date.c_str()))
        std::abort();
    ISMATCHINGDAY(date.c_str(), ruleText.c_str());
    return 0;
}
