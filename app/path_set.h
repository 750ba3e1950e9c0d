// The data-directory dialog frmPathSet, and the check of a data directory that
// both the dialog (when one is chosen) and FrmMain (when a save into DataPath
// fails) use to tell the user what is wrong with it.
#pragma once

#include <string>
#include <string_view>

#include "app/program_state.h"
#include "platform/forms/forms.h"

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

// The Japanese message for a failed check ("" when it passed).
std::string DataDirectoryMessage(const DataDirectoryCheck &check);

// Binds frmPathSet's handlers. Load lays the dialog out over owner (nullptr:
// the screen) and opens the lists on DataPath; a DataPath that cannot be opened
// becomes AppDir at once, as the user is told. Ok takes Text1 as DataPath (with
// a trailing separator) only when it passes CheckDataDirectory; otherwise the
// user is told why and the dialog stays open with the text as typed.
void BindPathSet(forms::Form &dialog, const forms::Control *owner, ProgramState &state);

// Shows frmPathSet modally. True when Ok took a directory (DataPath is then it).
bool ShowPathSet(ProgramState &state, const forms::Control *owner);

} // namespace velmarl
