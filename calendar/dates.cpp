#include "calendar/dates.h"

namespace qmx {

namespace {

// Blanks, tabs, one sign, digits; the low 16 bits of what was read, signed.
// Accumulating modulo 2^16 gives those bits exactly, however long the run.
int16_t ReadNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint16_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
    if (negative)
        value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

// Days of a common year before each month, summed once from DaysPerMonth.
constexpr std::array<int32_t, 12> kDaysBeforeMonth = [] {
    std::array<int32_t, 12> before{};
    for (std::size_t m = 1; m < before.size(); ++m)
        before[m] = before[m - 1] + DaysPerMonth[m - 1];
    return before;
}();

} // namespace

int32_t DayValue(int32_t year, int32_t month, int32_t day, int kind) {
    if (kind != kDayValueWeekday && kind != kDayValueSerial)
        return -1;
    // Months outside 1..12 carry into the year; 64 bits hold any 32-bit parts.
    const int64_t monthIndex = int64_t{month} - 1;
    const int64_t carry = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int64_t fullYear = year + carry;
    const auto m = static_cast<std::size_t>(monthIndex - carry * 12); // 0..11
    const int64_t y = fullYear - 1;
    int64_t serial = y * 365 + y / 4 - y / 100 + y / 400;
    serial += kDaysBeforeMonth[m];
    if (IsLeapYear(fullYear) && m > 1)
        serial += 1;
    serial += day;
    if (kind == kDayValueWeekday) {
        const int64_t weekday = serial % 7; // -6..6
        return static_cast<int32_t>(weekday < 0 ? weekday + 7 : weekday);
    }
    return static_cast<int32_t>(serial);
}

int64_t DateKey(int32_t year, int32_t month, int32_t day) {
    int64_t key = 0;
    if (year != -1)
        key += int64_t{year} * 65536;
    if (month != -1)
        key += int64_t{month} * 256;
    if (day != -1)
        key += day;
    return key;
}

int32_t PackDate(int16_t year, int16_t month, int16_t day) {
    // The key is a 32-bit value; parts beyond the usual ranges wrap as 32-bit
    // arithmetic would, without the undefined behaviour of a signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(DateKey(year, month, day)));
}

int16_t FullYear(int16_t year) {
    if (year >= 0 && year <= 19)
        return static_cast<int16_t>(year + 2000);
    if (year >= 20 && year <= 99)
        return static_cast<int16_t>(year + 1900);
    return year;
}

int16_t ParseDateText(std::string_view text, DateParts &parts) {
    parts = DateParts{};
    if (text.size() > kMaxDateText)
        return 0;
    if (text.empty())
        return 1;

    std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) {
        parts.Day = ReadNumber(text);
        return 1;
    }
    std::string_view dayText = text.substr(slash + 1);
    if (dayText.size() > kMaxDatePart)
        return 0;
    if (!dayText.empty())
        parts.Day = ReadNumber(dayText);
    text = text.substr(0, slash);

    slash = text.rfind('/');
    if (slash == std::string_view::npos) {
        // month/day: the one form whose month is checked
        if (text.empty())
            return 1;
        parts.Month = ReadNumber(text);
        return (parts.Month >= 1 && parts.Month <= 12) ? 1 : 0;
    }
    std::string_view monthText = text.substr(slash + 1);
    if (monthText.size() > kMaxDatePart)
        return 0;
    if (!monthText.empty())
        parts.Month = ReadNumber(monthText);
    text = text.substr(0, slash);
    if (text.find('/') != std::string_view::npos)
        return 0;

    if (!text.empty())
        parts.Year = FullYear(ReadNumber(text));
    return 1;
}

std::string_view SkipLeadingBlanks(std::string_view source) {
    const std::size_t start = source.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : source.substr(start);
}

std::string_view CopyFirstWord(std::string_view source) {
    std::string_view word = SkipLeadingBlanks(source);
    const std::size_t blank = word.find(' ');
    return blank == std::string_view::npos ? word : word.substr(0, blank);
}

} // namespace qmx
