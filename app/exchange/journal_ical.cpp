#include "app/exchange/journal_ical.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "base/ascii.h"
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

// libical drops the blanks at both ends of every property value it reads,
// which would cost a day its indent or its trailing spaces. Before it parses,
// those blanks of the text values read or kept here become noncharacters it
// leaves alone (kBlankMark + their place in kEndBlanks), put back once it has
// parsed; a noncharacter of the text itself goes behind kMarkEscape.
constexpr char kEndBlanks[] = " \t\v\f\r";
constexpr char32_t kBlankMark = 0xFDD0;
constexpr char32_t kMarkEscape = 0xFDD7;
constexpr icalproperty_kind kExactTextKinds[] = {ICAL_DESCRIPTION_PROPERTY, ICAL_SUMMARY_PROPERTY,
                                                 ICAL_COMMENT_PROPERTY, ICAL_LOCATION_PROPERTY};
constexpr std::size_t kFoldOctets = 75; // RFC 5545 3.1, without the line break

bool IsEndBlank(char c) {
    return c != '\0' && std::strchr(kEndBlanks, c) != nullptr;
}

bool IsMark(char32_t c) {
    return c >= kBlankMark && c <= kMarkEscape;
}

bool ExactTextName(std::string_view name) {
    for (const char *known : {"DESCRIPTION", "SUMMARY", "COMMENT", "LOCATION"})
        if (base::EqualNoCaseAscii(name, known))
            return true;
    return false;
}

// The value of one unfolded content line with its end blanks marked.
std::string MarkedValue(std::string_view value) {
    // Blanks, raw or escaped ("\ "), as (start, length, blank) from each end.
    struct Piece {
        std::size_t At, Size;
        char Blank; // '\0' for anything else
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < value.size();) {
        if (IsEndBlank(value[i])) {
            pieces.push_back({i, 1, value[i]});
            ++i;
        } else if (value[i] == '\\' && i + 1 < value.size() && IsEndBlank(value[i + 1])) {
            pieces.push_back({i, 2, value[i + 1]});
            i += 2;
        } else {
            const std::size_t start = i;
            if (value[i] == '\\' && i + 1 < value.size())
                ++i; // an escape stays whole
            i += 1;
            while (i < value.size() && (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80)
                ++i;
            pieces.push_back({start, i - start, '\0'});
        }
    }
    std::size_t first = 0, last = pieces.size();
    while (first < last && pieces[first].Blank)
        ++first;
    while (last > first && pieces[last - 1].Blank)
        --last;
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece &p = pieces[k];
        const std::string_view text = value.substr(p.At, p.Size);
        if (p.Blank && (k < first || k >= last)) {
            out += platform::Utf8Of(
                kBlankMark + static_cast<char32_t>(std::strchr(kEndBlanks, p.Blank) - kEndBlanks));
            continue;
        }
        std::size_t i = 0;
        const std::optional<char32_t> c = NextCodePoint(text, i);
        if (c && IsMark(*c) && i == text.size())
            out += platform::Utf8Of(kMarkEscape);
        out += text;
    }
    return out;
}

