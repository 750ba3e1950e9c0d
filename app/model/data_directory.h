// The check of a data directory that both the dialog frmPathSet (when one is
// chosen) and FrmMain (when a save into DataPath fails) use to tell the user
// what is wrong with it. Plain C++ over the platform's files and codec.
#pragma once

#include <string>
#include <string_view>

#include "app/model/result.h"

namespace velmarl {

enum class DataDirectoryFault {
    None,
    Missing,      // no such directory (or not a directory)
    NotWritable,  // a file cannot be created in it
    NotInCodePage // the settings file (CP932, a line a value) cannot hold its name
};

// The message names the directory as checked (without trailing separators);
// NotWritable has the system's error code.
using DataDirectoryCheck = Result<void, DataDirectoryFault>;

// Whether month files can be kept in dir: it exists, a file can be created in
// it (by creating and removing a hidden one) and its name can be stored in the
// settings file.
DataDirectoryCheck CheckDataDirectory(std::string_view dir);

// The part of the check that looks at the name alone: Missing when the path
// without trailing separators is empty, NotInCodePage when the settings file
// cannot hold it.
DataDirectoryCheck CheckDataDirectoryName(std::string_view dir);

// A path without its trailing separators, as the directory list shows it ("/" stays).
std::string ListForm(std::string_view dir);

// The directory the dialog's text names: a typed relative path is one below
// the directory the list shows.
std::string ChosenDirectory(std::string_view typed, std::string_view listed);

} // namespace velmarl
