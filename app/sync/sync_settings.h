// Where the diary syncs to, and the password for it. The settings live in
// VELMAR.INI ([VELMARL] SyncUrl, SyncUser, SyncCaFile, SyncMinutes); the
// password never does: it is kept in the desktop's secret store when one
// runs, else in the file "sync-password" in the Windows directory, which is
// made readable by its owner alone and refused when anyone else can read it.
// VELMARL_SYNC_PASSWORD_FILE names another such file (for scripts); when set,
// it is the only place looked in.
#pragma once

#include <string>

#include "app/model/own_files.h" // the password file's name and SyncPasswordFilePath
#include "app/model/result.h"

namespace velmarl {

struct SyncSettings {
    std::string Url; // a calendar collection
    std::string User;
    std::string CaFile; // PEM bundle trusted besides the system's; "" for none
    int Minutes = 0;    // sync every so many minutes (and at start and exit); 0: by hand only
    bool Configured() const { return !Url.empty(); }
};

SyncSettings ReadSyncSettings();
void WriteSyncSettings(const SyncSettings &settings);

enum class PasswordSource { SecretStore, File, None };

struct PasswordLookup {
    bool Found = false; // none kept is no failure: a server may take no password
    std::string Password;
    PasswordSource Source = PasswordSource::None;
};

// Fails when a file was there but refused or unreadable. Once a password is
// found the process writes no core file (RLIMIT_CORE 0): a crash must not
// leave it on disk.
Result<PasswordLookup> LoadSyncPassword(const SyncSettings &settings);

// Whether a password is kept for these settings, known without asking the
// secret store (asking may start a keyring or its prompt, so it is asked only
// when a password is needed): the password file holds one, or the store took
// one for this user and URL here. Fails as LoadSyncPassword does for a
// password file that is refused or unreadable.
Result<bool> KeptSyncPassword(const SyncSettings &settings);

// Keeps the password (the secret store, else the owner-only file). An empty
// password removes the one kept.
Status StoreSyncPassword(const SyncSettings &settings, const std::string &password);

} // namespace velmarl
