// frmSync, the sync settings: the collection's URL, the user name, the
// password (kept as sync_settings.h says, never in VELMAR.INI), an optional
// CA bundle and the minutes between automatic syncs; a button that tries the
// connection and says what it found.
#pragma once

#include <string>

#include "app/sync/caldav_client.h"
#include "app/sync/sync_settings.h"
#include "platform/forms/forms.h"

namespace velmarl {

// What trying the settings found, for the dialog's result label (Japanese).
std::string ConnectionTestText(const SyncSettings &settings, const std::string &password,
                               platform::net::HttpTransport &http);

// Binds the dialog's handlers (used by ShowSyncSettings and the tests).
void BindSyncSettings(forms::Form &dialog, platform::net::HttpTransport &http);

// Shows frmSync modally; true when OK stored new settings.
bool ShowSyncSettings();

} // namespace velmarl
