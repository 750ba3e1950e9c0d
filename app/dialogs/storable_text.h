// Text that the CP932 files cannot hold is never replaced silently: before an
// entry (or any text of the program's files) is stored, the user is told which
// characters cannot be kept, and the text stays where it is to be mended.
#pragma once

#include <string>
#include <string_view>

#include "app/model/result.h"

namespace velmarl {

// Whether the CP932 files (where: which one, for the message) can hold every
// character of text; the failure names those they cannot, each with its code
// point, so that an invisible one can be found.
Status CheckHoldable(std::string_view text, std::string_view where);

// For the editor's commit (Shift+Enter): true when the month file can hold
// every character of text. Otherwise the user is told which ones (a message
// box) and false is returned: the editor then stays open with the text.
bool ConfirmStorableEntry(std::string_view text);

// For the same commit: true unless a line of text has the form of a day header
// of the shown month (it would become a header when the month is read again,
// moving what follows it to another day). Otherwise the user is told which
// line and false is returned.
bool ConfirmNoDayHeader(std::string_view text, int year, int month, int monthDays);

// What ConfirmStorableEntry and ConfirmNoDayHeader both accept, asking nothing.
bool EntryStorable(std::string_view text, int year, int month, int monthDays);

} // namespace velmarl
