/*
 * Gives the six-day label of a date by looking up a digit 0 to 5 per day of the year, for a fixed
 * range of years. The compact year rows are expanded at compile time into one digit character per
 * day, so nothing has to be set up before the first call. Single dates and whole months both turn
 * the date into a day of the year, index that year's digits and map the digit to its label. Dates
 * outside the range or the calendar end in an empty result, not an error.
 */
#include "app/model/rokuyo.h"

#include "calendar/dates.h"
#include "calendar/lunisolar.h"

#include <cstdint>

namespace velmarl {

namespace {

constexpr int kYears = kRokuyoLastYear - kRokuyoFirstYear + 1;
constexpr int kMaxDays = 366;

struct Restart {
    int16_t Day;  // day of the year, 1 January = 1
    int8_t Digit; // 0..5
};

// One year of the tables as written down: the digit of 1 January and the days
// at which the cycle restarts (the first day of a lunisolar month with its
// starting digit). Between restarts the digit rises by one a day, 5 wrapping to 0.
// Restarts that fall on the digit the count reaches anyway are not listed.
struct YearRow {
    int16_t Year;
    int16_t Days;
    int8_t FirstDigit;
    // Must ascend by Day, because BuildTables walks them with a single index. Day 0 marks the end,
    // as no day of the year has that number.
    Restart Restarts[13]; // unused entries stay {0, 0}
};

// Digits[n - 1] is the character '0' to '5' of day n. Only the first Days entries count; in a
// common year the last one stays a zero character.
struct YearTable {
    int16_t Days = 0;
    std::array<char, kMaxDays> Digits{};
};

constexpr std::array<YearTable, kYears> BuildTables() {
    // A row's position, not its Year field, decides which year it serves, so rows must stay in
    // year order without gaps.
    constexpr YearRow rows[kYears] = {
        // clang-format off
        {1990, 365, 3, {{27, 0}, {56, 1}, {86, 2}, {115, 3}, {144, 4}, {203, 5}, {232, 0}, {262, 1}, {292, 2}, {321, 3}, {351, 4}}},
        {1991, 365, 1, {{16, 5}, {46, 0}, {75, 1}, {105, 2}, {134, 3}, {163, 4}, {193, 5}, {222, 0}, {251, 1}, {281, 2}, {310, 3}, {340, 4}}},
        {1992, 366, 0, {{5, 5}, {35, 0}, {64, 1}, {94, 2}, {124, 3}, {153, 4}, {182, 5}, {212, 0}, {241, 1}, {270, 2}, {300, 3}, {329, 4}, {359, 5}}},
        {1993, 365, 1, {{23, 0}, {52, 1}, {82, 2}, {141, 3}, {171, 4}, {200, 5}, {230, 0}, {259, 1}, {288, 2}, {318, 3}, {347, 4}}},
        {1994, 365, 5, {{12, 5}, {41, 0}, {71, 1}, {101, 2}, {131, 3}, {160, 4}, {190, 5}, {219, 0}, {249, 1}, {278, 2}, {307, 3}, {337, 4}}},
        {1995, 365, 5, {{31, 0}, {60, 1}, {90, 2}, {120, 3}, {149, 4}, {179, 5}, {209, 0}, {238, 1}, {297, 2}, {327, 3}, {356, 4}}},
        {1996, 366, 2, {{20, 5}, {50, 0}, {79, 1}, {109, 2}, {138, 3}, {168, 4}, {198, 5}, {227, 0}, {257, 1}, {286, 2}, {316, 3}, {346, 4}}},
        {1997, 365, 1, {{9, 5}, {39, 0}, {68, 1}, {97, 2}, {127, 3}, {156, 4}, {186, 5}, {215, 0}, {245, 1}, {275, 2}, {304, 3}, {334, 4}, {364, 5}}},
        {1998, 365, 1, {{28, 0}, {58, 1}, {87, 2}, {116, 3}, {146, 4}, {175, 4}, {204, 5}, {234, 0}, {264, 1}, {293, 2}, {323, 3}, {353, 4}}},
        {1999, 365, 5, {{18, 5}, {47, 0}, {77, 1}, {106, 2}, {135, 3}, {165, 4}, {194, 5}, {223, 0}, {253, 1}, {282, 2}, {312, 3}, {342, 4}}},
        {2000, 366, 4, {{7, 5}, {36, 0}, {66, 1}, {96, 2}, {125, 3}, {154, 4}, {184, 5}, {213, 0}, {242, 1}, {272, 2}, {301, 3}, {331, 4}, {361, 5}}},
        {2001, 365, 5, {{24, 0}, {54, 1}, {84, 2}, {114, 3}, {143, 3}, {172, 4}, {202, 5}, {231, 0}, {260, 1}, {290, 2}, {319, 3}, {349, 4}}},
        {2002, 365, 3, {{13, 5}, {43, 0}, {73, 1}, {103, 2}, {132, 3}, {162, 4}, {191, 5}, {221, 0}, {250, 1}, {279, 2}, {309, 3}, {338, 4}}},
        {2003, 365, 2, {{3, 5}, {32, 0}, {62, 1}, {92, 2}, {121, 3}, {151, 4}, {181, 5}, {210, 0}, {240, 1}, {269, 2}, {298, 3}, {328, 4}, {357, 5}}},
        {2004, 366, 2, {{22, 0}, {51, 1}, {110, 2}, {140, 3}, {170, 4}, {199, 5}, {229, 0}, {258, 1}, {288, 2}, {317, 3}, {347, 4}}},
        {2005, 365, 0, {{10, 5}, {40, 0}, {69, 1}, {99, 2}, {128, 3}, {158, 4}, {187, 5}, {217, 0}, {247, 1}, {276, 2}, {306, 3}, {336, 4}, {365, 5}}},
        {2006, 365, 0, {{29, 0}, {59, 1}, {88, 2}, {118, 3}, {147, 4}, {177, 5}, {206, 0}, {265, 1}, {295, 2}, {325, 3}, {354, 4}}},
        {2007, 365, 4, {{19, 5}, {49, 0}, {78, 1}, {107, 2}, {137, 3}, {166, 4}, {195, 5}, {225, 0}, {254, 1}, {284, 2}, {314, 3}, {344, 4}}},
        {2008, 366, 2, {{8, 5}, {38, 0}, {68, 1}, {97, 2}, {126, 3}, {156, 4}, {185, 5}, {214, 0}, {244, 1}, {273, 2}, {303, 3}, {333, 4}, {362, 5}}},
        {2009, 365, 4, {{26, 0}, {56, 1}, {86, 2}, {115, 3}, {144, 4}, {203, 5}, {232, 0}, {262, 1}, {291, 2}, {321, 3}, {350, 4}}},
        // clang-format on
    };
    std::array<YearTable, kYears> tables{};
    for (int y = 0; y < kYears; ++y) {
        const YearRow &row = rows[y];
        YearTable &table = tables[y];
        table.Days = row.Days;
        int digit = row.FirstDigit;
        int next = 0;
        for (int day = 1; day <= row.Days; ++day) {
            // 1 January takes FirstDigit as it stands. In 1990 the count starts at 3 and would
            // reach 5 on day 27, but the restart there sets it to 0.
            if (day > 1)
                digit = (digit + 1) % 6;
            // The bound matters for years such as 1992 that fill all 13 entries: after the last
            // one, next is 13.
            if (next < 13 && row.Restarts[next].Day == day) {
                digit = row.Restarts[next].Digit;
                ++next;
            }
            table.Digits[day - 1] = static_cast<char>('0' + digit);
        }
        // A restart that is never met holds next in place, so an entry with a nonzero Day is still
        // waiting here.
        if (next < 13 && row.Restarts[next].Day != 0)
            throw "restart days out of order or past the year's end"; // stops the build
    }
    return tables;
}

constexpr std::array<YearTable, kYears> kTables = BuildTables();

static_assert(kTables[0].Digits[0] == '3' && kTables[0].Digits[26] == '0');
// Day numbers come from the calendar functions but index these tables, so a wrong length would put
// 31 December past the end or leave a day over.
static_assert([] {
    for (int y = 0; y < kYears; ++y)
        if (kTables[y].Days != (qmx::IsLeapYear(kRokuyoFirstYear + y) ? 366 : 365))
            return false;
    return true;
}());

// Day of the year, 1 January = 1; 0 when there is no such date.
int DayOfYear(int year, int month, int day) {
    if (day < 1 || day > qmx::DaysInMonth(year, month))
        return 0;
    // Counting from day 0 of January makes the result start at 1: 3 May 1995 gives 31 + 28 + 31 +
    // 30 + 3 = 123.
    return static_cast<int>(qmx::DaysFromCivil(year, month, day) - qmx::DaysFromCivil(year, 1, 0));
}

} // namespace

// The view points into the static tables and so stays valid; it is empty for a year they do not
// cover.
std::string_view RokuyoTable(int year) {
    if (year < kRokuyoFirstYear || year > kRokuyoLastYear)
        return {};
    const YearTable &table = kTables[year - kRokuyoFirstYear];
    return {table.Digits.data(), static_cast<std::size_t>(table.Days)};
}

std::optional<int> RokuyoDigit(int year, int month, int day) {
    const std::string_view table = RokuyoTable(year);
    const int n = DayOfYear(year, month, day);
    if (table.empty() || n == 0)
        return std::nullopt;
    // 3 May 1995 is day 123, three days after the restart to 3 on day 120: 3, 4, 5, then 0.
    const char c = table[n - 1];
    if (c < '0' || c > '5')
        return std::nullopt;
    return c - '0';
}

std::string_view RokuyoName(int year, int month, int day) {
    const std::optional<int> digit = RokuyoDigit(year, month, day);
    return digit ? qmx::kRokuyoLabels[static_cast<std::size_t>(*digit)] : std::string_view{};
}

// Labels are indexed by day of the month, so entry 0 stays empty. All are cleared first, so that
// no label of an earlier month survives an early return. days must be the month's own length: a
// larger one runs on into the next month's digits.
void FillRokuyo(int year, int month, int days, RokuyoLabels &labels) {
    for (std::string &label : labels)
        label.clear();
    const std::string_view table = RokuyoTable(year);
    const int start = DayOfYear(year, month, 1);
    if (table.empty() || start == 0)
        return;
    for (int d = 1; d <= days && d < static_cast<int>(labels.size()); ++d) {
        const std::size_t n = static_cast<std::size_t>(start + d - 1);
        if (n > table.size())
            break; // a day count beyond the month's end runs off the year's table
        const char c = table[n - 1];
        if (c >= '0' && c <= '5')
            labels[d] = qmx::kRokuyoLabels[static_cast<std::size_t>(c - '0')];
    }
}

} // namespace velmarl
