#include "app/exchange/journal_ical.h"

#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/net/digest.h"
#include "platform/system/cp932.h"

namespace velmarl {
namespace {

constexpr char kProductId[] = "-//velmarl//diary//JA";
constexpr char kCarrierProperty[] = "X-VELMARL-CP932";

// libical reports trouble through a global error state; by default some
// errors abort the process, which outside input must never do.
void QuietLibical() {
    static std::once_flag once;
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Line breaks of any kind as '\n', the last one dropped (iCalendar TEXT).
std::string DescriptionOf(std::string_view external) {
    std::string out;
    out.reserve(external.size());
    for (std::size_t i = 0; i < external.size(); ++i) {
        const char c = external[i];
        if (c == '\r') {
            if (i + 1 < external.size() && external[i + 1] == '\n')
                ++i;
            out += '\n';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The first line holding more than blanks, or nothing.
std::optional<std::string> SummaryOf(std::string_view description) {
    std::size_t start = 0;
    while (start <= description.size()) {
        std::size_t end = description.find('\n', start);
        if (end == std::string_view::npos)
            end = description.size();
        const std::string_view line = description.substr(start, end - start);
        for (std::size_t i = 0; i < line.size();) {
            const std::optional<char32_t> c = NextCodePoint(line, i);
            if (!c || !IsBlank(*c))
                return std::string(line);
        }
        start = end + 1;
    }
    return std::nullopt;
}

// A TEXT value back as the model holds a day: CR LF line ends, the last ended.
std::string DayTextOf(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += c;
        }
    }
    if (!out.empty())
        out += "\r\n"; // the line end the writer dropped
    return out;
}

void AddCarrier(icalcomponent *journal, std::string_view bytes) {
    const std::string encoded = platform::net::Base64Encode(bytes);
    icalproperty *carrier = icalproperty_new_x(encoded.c_str());
    icalproperty_set_x_name(carrier, kCarrierProperty);
    icalcomponent_add_property(journal, carrier);
}

icalcomponent *NewJournal(const JournalDay &day, std::time_t stamp) {
    icalcomponent *journal = icalcomponent_new(ICAL_VJOURNAL_COMPONENT);
    icalcomponent_add_property(
        journal, icalproperty_new_uid(JournalUid(day.Year, day.Month, day.Day).c_str()));
    icalcomponent_add_property(journal, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                            stamp, 0, icaltimezone_get_utc_timezone())));
    icaltimetype date = icaltime_null_date();
    date.year = day.Year;
    date.month = day.Month;
    date.day = day.Day;
    date.is_date = 1;
    icalcomponent_add_property(journal, icalproperty_new_dtstart(date));
    const std::string description = DescriptionOf(ExternalText(day.Text));
    if (const std::optional<std::string> summary = SummaryOf(description))
        icalcomponent_add_property(journal, icalproperty_new_summary(summary->c_str()));
    icalcomponent_add_property(journal, icalproperty_new_description(description.c_str()));
    return journal;
}

bool ValidDate(const icaltimetype &t) {
    return !icaltime_is_null_time(t) && t.year >= 1 && t.year <= kLastJournalYear && t.month >= 1 &&
           t.month <= 12 && t.day >= 1 && t.day <= icaltime_days_in_month(t.month, t.year);
}

std::time_t UtcSeconds(const icaltimetype &t) {
    return icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());
}

JournalExtra ExtraOf(icalcomponent *journal) {
    JournalExtra extra;
    for (icalproperty *p = icalcomponent_get_first_property(journal, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(journal, ICAL_X_PROPERTY)) {
        const char *name = icalproperty_get_x_name(p);
        const char *value = icalproperty_get_x(p);
        if (name && value && std::string_view(name) == kCarrierProperty) {
            if (std::optional<std::string> bytes = platform::net::Base64Decode(value))
                extra.Cp932 = std::move(*bytes);
            break;
        }
    }
    if (icalproperty *p = icalcomponent_get_first_property(journal, ICAL_LASTMODIFIED_PROPERTY))
        extra.Modified = UtcSeconds(icalproperty_get_lastmodified(p));
    else if (icalproperty *p = icalcomponent_get_first_property(journal, ICAL_DTSTAMP_PROPERTY))
        extra.Modified = UtcSeconds(icalproperty_get_dtstamp(p));
    if (extra.Modified < 0)
        extra.Modified = 0;
    if (const char *uid = icalcomponent_get_uid(journal))
        extra.Uid = uid;
    return extra;
}

// The day a DTSTART names here: a time in UTC or in a zone the calendar or
// the system knows falls on the date it has in the program's time zone (a
// journal written at 23:30 in Tokyo is that evening's, read in Tokyo).
icaltimetype LocalDay(icaltimetype start) {
    if (start.is_date || (start.zone == nullptr && !icaltime_is_utc(start)) || !ValidDate(start))
        return start;
    const std::time_t seconds = icaltime_as_timet_with_zone(
        start, start.zone != nullptr ? start.zone : icaltimezone_get_utc_timezone());
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return start;
    icaltimetype day = icaltime_null_date();
    day.year = local.tm_year + 1900;
    day.month = local.tm_mon + 1;
    day.day = local.tm_mday;
    day.is_date = 1;
    return day;
}

void CollectJournal(icalcomponent *journal, JournalParse &result) {
    if (!icalcomponent_get_first_property(journal, ICAL_DTSTART_PROPERTY)) {
        result.Skipped.push_back(JournalSkip::NoDate);
        return;
    }
    const icaltimetype start = LocalDay(icalcomponent_get_dtstart(journal));
    if (!ValidDate(start)) {
        result.Skipped.push_back(JournalSkip::OutOfRange);
        return;
    }
    const char *value = icalcomponent_get_description(journal);
    if (!value)
        value = icalcomponent_get_summary(journal);
    result.Days.push_back({start.year, start.month, start.day, DayTextOf(value ? value : ""), {}});
    result.Extras.push_back(ExtraOf(journal));
}

void CollectJournals(icalcomponent *parent, JournalParse &result, int depth) {
    const icalcomponent_kind own = icalcomponent_isa(parent);
    if (own == ICAL_VJOURNAL_COMPONENT) {
        CollectJournal(parent, result);
        return;
    }
    if (own == ICAL_VEVENT_COMPONENT || own == ICAL_VTODO_COMPONENT) {
        result.Skipped.push_back(JournalSkip::NotJournal);
        return;
    }
    if (depth > 1)
        return;
    for (icalcomponent *c = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VJOURNAL_COMPONENT || kind == ICAL_VCALENDAR_COMPONENT ||
            kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
            CollectJournals(c, result, depth + 1);
    }
}

} // namespace

bool JournalDateWritable(int year, int month, int day) {
    return year >= 1 && year <= kLastJournalYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= icaltime_days_in_month(month, year);
}

std::string JournalCalendarText(const std::vector<JournalDay> &days, std::time_t stamp) {
    QuietLibical();
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    for (const JournalDay &day : days) {
        if (!JournalDateWritable(day.Year, day.Month, day.Day))
            continue;
        icalcomponent *journal = NewJournal(day, stamp);
        if (!day.Cp932.empty())
            if (const std::string carried = CarriedCp932(day.Cp932); !carried.empty())
                AddCarrier(journal, carried);
        icalcomponent_add_component(calendar.get(), journal);
    }
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

std::string JournalCalendarText(const JournalDay &day, std::time_t stamp) {
    return JournalCalendarText(std::vector<JournalDay>{day}, stamp);
}

std::string JournalSyncText(const JournalDay &day, std::string_view carriedBytes, std::time_t stamp,
                            const std::string &uid) {
    QuietLibical();
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    if (JournalDateWritable(day.Year, day.Month, day.Day)) {
        icalcomponent *journal = NewJournal(day, stamp);
        if (!uid.empty())
            icalcomponent_set_uid(journal, uid.c_str());
        icalcomponent_add_property(
            journal, icalproperty_new_lastmodified(
                         icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone())));
        if (!carriedBytes.empty())
            AddCarrier(journal, carriedBytes);
        icalcomponent_add_component(calendar.get(), journal);
    }
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

std::string CarriedCp932(std::string_view dayBytes) {
    const std::string text = platform::Cp932ToUtf8(dayBytes);
    if (ExternalText(text) == text && platform::Utf8ToCp932(text).Bytes == dayBytes)
        return {};
    return std::string(dayBytes);
}

std::string JournalDayBytes(const JournalDay &day, const JournalExtra &extra,
                            std::u32string *unholdable) {
    if (!extra.Cp932.empty() &&
        DayTextOf(DescriptionOf(ExternalText(platform::Cp932ToUtf8(extra.Cp932)))) == day.Text)
        return extra.Cp932;
    platform::Cp932Text encoded = platform::Utf8ToCp932(day.Text);
    if (unholdable)
        *unholdable = encoded.Unencodable;
    return encoded.Bytes;
}

JournalParse ParseJournalCalendar(std::string_view text) {
    QuietLibical();
    JournalParse result;
    // The parser reads up to a NUL; one inside the text ends it there.
    const std::string terminated(text.substr(0, text.find('\0')));
    Component root(icalparser_parse_string(terminated.c_str()));
    if (!root) {
        result.Error = "iCalendar のデータとして読み取れませんでした。";
        return result;
    }
    const icalcomponent_kind kind = icalcomponent_isa(root.get());
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_VJOURNAL_COMPONENT &&
        kind != ICAL_XROOT_COMPONENT) {
        result.Error = "iCalendar のデータに VCALENDAR がありません。";
        return result;
    }
    CollectJournals(root.get(), result, 0);
    return result;
}

} // namespace velmarl
