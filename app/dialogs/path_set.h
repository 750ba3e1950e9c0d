// The data-directory dialog frmPathSet (the check of the directory chosen is
// in data_directory.h).
#pragma once

#include <string>
#include <string_view>

#include "app/model/data_directory.h"
#include "app/model/program_state.h"
#include "platform/forms/forms.h"

namespace velmarl {

// Binds frmPathSet's handlers. Load lays the dialog out over owner (nullptr:
// the screen) and opens the lists on DataPath; a DataPath that cannot be opened
// becomes AppDir at once, as the user is told. Ok takes Text1 as DataPath (with
// a trailing separator) only when it passes CheckDataDirectory; otherwise the
// user is told why and the dialog stays open with the text as typed.
void BindPathSet(forms::Form &dialog, const forms::Control *owner, ProgramState &state);

// Shows frmPathSet modally. True when Ok took a directory (DataPath is then it).
bool ShowPathSet(ProgramState &state, const forms::Control *owner);

} // namespace velmarl
