// Any bytes as an iCalendar text: reading never fails hard, and the days read,
// written and read again come back the same after the first round, so a day
// that went through a calendar server once stays as it is; a text other
// programs may see as it is (blanks at its ends too, no control characters)
// comes back exactly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/exchange/journal_ical.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const velmarl::Result<velmarl::JournalParse> read = velmarl::ParseJournalCalendar(bytes);
    if (!read.Ok() || read.Value().Days.empty())
        return 0;
    const velmarl::JournalParse &first = read.Value();
    const velmarl::Result<velmarl::JournalParse> again =
        velmarl::ParseJournalCalendar(velmarl::JournalCalendarText(first.Days, 0));
    if (!again.Ok())
        std::abort();
    const velmarl::JournalParse &second = again.Value();
    const velmarl::Result<velmarl::JournalParse> third =
        velmarl::ParseJournalCalendar(velmarl::JournalCalendarText(second.Days, 0));
    if (!third.Ok() || second.Days != third.Value().Days)
        std::abort();
    if (second.Days.size() != first.Days.size())
        std::abort();
    for (std::size_t i = 0; i < first.Days.size(); ++i) {
        const velmarl::JournalDay &day = first.Days[i];
        if (!day.Text.empty() && day.Text.compare(day.Text.size() - 2, 2, "\r\n") != 0)
            std::abort();
        const bool plain = std::none_of(day.Text.begin(), day.Text.end(), [](char c) {
            return (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') ||
                   c == 0x7F;
        });
        if (plain && velmarl::ExternalText(day.Text) == day.Text && second.Days[i] != day)
            std::abort();
    }
    // Another program's text edited in place: still a calendar, the entry
    // edited says the new text, the others stay.
    const velmarl::JournalExtra &target = first.Extras[size % first.Extras.size()];
    const std::string text = "編集 \t\r\n";
    const std::optional<std::string> edited =
        velmarl::JournalEditedText(bytes, {{target.Index, false, text, ""}}, 0);
    if (!edited)
        std::abort();
    const velmarl::Result<velmarl::JournalParse> reread = velmarl::ParseJournalCalendar(*edited);
    if (!reread.Ok() || reread.Value().Days.size() != first.Days.size())
        std::abort();
    const velmarl::JournalParse &after = reread.Value();
    for (std::size_t i = 0; i < after.Days.size(); ++i)
        if (after.Extras[i].Index == target.Index && after.Days[i].Text != text)
            std::abort();
    velmarl::JournalEditedText(bytes, {{target.Index, true, {}, {}}}, 0);
    return 0;
}
