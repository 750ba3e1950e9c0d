// The files the diary itself reads and writes: an export, or anything else the
// user names, must never be written over one of them (a month exported over
// would lose its entries, Todo.txt would show the export).
#pragma once

#include <string>
#include <vector>

namespace velmarl {

// The sync's files (app/sync) are the diary's too: its state and lock in the
// data directory, and the password file.
inline constexpr char kSyncStateFile[] = "sync-state";
inline constexpr char kSyncLockFile[] = "sync-state.lock";
inline constexpr char kSyncPasswordFile[] = "sync-password";
inline constexpr char kSyncPasswordFileVariable[] = "VELMARL_SYNC_PASSWORD_FILE";

// The password file in use: VELMARL_SYNC_PASSWORD_FILE, else the Windows directory's.
std::string SyncPasswordFilePath();

// Where the diary's files live. In each folder its own names count whatever
// their case, with the copies the program makes beside them (conflict copies,
// kept and recovered text, temporaries).
struct DiaryOwnFiles {
    std::string DataPath;                  // month files, and DataNames
    std::string AppDir;                    // Todo.txt
    std::string WindowsDir;                // VELMAR.INI
    std::vector<std::string> DataNames;    // more names of the data directory
    std::vector<std::string> WindowsNames; // more names of the Windows directory
    std::vector<std::string> Files;        // more files by path
};

// The places of this run: dataPath, the program directory, the Windows
// directory, with the sync's files.
DiaryOwnFiles DiaryOwnFilesOf(const std::string &dataPath);

// The diary's file that path names, compared as files (a relative path, "./",
// a symbolic link to the file or to its folder, a hard link all count), or
// where a new file of that name would become one; empty when it is none.
std::string OwnFileAt(const std::string &path, const DiaryOwnFiles &own);

// The Japanese message refusing to write path over ownFile (from OwnFileAt).
std::string OwnFileRefusal(const std::string &path, const std::string &ownFile);

} // namespace velmarl