// The text unfolded, with the end blanks of the values named by
// ExactTextName marked (see kBlankMark).
std::string MarkedForParser(std::string_view text) {
    std::string unfolded;
    unfolded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        const std::size_t next = i + (crlf ? 2 : 1);
        if ((crlf || text[i] == '\n') && next < text.size() &&
            (text[next] == ' ' || text[next] == '\t')) {
            i = next; // the line break and the one blank that folds it
            continue;
        }
        unfolded += text[i];
    }
    std::string out;
    out.reserve(unfolded.size() + 64);
    for (std::size_t start = 0; start < unfolded.size();) {
        std::size_t end = unfolded.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended)
            end = unfolded.size();
        std::size_t contentEnd = end;
        if (ended && contentEnd > start && unfolded[contentEnd - 1] == '\r')
            --contentEnd;
        const std::string_view line(unfolded.data() + start, contentEnd - start);
        const std::size_t nameEnd = line.find_first_of(";:");
        std::size_t colon = std::string_view::npos;
        if (nameEnd != std::string_view::npos && ExactTextName(line.substr(0, nameEnd))) {
            bool quoted = false;
            for (std::size_t k = nameEnd; k < line.size(); ++k) {
                if (line[k] == '"')
                    quoted = !quoted;
                else if (line[k] == ':' && !quoted) {
                    colon = k;
                    break;
                }
            }
        }
        if (colon == std::string_view::npos) {
            out.append(unfolded, start, end - start);
        } else {
            out.append(line.substr(0, colon + 1));
            out += MarkedValue(line.substr(colon + 1));
            out.append(unfolded, start + (contentEnd - start), end - contentEnd);
        }
        if (ended)
            out += '\n';
        start = end + 1;
    }
    return out;
}

std::string UnmarkedValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t start = i;
        const std::optional<char32_t> c = NextCodePoint(value, i);
        if (c && *c == kMarkEscape && i < value.size()) {
            const std::size_t next = i;
            NextCodePoint(value, i);
            out.append(value.substr(next, i - next));
        } else if (c && *c >= kBlankMark && *c < kBlankMark + std::strlen(kEndBlanks)) {
            out += kEndBlanks[*c - kBlankMark];
        } else {
            out.append(value.substr(start, i - start));
        }
    }
    return out;
}

// The marked values of a parsed tree as the text had them (without
// recursion: outside input may nest deeply).
void UnmarkValues(icalcomponent *root) {
    std::vector<icalcomponent *> open{root};
    while (!open.empty()) {
        icalcomponent *component = open.back();
        open.pop_back();
        for (icalproperty_kind kind : kExactTextKinds) {
            for (icalproperty *p = icalcomponent_get_first_property(component, kind); p;
                 p = icalcomponent_get_next_property(component, kind)) {
                icalvalue *v = icalproperty_get_value(p);
                if (!v || icalvalue_isa(v) != ICAL_TEXT_VALUE || !icalvalue_get_text(v))
                    continue;
                const std::string_view text = icalvalue_get_text(v);
                if (text.find("\xEF\xB7") != std::string_view::npos) // U+FDC0..U+FDFF
                    icalvalue_set_text(v, UnmarkedValue(text).c_str());
            }
        }
        for (icalcomponent *c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
            open.push_back(c);
    }
}

bool IsFoldBlank(char c) {
    return c == ' ' || c == '\t';
}

// How well a fold fits before line[at]: 0 not at all (inside a character),
// 1 a character boundary, 2 the next line not starting with a blank (some
// readers drop those), 3 not beside any blank nor inside an escape.
int FoldFit(std::string_view line, std::size_t at) {
    if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80)
        return 0;
    if (IsFoldBlank(line[at]))
        return 1;
    return IsFoldBlank(line[at - 1]) || line[at - 1] == '\\' ? 2 : 3;
}

// One content line folded at kFoldOctets, only between characters.
void AppendFolded(std::string &out, std::string_view line) {
    std::size_t limit = kFoldOctets;
    while (line.size() > limit) {
        // The best fit among the last few places; a line of blanks takes any boundary.
        std::size_t cut = 0;
        int fit = 0;
        for (std::size_t at = limit; at > 0 && fit < 3 && (at + 16 > limit || fit == 0); --at) {
            if (const int f = FoldFit(line, at); f > fit) {
                fit = f;
                cut = at;
            }
        }
        if (!cut)
            cut = limit;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = kFoldOctets - 1; // the blank that folds counts
    }
    out.append(line);
    out += "\r\n";
}

