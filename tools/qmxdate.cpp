// qmxdate: the calendar library's date functions from a shell.
//   qmxdate holiday TEXT...        ISHOLIDAY of each text, one result a line
//   qmxdate match DATE RULE        ISMATCHINGDAY of the date and the rule
//   qmxdate month YEAR/MONTH [RULES]   the month with holidays and rule days marked
//   qmxdate holidays YEAR [YEAR2]  today's public holidays of those years with their names
//   qmxdate rokuyo DATE [DATE2]    the lunisolar date and six-day label of each day
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date_exports.h"
#include "calendar/dates.h"
#include "calendar/holidays.h"
#include "calendar/japanese_holidays.h"
#include "calendar/lunisolar.h"
#include "calendar/special_day_rules.h"
#include "tools/qmxdate_command.h"

namespace {

constexpr int kUsageExit = 2;
constexpr int kWriteExit = 1;

struct YearMonth {
    int Year, Month;
};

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

void RunHoliday(const qmxdate::Invocation &call) {
    for (const std::string &text : call.Texts)
        std::printf("%d\n", ISHOLIDAY(text.c_str()));
}

// The holidays of the years, one "YYYY-MM-DD<tab>name" a line.
void RunHolidays(const qmxdate::Invocation &call) {
    for (int year = call.FirstYear; year <= call.LastYear; ++year)
        for (const qmx::JapaneseHoliday &holiday : qmx::JapaneseHolidays(year))
            std::printf("%04d-%02d-%02d\t%.*s\n", holiday.Year, holiday.Month, holiday.Day,
                        static_cast<int>(holiday.Name.size()), holiday.Name.data());
}

// The lunisolar date and label of each day, one
// "YYYY-MM-DD<tab>month<tab>day<tab>label" a line, "閏" before a leap month.
void RunRokuyo(const qmxdate::Invocation &call) {
    const qmxdate::Date &last = call.Last;
    for (qmxdate::Date d = call.First;;) {
        const qmx::LunisolarDate lunar = *qmx::LunisolarDateOf(d.Year, d.Month, d.Day);
        const std::string_view label = qmx::kRokuyoLabels[qmx::RokuyoDigitOf(lunar)];
        std::printf("%04d-%02d-%02d\t%s%d\t%d\t%.*s\n", d.Year, d.Month, d.Day,
                    lunar.Leap ? "閏" : "", lunar.Month, lunar.Day, static_cast<int>(label.size()),
                    label.data());
        if (d.Year == last.Year && d.Month == last.Month && d.Day == last.Day)
            break;
        if (++d.Day > qmx::DaysInMonth(d.Year, d.Month)) {
            d.Day = 1;
            if (++d.Month > 12) {
                d.Month = 1;
                ++d.Year;
            }
        }
    }
}

int Run(const qmxdate::Invocation &call) {
    switch (call.What) {
    case qmxdate::Command::None:
        return Usage(call.Problem.empty() ? nullptr : call.Problem.c_str());
    case qmxdate::Command::Help:
        Usage(nullptr, stdout);
        return 0;
    case qmxdate::Command::Version:
        std::printf("qmxdate %s\n", QMX_VERSION);
        return 0;
    case qmxdate::Command::Holiday:
        RunHoliday(call);
        return 0;
    case qmxdate::Command::Match:
        std::printf("%d\n", ISMATCHINGDAY(call.Texts[0].c_str(), call.Texts[1].c_str()));
        return 0;
    case qmxdate::Command::Month:
        return PrintMonth(YearMonth{call.Year, call.Month}, call.Rules);
    case qmxdate::Command::Holidays:
        RunHolidays(call);
        return 0;
    case qmxdate::Command::Rokuyo:
        RunRokuyo(call);
        return 0;
    }
    return Usage();
}

// The status, once what the command printed has reached standard output; a
// result that could not be written (a full disk, a closed pipe) is a failure
// the caller must see, not an empty answer.
int Finish(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    std::fprintf(stderr, "qmxdate: 結果を書き込めません: %s\n", std::strerror(errno));
    return kWriteExit;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    return Finish(Run(qmxdate::ReadInvocation(arguments)));
}
