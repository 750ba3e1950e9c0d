// frmSync, the sync settings: the collection's URL, the user name, the
// password (kept as sync_settings.h says, never in VELMAR.INI), an optional
// CA bundle and the minutes between automatic syncs; a button that tries the
// connection and says what it found. Given a server's address, a principal
// or a calendar home instead of a calendar, it finds the calendars there:
// one for journals is put in the URL box, several are listed to choose
// from, and with none it offers to make one.
#pragma once

#include <string>
#include <vector>

#include "app/sync/caldav_client.h"
#include "app/sync/sync_settings.h"
#include "platform/forms/forms.h"

namespace velmarl {

struct ConnectionTest {
    std::string Text;                   // for the result label (Japanese)
    std::string Url;                    // the calendar to use, when the one typed is not it
    std::vector<DavCalendar> Calendars; // journal calendars to choose from (several)
    std::string Home;                   // where one can be made, when none takes journals
};

// What trying the settings found.
ConnectionTest TestConnection(const SyncSettings &settings, const std::string &password,
                              platform::net::HttpTransport &http);
std::string ConnectionTestText(const SyncSettings &settings, const std::string &password,
                               platform::net::HttpTransport &http);

// Binds the dialog's handlers (used by ShowSyncSettings and the tests).
void BindSyncSettings(forms::Form &dialog, platform::net::HttpTransport &http);

// Shows frmSync modally; true when OK stored new settings.
bool ShowSyncSettings();

} // namespace velmarl