// libical's text of a calendar, folded here: its own folding can fall
// between the CR and LF of a line end or inside a character.
std::string CalendarString(icalcomponent *calendar) {
    char *text = icalcomponent_as_ical_string_r(calendar);
    const std::string_view written = text ? text : "";
    // Its folds ("\r\n" and a blank or a tab) taken out, a line at a time,
    // and each line folded again; a line ends at any CR LF of the unfolded
    // text, also one that a fold had split.
    std::string out, line;
    out.reserve(written.size() + written.size() / 64 * 3 + 2);
    const auto take = [&](std::string_view piece) {
        std::size_t from = line.empty() ? 0 : line.size() - 1;
        line.append(piece);
        for (std::size_t end; (end = line.find("\r\n", from)) != std::string::npos; from = 0) {
            AppendFolded(out, std::string_view(line).substr(0, end));
            line.erase(0, end + 2);
        }
    };
    for (std::size_t from = 0;;) {
        const std::size_t end = written.find("\r\n", from);
        if (end == std::string_view::npos) {
            take(written.substr(from));
            break;
        }
        const bool fold =
            end + 2 < written.size() && (written[end + 2] == ' ' || written[end + 2] == '\t');
        take(written.substr(from, end + (fold ? 0 : 2) - from));
        from = end + (fold ? 3 : 2);
    }
    std::free(text);
    if (!line.empty())
        AppendFolded(out, line);
    return out;
}

// The parsed tree of any bytes (up to a NUL), values exact.
Component ParsedCalendar(std::string_view text) {
    const std::string marked = MarkedForParser(text.substr(0, text.find('\0')));
    Component root(icalparser_parse_string(marked.c_str()));
    if (root)
        UnmarkValues(root.get());
    return root;
}

bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// A control character iCalendar TEXT may not hold (RFC 5545 3.3.11).
bool IsTextControl(char c) {
    return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
           c == 0x7F;
}

