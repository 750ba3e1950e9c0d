// The check of a data directory that both the dialog frmPathSet (when one is
// chosen) and FrmMain (when a save into DataPath fails) use to tell the user
// what is wrong with it. Plain C++ over the platform's files and codec.
#pragma once

#include <string>
#include <string_view>

namespace velmarl {

enum class DataDirectoryFault {
    None,
    Missing,      // no such directory (or not a directory)
    NotWritable,  // a file cannot be created in it
    NotInCodePage // the settings file (CP932, a line a value) cannot hold its name
};

struct DataDirectoryCheck {
    DataDirectoryFault Fault = DataDirectoryFault::None;
    std::string Path;          // the directory as checked
    int Error = 0;             // NotWritable: the system's error code
    std::u32string Unholdable; // NotInCodePage: the characters, each once
    bool Ok() const { return Fault == DataDirectoryFault::None; }
};

// Whether month files can be kept in dir: it exists, a file can be created in
// it (by creating and removing a hidden one) and its name can be stored in the
// settings file.
DataDirectoryCheck CheckDataDirectory(std::string_view dir);

// The part of the check that looks at the name alone: the path as checked
// (without trailing separators), Missing when that is empty, NotInCodePage
// when the settings file cannot hold it.
DataDirectoryCheck CheckDataDirectoryName(std::string_view dir);

// A path without its trailing separators, as the directory list shows it ("/" stays).
std::string ListForm(std::string_view dir);

// The directory the dialog's text names: a typed relative path is one below
// the directory the list shows.
std::string ChosenDirectory(std::string_view typed, std::string_view listed);

// The Japanese message for a failed check ("" when it passed).
std::string DataDirectoryMessage(const DataDirectoryCheck &check);

} // namespace velmarl
