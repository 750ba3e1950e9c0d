/*
 * Parses one rule into a SpecialDayRule and tests dates against it. ParseRule picks the kind from
 * the presence of "(" and "-", then a RuleCursor moves left to right through start date, weekday,
 * weeks, end date and colour letter, with one Read...Kind function per kind. MatchRule later
 * compares dates as integer keys built from just those parts that the start date gives. A part of
 * -1 means that it was not written.
 */
#include "calendar/special_day_rules.h"

#include "calendar/dates.h"
#include "calendar/shift_jis.h"

namespace qmx {

namespace {

constexpr std::string_view kDateRunCharacters = "0123456789/";
constexpr std::string_view kWeekDigits = "12345";
constexpr std::size_t kWeekdayTokenLength = 5; // "(MON)"

// The rest of a rule as it is read: a position that never passes the end.
class RuleCursor {
public:
    explicit RuleCursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    std::string_view Rest() const { return text_.substr(pos_); }
    // Does not check the end itself: callers first make sure that count characters remain, since
    // Rest would throw if the position went past the text.
    void Skip(std::size_t count) { pos_ += count; }

    // The leading run of characters from the set (possibly empty).
    std::string_view TakeRun(std::string_view set) {
        const std::size_t end = text_.find_first_not_of(set, pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        std::string_view run = text_.substr(pos_, stop - pos_);
        pos_ = stop;
        return run;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// "(MON)" .. "(SAT)" in full; Sunday by "(SU" alone, its next two characters
// passed over. None when the rest holds no token or ends inside one.
std::optional<uint8_t> ReadWeekdayToken(RuleCursor &cursor) {
    static constexpr std::array<std::string_view, 7> kTokens{"(SU",   "(MON)", "(TUE)", "(WED)",
                                                             "(THU)", "(FRI)", "(SAT)"};
    const std::string_view rest = cursor.Rest();
    if (rest.size() < kWeekdayTokenLength)
        return std::nullopt;
    // The index in kTokens is the weekday number stored in the rule, so the order must stay Sunday
    // first.
    for (std::size_t weekday = 0; weekday < kTokens.size(); ++weekday) {
        if (rest.starts_with(kTokens[weekday])) {
            cursor.Skip(kWeekdayTokenLength);
            return static_cast<uint8_t>(weekday);
        }
    }
    return std::nullopt;
}

// "-" then 1..12 digits and slashes, read as a date.
bool ReadEndDate(RuleCursor &cursor, DateParts &to) {
    if (cursor.Peek() != '-')
        return false;
    cursor.Skip(1);
    const std::string_view run = cursor.TakeRun(kDateRunCharacters);
    if (run.empty() || run.size() > kMaxRuleDateRun)
        return false;
    return ParseDateText(run, to) == 1;
}

// Needs a day, but year and month may be absent: with month 5, day 3 and no year, MatchRule
// compares month and day and the rule holds on May 3 of every year.
bool ReadDateKind(const DateParts &from, SpecialDayRule &rule) {
    if (from.Day == -1)
        return false;
    rule.FromYear = rule.ToYear = from.Year;
    rule.FromMonth = rule.ToMonth = from.Month;
    rule.FromDay = rule.ToDay = from.Day;
    return true;
}

// Reads in the order weekday, weeks, end date. A failure can leave rule half written, which is
// harmless because ParseRule passes its own copy.
bool ReadWeekdayKind(const DateParts &from, RuleCursor &cursor, SpecialDayRule &rule) {
    rule.FromYear = from.Year;
    rule.FromMonth = from.Month;
    rule.FromDay = from.Day;
    const std::optional<uint8_t> weekday = ReadWeekdayToken(cursor);
    if (!weekday)
        return false;
    rule.Weekday = *weekday;

    const std::string_view digits = cursor.TakeRun(kWeekDigits);
    if (digits.size() > 5)
        return false;
    // Both fields are reset because the record may still hold the values of the previous rule in a
    // list.
    rule.WeekMask = 0;
    rule.AlternateWeeks = 0;
    if (digits.empty() && cursor.Peek() == 'X') {
        cursor.Skip(1);
        if (cursor.AtEnd())
            return false; // the ordinal after "X" is missing
        rule.AlternateWeeks = 1;
        rule.WeekMask = static_cast<uint8_t>(cursor.Peek() - '0');
        cursor.Skip(1);
    } else {
        // Digits "13" set bits 1 and 3, giving mask 10. Without digits the mask becomes
        // kEveryWeek, which no set of digits can produce, as bit 5 is the highest.
        for (char digit : digits)
            rule.WeekMask = static_cast<uint8_t>(rule.WeekMask | (1u << (digit - '0')));
        if (rule.WeekMask == 0)
            rule.WeekMask = kEveryWeek;
    }

    // The "X" form is accepted only with an end date, as MatchRule tests alternate weeks for the
    // weekday range alone.
    if ((rule.Kind & kRuleHasEnd) == 0)
        return rule.AlternateWeeks == 0;
    // The range kind needs its end right after the week part; a "-" elsewhere
    // would leave the end parts unread.
    DateParts to;
    if (!ReadEndDate(cursor, to))
        return false;
    // The end must give month and day; a missing year is taken from the start.
    if (to.Month < 0 || to.Day < 0)
        return false;
    rule.ToYear = to.Year < 0 ? rule.FromYear : to.Year;
    rule.ToMonth = to.Month;
    rule.ToDay = to.Day;
    return true;
}

bool ReadDateRangeKind(const DateParts &from, RuleCursor &cursor, SpecialDayRule &rule) {
    if (from.Day == -1 || cursor.Peek() != '-')
        return false;
    rule.FromYear = from.Year;
    rule.FromMonth = from.Month;
    rule.FromDay = from.Day;
    DateParts to;
    if (!ReadEndDate(cursor, to) || to.Day == -1)
        return false;
    // The end may not be more specific than the start: a start without year or month rules out an
    // end year, and one without a month rules out an end month.
    if ((from.Year == -1 || from.Month == -1) && to.Year != -1)
        return false;
    if (from.Month == -1 && to.Month != -1)
        return false;
    // Parts missing from the end are copied from the start, so 2024/5/3 with an end of day 6 runs
    // to 2024/5/6. The order is checked after this filling, and a range of one day passes.
    rule.ToYear = to.Year == -1 ? from.Year : to.Year;
    rule.ToMonth = to.Month == -1 ? from.Month : to.Month;
    rule.ToDay = to.Day;
    return DateKey(rule.ToYear, rule.ToMonth, rule.ToDay) >=
           DateKey(rule.FromYear, rule.FromMonth, rule.FromDay);
}

// Key of the parts the start date writes: year, month, day each only when the
// start has it above 0.
struct ComparedParts {
    // The factors keep the parts from overlapping: month and day together reach at most 12 * 256 +
    // 31 = 3103, below one year step of 65536.
    bool Year, Month, Day;
    int64_t Key(int32_t year, int32_t month, int32_t day) const {
        return (Year ? int64_t{year} * 65536 : 0) + (Month ? int64_t{month} * 256 : 0) +
               (Day ? day : 0);
    }
};

// Weeks are blocks of seven days from the 1st, not calendar rows, so together with the weekday
// test week 2 means the second such weekday. Day 15 is in week (15 - 1) / 7 + 1 = 3 and passes
// mask 10.
bool PassesWeekTest(int32_t day, uint8_t weekMask) {
    if (weekMask == 0 || weekMask == kEveryWeek)
        return true;
    const int32_t week = (day - 1) / 7 + 1; // 1 for days 1..7, .. 5 for 29..31
    return week >= 0 && week < 8 && ((weekMask >> week) & 1u) != 0;
}

bool PassesAlternateWeekTest(int32_t year, int32_t month, int32_t day, const SpecialDayRule &rule) {
    // Without a start year or month the date's own is used, so with no start month the two-week
    // count begins afresh in each month.
    const int32_t anchorYear = rule.FromYear > 0 ? rule.FromYear : year;
    const int32_t anchorMonth = rule.FromMonth > 0 ? rule.FromMonth : month;
    const int32_t w1 = DayValue(anchorYear, anchorMonth, 1, kDayValueWeekday);
    const int32_t u = rule.Weekday;
    const int32_t n = rule.WeekMask;
    // The N-th u-day of the anchor month; N = 0 is the one before the first.
    const int32_t anchorDay = u >= w1 ? 7 * n + u - w1 - 6 : 7 * n + u - w1 + 1;
    const int64_t distance = int64_t{DayValue(year, month, day, kDayValueSerial)} -
                             DayValue(anchorYear, anchorMonth, anchorDay, kDayValueSerial);
    // Days before the anchor fail; from an anchor on the 6th, the 20th matches and the 13th does
    // not.
    return distance >= 0 && distance % 14 == 0;
}

} // namespace

// Red goes in the lowest byte, so 'R' gives 0x000000FF and 'B' gives 0x00FF0000. Small letters
// have no entry; the caller must capitalise first.
std::optional<uint32_t> ColorOfLetter(char letter) {
    for (const ColorLetter &entry : ColorLetters) {
        if (entry.Letter == letter)
            return uint32_t{entry.Red} | uint32_t{entry.Green} << 8 | uint32_t{entry.Blue} << 16;
    }
    return std::nullopt;
}

int16_t ParseRule(std::string_view text, SpecialDayRule &rule) {
    if (ShiftJisLength(text) > kMaxRuleLength)
        return 0;
    // Works on a copy of the caller's record, so unused fields carry over and an invalid rule
    // changes nothing.
    SpecialDayRule parsed = rule;
    parsed.Kind = text.find('(') != std::string_view::npos ? kRuleWeekday : kRuleDate;
    if (text.find('-') != std::string_view::npos)
        parsed.Kind |= kRuleHasEnd;

    RuleCursor cursor(text);
    const std::string_view run = cursor.TakeRun(kDateRunCharacters);
    DateParts from;
    // The run is empty when the rule opens with "(". It is still handed to ParseDateText, and only
    // a result of 0 refuses it, whereas an end date needs a result of 1.
    if (run.size() > kMaxRuleDateRun || ParseDateText(run, from) == 0)
        return 0;

    bool valid = false;
    switch (parsed.Kind) {
    case kRuleDate:
        valid = ReadDateKind(from, parsed);
        break;
    case kRuleWeekday:
    case kRuleWeekdayRange:
        valid = ReadWeekdayKind(from, cursor, parsed);
        break;
    case kRuleDateRange:
        valid = ReadDateRangeKind(from, cursor, parsed);
        break;
    }
    if (!valid)
        return 0;

    // The cursor now stands just after the last part read. At the end of the text Peek gives '\0',
    // which is no colour letter, so a rule without a colour is invalid.
    const std::optional<uint32_t> color = ColorOfLetter(cursor.Peek());
    if (!color)
        return 0;
    parsed.Color = *color;
    rule = parsed;
    return 1;
}

int16_t MatchRule(int32_t year, int32_t month, int32_t day, int weekday,
                  const SpecialDayRule &rule) {
    if (weekday < 0)
        weekday = DayValue(year, month, day, kDayValueWeekday);
    // The start decides which parts count on all three keys; an absent part adds 0 to each, so it
    // cannot affect the comparison.
    const ComparedParts compared{rule.FromYear > 0, rule.FromMonth > 0, rule.FromDay > 0};
    const int64_t startKey = compared.Key(rule.FromYear, rule.FromMonth, rule.FromDay);
    int64_t endKey = compared.Key(rule.ToYear, rule.ToMonth, rule.ToDay);
    int64_t dateKey = compared.Key(year, month, day);

    bool match = false;
    switch (rule.Kind) {
    case kRuleDate:
        match = dateKey == startKey;
        break;
    case kRuleWeekday:
        match =
            dateKey == startKey && weekday == rule.Weekday && PassesWeekTest(day, rule.WeekMask);
        break;
    case kRuleDateRange:
        match = startKey <= dateKey && dateKey <= endKey;
        break;
    case kRuleWeekdayRange:
        // The day always takes part on the date's and the end's side, so the
        // range runs from day 1 of the start month to the end day.
        if (!compared.Day) {
            // For month 4 without a day up to 5/10, with no year, the keys are 1024 and 1290:
            // April 1 gives 1025 and passes, May 11 gives 1291 and fails.
            dateKey += day;
            endKey += rule.ToDay;
        }
        match = weekday == rule.Weekday && startKey <= dateKey && dateKey <= endKey &&
                (rule.AlternateWeeks == 0 ? PassesWeekTest(day, rule.WeekMask)
                                          : PassesAlternateWeekTest(year, month, day, rule));
        break;
    }
    return match ? 1 : 0;
}

} // namespace qmx
