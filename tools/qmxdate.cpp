// qmxdate: the calendar library's date functions from a shell.
//   qmxdate holiday TEXT...        ISHOLIDAY of each text, one result a line
//   qmxdate match DATE RULE        ISMATCHINGDAY of the date and the rule
//   qmxdate month YEAR/MONTH [RULES]   the month with holidays and rule days marked
//   qmxdate holidays YEAR [YEAR2]  today's public holidays of those years with their names
//   qmxdate rokuyo DATE [DATE2]    the lunisolar date and six-day label of each day
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date_exports.h"
#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "calendar/japanese_holidays.h"
#include "calendar/lunisolar.h"
#include "calendar/rule_list.h"
#include "calendar/special_day_rules.h"

namespace {

constexpr int kUsageExit = 2;
using qmx::kFirstYear;
using qmx::kLastYear;

// The usage on stderr after a mistake (status 2), on stdout when asked for.
int Usage(const char *problem = nullptr, std::FILE *out = stderr) {
    if (problem)
        std::fprintf(stderr, "qmxdate: %s\n", problem);
    std::fputs(
        "使い方:\n"
        "  qmxdate holiday TEXT...          祝日なら 1、平日なら 0、日付でなければ -1\n"
        "  qmxdate match DATE RULE          日付が規則に合えば 1、合わなければ 0、"
        "引数が不正なら -1\n"
        "  qmxdate month YEAR/MONTH [RULES] 月のカレンダー (祝日と規則に合う日に印)\n"
        "  qmxdate holidays YEAR [YEAR2]    1948 年から 2100 年までの各年の祝日と休日の一覧\n"
        "  qmxdate rokuyo DATE [DATE2]      1873/1/1 から 2100/12/31 までの各日の旧暦の月日と"
        "六曜\n"
        "  qmxdate --help | --version\n",
        out);
    return kUsageExit;
}

std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

struct YearMonth {
    int Year, Month;
};

std::optional<YearMonth> ReadYearMonth(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto year = ReadInt(text.substr(0, slash));
    const auto month = ReadInt(text.substr(slash + 1));
    if (!year || !month || *year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12)
        return std::nullopt;
    return YearMonth{*year, *month};
}

struct DayMark {
    bool Holiday = false;
    std::optional<char> RuleLetter; // of the last matching rule
    uint32_t RuleColor = 0;
};

char LetterOfColor(uint32_t color) {
    for (const qmx::ColorLetter &entry : qmx::ColorLetters)
        if (qmx::ColorOfLetter(entry.Letter) == color)
            return entry.Letter;
    return '?';
}

DayMark MarkDay(const YearMonth &ym, int day, const std::vector<qmx::SpecialDayRule> &rules) {
    DayMark mark;
    int weekday = 0;
    mark.Holiday = qmx::IsPublicHoliday(ym.Year, ym.Month, day, weekday) == 1;
    for (const qmx::SpecialDayRule &rule : rules) {
        if (qmx::MatchRule(ym.Year, ym.Month, day, weekday, rule) == 1) {
            mark.RuleLetter = LetterOfColor(rule.Color);
            mark.RuleColor = rule.Color;
        }
    }
    return mark;
}

void PrintDay(int day, const DayMark &mark, bool colour) {
    if (colour && (mark.RuleLetter || mark.Holiday)) {
        const uint32_t c = mark.RuleLetter ? mark.RuleColor : 0x000000FFu; // holidays red
        std::printf("\033[1;38;2;%u;%u;%um%3d\033[0m ", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF,
                    day);
        return;
    }
    const char marker = mark.RuleLetter ? *mark.RuleLetter : (mark.Holiday ? '*' : ' ');
    std::printf("%3d%c", day, marker);
}

int PrintMonth(const YearMonth &ym, const std::vector<qmx::SpecialDayRule> &rules) {
    const bool colour = isatty(STDOUT_FILENO) == 1;
    std::printf("        %d年%d月\n", ym.Year, ym.Month);
    std::printf("  日  月  火  水  木  金  土\n");
    const int first = qmx::DayValue(ym.Year, ym.Month, 1, qmx::kDayValueWeekday);
    const int days = qmx::DaysInMonth(ym.Year, ym.Month);
    for (int cell = 0; cell < first; ++cell)
        std::printf("    ");
    for (int day = 1; day <= days; ++day) {
        PrintDay(day, MarkDay(ym, day, rules), colour);
        if ((first + day) % 7 == 0 || day == days)
            std::printf("\n");
    }
    if (!colour)
        std::printf("(* 祝日・日曜、英字 = 規則の色)\n");
    return 0;
}

int RunHoliday(int argc, char **argv) {
    if (argc < 3)
        return Usage("holiday には日付の文字列が要ります");
    for (int i = 2; i < argc; ++i)
        std::printf("%d\n", ISHOLIDAY(argv[i]));
    return 0;
}

int RunMatch(int argc, char **argv) {
    if (argc != 4)
        return Usage("match には日付と規則の二つが要ります");
    std::printf("%d\n", ISMATCHINGDAY(argv[2], argv[3]));
    return 0;
}

int RunMonth(int argc, char **argv) {
    if (argc < 3 || argc > 4)
        return Usage("month には 年/月 と、任意で規則の並びが要ります");
    const auto ym = ReadYearMonth(argv[2]);
    if (!ym)
        return Usage("年/月 は 1/1 から 9999/12 までです");
    // Read as a control reads its SpecialDays, so that qmxdate refuses what it refuses.
    std::vector<qmx::SpecialDayRule> rules;
    std::string refused;
    if (argc == 4 && qmx::ReadRuleList(argv[3], rules, &refused) != 0) {
        const std::string problem = "規則 \"" + refused + "\" が正しくありません";
        return Usage(problem.c_str());
    }
    return PrintMonth(*ym, rules);
}

// The holidays of the years YEAR to YEAR2, one "YYYY-MM-DD<tab>name" a line.
int RunHolidays(int argc, char **argv) {
    if (argc < 3 || argc > 4)
        return Usage("holidays には年と、任意で終わりの年が要ります");
    const auto first = ReadInt(argv[2]);
    const auto last = argc == 4 ? ReadInt(argv[3]) : first;
    const auto inRange = [](const std::optional<int> &year) {
        return year && *year >= qmx::kFirstHolidayYear && *year <= qmx::kLastHolidayYear;
    };
    if (!inRange(first) || !inRange(last) || *last < *first)
        return Usage("holidays の年は 1948 から 2100 まで、終わりの年は始めの年より前にできません");
    for (int year = *first; year <= *last; ++year)
        for (const qmx::JapaneseHoliday &holiday : qmx::JapaneseHolidays(year))
            std::printf("%04d-%02d-%02d\t%.*s\n", holiday.Year, holiday.Month, holiday.Day,
                        static_cast<int>(holiday.Name.size()), holiday.Name.data());
    return 0;
}

struct Date {
    int Year, Month, Day;
};

// year/month/day written out in full; the year is taken as written.
std::optional<Date> ReadDate(std::string_view text) {
    const std::size_t first = text.find('/');
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto year = ReadInt(text.substr(0, first));
    const auto month = ReadInt(text.substr(first + 1, second - first - 1));
    const auto day = ReadInt(text.substr(second + 1));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day > qmx::DaysInMonth(*year, *month))
        return std::nullopt;
    return Date{*year, *month, *day};
}