// Line breaks of any kind as '\n', the last one dropped, controls as U+FFFD (iCalendar TEXT).
std::string DescriptionOf(std::string_view external) {
    std::string out;
    out.reserve(external.size());
    for (std::size_t i = 0; i < external.size(); ++i) {
        const char c = external[i];
        if (c == '\r') {
            if (i + 1 < external.size() && external[i + 1] == '\n')
                ++i;
            out += '\n';
        } else if (IsTextControl(c)) {
            out += "\xEF\xBF\xBD";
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

// Whether SUMMARY is the diary's (the text's first line, or none where the
// text has no line of more than blanks), not a title of another program's.
bool SummaryOwned(icalcomponent *journal) {
    const char *description = icalcomponent_get_description(journal);
    if (!description)
        return true; // the text came from SUMMARY
    const std::optional<std::string> first = SummaryOf(description);
    const char *summary = icalcomponent_get_summary(journal);
    return summary ? first && *first == summary : !first;
}

std::string TitleOf(icalcomponent *journal) {
    const char *summary = icalcomponent_get_summary(journal);
    return summary && !SummaryOwned(journal) ? summary : "";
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
    extra.Title = TitleOf(journal);
    extra.Recurring = icalcomponent_get_first_property(journal, ICAL_RRULE_PROPERTY) ||
                      icalcomponent_get_first_property(journal, ICAL_RDATE_PROPERTY);
    if (icalproperty *p = icalcomponent_get_first_property(journal, ICAL_RECURRENCEID_PROPERTY))
        if (const char *id = icalproperty_get_value_as_string(p))
            extra.RecurrenceId = *id ? id : "-";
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

// Minutes after midnight of a DATE-TIME start where it is read (see LocalDay); -1 for a DATE.
int LocalMinutes(icaltimetype start) {
    if (start.is_date)
        return -1;
    if (start.zone == nullptr && !icaltime_is_utc(start))
        return start.hour * 60 + start.minute;
    const std::time_t seconds = icaltime_as_timet_with_zone(
        start, start.zone != nullptr ? start.zone : icaltimezone_get_utc_timezone());
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return start.hour * 60 + start.minute;
    return local.tm_hour * 60 + local.tm_min;
}

void CollectJournal(icalcomponent *journal, int index, JournalParse &result) {
    if (!icalcomponent_get_first_property(journal, ICAL_DTSTART_PROPERTY)) {
        result.Skipped.push_back(JournalSkip::NoDate);
        return;
    }
    const icaltimetype dtstart = icalcomponent_get_dtstart(journal);
    const icaltimetype start = LocalDay(dtstart);
    if (!ValidDate(start)) {
        result.Skipped.push_back(JournalSkip::OutOfRange);
        return;
    }
    const char *value = icalcomponent_get_description(journal);
    if (!value)
        value = icalcomponent_get_summary(journal);
    result.Days.push_back({start.year, start.month, start.day, DayTextOf(value ? value : ""), {}});
    JournalExtra extra = ExtraOf(journal);
    extra.Index = index;
    extra.Minutes = LocalMinutes(dtstart);
    result.Extras.push_back(std::move(extra));
}

// The VJOURNALs of a calendar text in their order, as JournalExtra::Index
// counts them; events and to-dos in Skipped when result is given.
void CollectJournals(icalcomponent *parent, std::vector<icalcomponent *> &journals,
                     JournalParse *result, int depth) {
    const icalcomponent_kind own = icalcomponent_isa(parent);
    if (own == ICAL_VJOURNAL_COMPONENT) {
        if (result)
            CollectJournal(parent, static_cast<int>(journals.size()), *result);
        journals.push_back(parent);
        return;
    }
    if (own == ICAL_VEVENT_COMPONENT || own == ICAL_VTODO_COMPONENT) {
        if (result)
            result->Skipped.push_back(JournalSkip::NotJournal);
        return;
    }
    if (depth > 1)
        return;
    for (icalcomponent *c = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VJOURNAL_COMPONENT || kind == ICAL_VCALENDAR_COMPONENT ||
            kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
            CollectJournals(c, journals, result, depth + 1);
    }
}

// The parsed calendar of a text.
Result<Component> CalendarOf(std::string_view text) {
    Component root = ParsedCalendar(text);
    if (!root)
        return Fail("iCalendar のデータとして読み取れませんでした。");
    const icalcomponent_kind kind = icalcomponent_isa(root.get());
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_VJOURNAL_COMPONENT &&
        kind != ICAL_XROOT_COMPONENT)
        return Fail("iCalendar のデータに VCALENDAR がありません。");
    return root;
}

void RemoveProperties(icalcomponent *component, icalproperty_kind kind,
                      const char *xName = nullptr) {
    std::vector<icalproperty *> found;
    for (icalproperty *p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        if (!xName || (icalproperty_get_x_name(p) &&
                       base::EqualNoCaseAscii(icalproperty_get_x_name(p), xName)))
            found.push_back(p);
    for (icalproperty *p : found) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
}

// The text of one entry changed as JournalEditedText says.
void ApplyEdit(icalcomponent *journal, const JournalEdit &edit, std::time_t stamp) {
    const bool summaryOwned = SummaryOwned(journal);
    const std::string description = DescriptionOf(ExternalText(edit.Text));
    if (icalproperty *p = icalcomponent_get_first_property(journal, ICAL_DESCRIPTION_PROPERTY))
        icalproperty_set_description(p, description.c_str());
    else
        icalcomponent_add_property(journal, icalproperty_new_description(description.c_str()));
    if (summaryOwned) {
        RemoveProperties(journal, ICAL_SUMMARY_PROPERTY);
        if (const std::optional<std::string> summary = SummaryOf(description))
            icalcomponent_add_property(journal, icalproperty_new_summary(summary->c_str()));
    }
    RemoveProperties(journal, ICAL_X_PROPERTY, kCarrierProperty);
    if (!edit.Carried.empty())
        AddCarrier(journal, edit.Carried);
    const icaltimetype now =
        icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    RemoveProperties(journal, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(journal, icalproperty_new_dtstamp(now));
    RemoveProperties(journal, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(journal, icalproperty_new_lastmodified(now));
}

// ---- editing another program's text line by line
// A calendar text edited through libical would come back in libical's forms
// (one CATEGORIES a category, GEO with six decimals) and without what libical
// cannot read (a value it cannot parse becomes X-LIC-ERROR). So an edit
// changes the lines of its entry in the text itself and leaves every other
// line as it was (refolded); libical only says which entry is which.

// The content lines of a text, unfolded, without their line ends (as the
// parser sees them: up to a NUL).
std::vector<std::string> ContentLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (crlf || text[i] == '\n') {
            const std::size_t next = i + (crlf ? 2 : 1);
            if (next < text.size() && (text[next] == ' ' || text[next] == '\t')) {
                i = next; // a fold
                continue;
            }
            lines.emplace_back();
            i = next - 1;
            continue;
        }
        lines.back() += text[i];
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string LineName(std::string_view line) {
    std::string_view name = line.substr(0, line.find_first_of(";:"));
    while (!name.empty() && IsEndBlank(name.back()))
        name.remove_suffix(1);
    while (!name.empty() && IsEndBlank(name.front()))
        name.remove_prefix(1);
    return base::UpperAscii(name);
}

// Where the value of a content line starts (after the colon outside quotes).
std::size_t ValueStart(std::string_view line) {
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] == '"')
            quoted = !quoted;
        else if (line[k] == ':' && !quoted)
            return k + 1;
    }
    return line.size();
}

std::string LineValue(std::string_view line) {
    std::string value(line.substr(ValueStart(line)));
    while (!value.empty() && IsEndBlank(value.back()))
        value.pop_back();
    while (!value.empty() && IsEndBlank(value.front()))
        value.erase(0, 1);
    return value;
}

std::string EscapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\\' || c == ';' || c == ',')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string UtcStamp(std::time_t stamp) {
    std::tm utc{};
    gmtime_r(&stamp, &utc);
    char buf[24];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// The lines of each VJOURNAL libical counts (JournalExtra::Index): where its
// BEGIN and END are.
struct JournalLines {
    std::size_t Begin = 0, End = 0;
    std::string Uid;
};

std::vector<JournalLines> JournalLinesOf(const std::vector<std::string> &lines) {
    std::vector<JournalLines> found;
    std::vector<std::string> open;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string name = LineName(lines[i]);
        if (name == "BEGIN") {
            const std::string kind = base::UpperAscii(LineValue(lines[i]));
            const bool counted = kind == "VJOURNAL" &&
                                 (open.empty() || (open.size() == 1 && open[0] == "VCALENDAR"));
            open.push_back(counted ? "counted" : kind);
            if (counted)
                found.push_back({i, i, {}});
        } else if (name == "END" && !open.empty()) {
            if (open.back() == "counted")
                found.back().End = i;
            open.pop_back();
        } else if (name == "UID" && !open.empty() && open.back() == "counted" &&
                   found.back().Uid.empty()) {
            found.back().Uid = LineValue(lines[i]);
        }
    }
    return found;
}

// The lines of one entry with the edit made (its nested components untouched).
void EditLines(std::vector<std::string> &lines, const JournalLines &where, icalcomponent *journal,
               const JournalEdit &edit, std::time_t stamp) {
    const bool summaryOwned = SummaryOwned(journal);
    const std::string description = DescriptionOf(ExternalText(edit.Text));
    const std::optional<std::string> summary = SummaryOf(description);
    bool hadDescription = false, hadSummary = false;
    int depth = 0;
    std::vector<std::string> out;
    for (std::size_t i = where.Begin + 1; i < where.End; ++i) {
        std::string &line = lines[i];
        const std::string name = LineName(line);
        if (name == "BEGIN")
            ++depth;
        else if (name == "END")
            --depth;
        if (depth != 0 || name == "END") {
            out.push_back(std::move(line));
            continue;
        }
        const std::string prefix = line.substr(0, ValueStart(line));
        if (name == "DESCRIPTION" && !hadDescription) {
            hadDescription = true;
            out.push_back(prefix + EscapedText(description));
        } else if (name == "SUMMARY" && summaryOwned) {
            if (summary && !hadSummary)
                out.push_back(prefix + EscapedText(*summary));
            hadSummary = true;
        } else if (name != kCarrierProperty && name != "DTSTAMP" && name != "LAST-MODIFIED") {
            out.push_back(std::move(line));
        }
    }
    if (!hadDescription)
        out.push_back("DESCRIPTION:" + EscapedText(description));
    if (summaryOwned && !hadSummary && summary)
        out.push_back("SUMMARY:" + EscapedText(*summary));
    if (!edit.Carried.empty())
        out.push_back(std::string(kCarrierProperty) + ":" +
                      platform::net::Base64Encode(edit.Carried));
    out.push_back("DTSTAMP:" + UtcStamp(stamp));
    out.push_back("LAST-MODIFIED:" + UtcStamp(stamp));
    out.insert(out.begin(), std::move(lines[where.Begin]));
    out.push_back(std::move(lines[where.End]));
    lines[where.Begin] = std::string();
    // The entry's lines now stand at its BEGIN; the rest of its range is emptied.
    for (std::size_t i = where.Begin + 1; i <= where.End; ++i)
        lines[i].clear();
    std::string joined;
    for (std::size_t k = 0; k < out.size(); ++k)
        joined += (k ? "\n" : "") + out[k];
    lines[where.Begin] = std::move(joined);
}

// The text a journal gives a day (DESCRIPTION, else SUMMARY), as a value.
std::string EntryText(icalcomponent *journal) {
    const char *value = icalcomponent_get_description(journal);
    if (!value)
        value = icalcomponent_get_summary(journal);
    return value ? value : "";
}

// The text edited line by line; nothing when its entries are not libical's one for one.
std::optional<std::string> EditedInPlace(std::string_view text,
                                         const std::vector<icalcomponent *> &journals,
                                         const std::vector<const JournalEdit *> &edit,
                                         const std::vector<bool> &removed, std::time_t stamp) {
    std::vector<std::string> lines = ContentLines(text);
    const std::vector<JournalLines> where = JournalLinesOf(lines);
    if (where.size() != journals.size())
        return std::nullopt;
    for (std::size_t k = 0; k < journals.size(); ++k) {
        const char *uid = icalcomponent_get_uid(journals[k]);
        if (where[k].End <= where[k].Begin || (uid ? uid : "") != where[k].Uid)
            return std::nullopt;
    }
    for (std::size_t k = 0; k < journals.size(); ++k)
        if (edit[k] && !removed[k])
            EditLines(lines, where[k], journals[k], *edit[k], stamp);
    std::vector<bool> dropped(lines.size(), false);
    for (std::size_t k = 0; k < journals.size(); ++k)
        if (removed[k])
            for (std::size_t i = where[k].Begin; i <= where[k].End; ++i)
                dropped[i] = true;
    std::string out;
    out.reserve(text.size() + 256);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (dropped[i] || lines[i].empty())
            continue;
        std::string_view rest = lines[i];
        while (true) { // an edited entry stands as several lines at its BEGIN
            const std::size_t end = rest.find('\n');
            AppendFolded(out, rest.substr(0, end));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }
    return out;
}

// Whether libical reads the edited text's entries as saying what they should.
bool SaysSo(const std::string &edited, const std::vector<std::string> &expected) {
    Result<Component> read = CalendarOf(edited);
    if (!read.Ok())
        return false;
    const Component root = std::move(read).Value();
    std::vector<icalcomponent *> journals;
    CollectJournals(root.get(), journals, nullptr, 0);
    if (journals.size() != expected.size())
        return false;
    for (std::size_t k = 0; k < journals.size(); ++k)
        if (EntryText(journals[k]) != expected[k])
            return false;
    return true;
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
    return CalendarString(calendar.get());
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
    return CalendarString(calendar.get());
}

std::string CarriedCp932(std::string_view dayBytes) {
    // Most days: valid CP932 has control characters only as single bytes.
    if (platform::Cp932ComesBack(dayBytes) &&
        std::find_if(dayBytes.begin(), dayBytes.end(), IsTextControl) == dayBytes.end())
        return {};
    const std::string text = platform::Cp932ToUtf8(dayBytes);
    if (ExternalText(text) == text && platform::Utf8ToCp932(text).Bytes == dayBytes &&
        std::find_if(text.begin(), text.end(), IsTextControl) == text.end())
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

Result<JournalParse> ParseJournalCalendar(std::string_view text) {
    QuietLibical();
    const Result<Component> root = CalendarOf(text);
    if (!root.Ok())
        return root.Error();
    JournalParse result;
    std::vector<icalcomponent *> journals;
    CollectJournals(root.Value().get(), journals, &result, 0);
    return result;
}

std::optional<std::string>
JournalEditedText(std::string_view text, const std::vector<JournalEdit> &edits, std::time_t stamp) {
    QuietLibical();
    Result<Component> read = CalendarOf(text);
    if (!read.Ok())
        return std::nullopt;
    const Component root = std::move(read).Value();
    std::vector<icalcomponent *> journals;
    CollectJournals(root.get(), journals, nullptr, 0);
    std::vector<const JournalEdit *> edit(journals.size(), nullptr);
    std::vector<bool> removed(journals.size(), false);
    for (const JournalEdit &e : edits) {
        if (e.Index < 0 || static_cast<std::size_t>(e.Index) >= journals.size())
            continue;
        const std::size_t k = static_cast<std::size_t>(e.Index);
        edit[k] = &e;
        if (!e.Remove)
            continue;
        removed[k] = true;
        // Its overrides go with it.
        const char *uid = icalcomponent_get_uid(journals[k]);
        for (std::size_t o = 0; uid && o < journals.size(); ++o) {
            const char *other = icalcomponent_get_uid(journals[o]);
            if (other && std::strcmp(other, uid) == 0 &&
                icalcomponent_get_parent(journals[o]) == icalcomponent_get_parent(journals[k]) &&
                icalcomponent_get_first_property(journals[o], ICAL_RECURRENCEID_PROPERTY))
                removed[o] = true;
        }
    }
    JournalParse kinds;
    std::vector<icalcomponent *> unused;
    CollectJournals(root.get(), unused, &kinds, 0);
    const bool others = std::find(kinds.Skipped.begin(), kinds.Skipped.end(),
                                  JournalSkip::NotJournal) != kinds.Skipped.end();
    if (!others && std::find(removed.begin(), removed.end(), false) == removed.end())
        return std::string();

    // What each entry left must say afterwards.
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < journals.size(); ++k)
        if (!removed[k])
            expected.push_back(edit[k] ? DescriptionOf(ExternalText(edit[k]->Text))
                                       : EntryText(journals[k]));
    if (std::optional<std::string> inPlace = EditedInPlace(text, journals, edit, removed, stamp))
        if (SaysSo(*inPlace, expected))
            return inPlace;
    // A text whose lines libical reads otherwise: edited through libical.
    for (std::size_t k = 0; k < journals.size(); ++k)
        if (edit[k] && !removed[k])
            ApplyEdit(journals[k], *edit[k], stamp);
    for (std::size_t k = 0; k < journals.size(); ++k)
        if (removed[k] && journals[k] != root.get()) {
            icalcomponent_remove_component(icalcomponent_get_parent(journals[k]), journals[k]);
            icalcomponent_free(journals[k]);
        }
    if (icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT)
        return CalendarString(root.get());
    std::string out;
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT))
        out += CalendarString(c);
    return out;
}

} // namespace velmarl
