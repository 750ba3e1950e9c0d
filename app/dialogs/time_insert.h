// The time-input dialog frmTimeIns and the insertion of a time into the entry
// editor. FrmMain's editor calls InsertTimeText when an edit starts with the
// start-up time option ticked, and TimeInsertCommand for the menu item mnuTime.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms/forms.h"

namespace velmarl {

// The current time formatted "Short Time" (09:05).
std::string CurrentShortTime();

// The text with t appended: nothing when t occurs anywhere in it already,
// else t on a line of its own (a CR LF first when the text is neither empty
// nor ends in one). True when the text changed.
bool AppendTimeText(std::string &text, std::string_view t);

// InsertTimeText over the editor text box: appends t as AppendTimeText does
// and puts the caret after the last character; leaves the editor alone when
// t is there already.
void InsertTimeText(forms::Control &editor, std::string_view t);

// Binds frmTimeIns's handlers; its Load lays the dialog out over owner (the
// main window; nullptr centres it on the screen) and shows the current hour
// and the minute cut down to a multiple of 10.
// The dialog's answer goes to TimeResult: "hh:nn", or "" when cancelled.
void BindTimeIns(forms::Form &dialog, const forms::Control *owner, std::string &TimeResult);

// Shows frmTimeIns modally and returns its TimeResult.
std::string ShowTimeIns(const forms::Control *owner);

// The menu command mnuTime: nothing while the editor is hidden; otherwise the
// dialog, and its time (when not cancelled) through InsertTimeText.
void TimeInsertCommand(forms::Form &main, forms::Control &editor);

} // namespace velmarl