// The lunisolar date and label of each day from DATE to DATE2, one
// "YYYY-MM-DD<tab>month<tab>day<tab>label" a line, "閏" before a leap month.
int RunRokuyo(int argc, char **argv) {
    if (argc < 3 || argc > 4)
        return Usage("rokuyo には日付と、任意で終わりの日付が要ります");
    const auto first = ReadDate(argv[2]);
    const auto last = argc == 4 ? ReadDate(argv[3]) : first;
    const auto inRange = [](const std::optional<Date> &date) {
        return date && date->Year >= qmx::kLunisolarFirstYear &&
               date->Year <= qmx::kLunisolarLastYear;
    };
    const auto serial = [](const Date &date) {
        return qmx::DayValue(date.Year, date.Month, date.Day, qmx::kDayValueSerial);
    };
    if (!inRange(first) || !inRange(last) || serial(*last) < serial(*first))
        return Usage("rokuyo の日付は 1873/1/1 から 2100/12/31 までの 年/月/日 で、"
                     "終わりの日付は始めの日付より前にできません");
    for (Date d = *first;;) {
        const qmx::LunisolarDate lunar = *qmx::LunisolarDateOf(d.Year, d.Month, d.Day);
        const std::string_view label = qmx::kRokuyoLabels[qmx::RokuyoDigitOf(lunar)];
        std::printf("%04d-%02d-%02d\t%s%d\t%d\t%.*s\n", d.Year, d.Month, d.Day,
                    lunar.Leap ? "閏" : "", lunar.Month, lunar.Day, static_cast<int>(label.size()),
                    label.data());
        if (d.Year == last->Year && d.Month == last->Month && d.Day == last->Day)
            break;
        if (++d.Day > qmx::DaysInMonth(d.Year, d.Month)) {
            d.Day = 1;
            if (++d.Month > 12) {
                d.Month = 1;
                ++d.Year;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return Usage();
    const std::string_view command = argv[1];
    if (command == "--help") {
        Usage(nullptr, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("qmxdate %s\n", QMX_VERSION);
        return 0;
    }
    if (command == "holiday")
        return RunHoliday(argc, argv);
    if (command == "match")
        return RunMatch(argc, argv);
    if (command == "month")
        return RunMonth(argc, argv);
    if (command == "holidays")
        return RunHolidays(argc, argv);
    if (command == "rokuyo")
        return RunRokuyo(argc, argv);
    return Usage("知らないコマンドです");
}
