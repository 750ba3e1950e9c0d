// The main window's geometry: the rectangle it opens with (as it was closed,
// or centred at four fifths of the screen), its controls laid out in units of
// the base label's size, the grid's row heights, and the settings the close
// stores (the normal rectangle, maximised or not, the run's settings and the
// option ticks).
#pragma once

#include <cstdint>
#include <functional>

#include "app/model/program_state.h"
#include "platform/forms/forms.h"

namespace velmarl {

class MainGeometry {
public:
    // state gives GridRowHeight and what the close stores; laidOut runs after
    // each layout (an open entry's editor follows its cell).
    MainGeometry(forms::Form &form, const ProgramState &state, std::function<void()> laidOut);

    // At load: the window's rectangle and the controls that keep their place.
    void Restore();
    // The controls fitted to the client area; the window grown, as far as
    // the screen allows, until the to-do box has three lines.
    void Layout();
    // Every grid row GridRowHeight lines high, then FitEntryColumn.
    void ApplyRowHeights();
    // The entry column up to the grid's vertical scroll bar.
    void FitEntryColumn();
    // The close's settings; askWindowSystem false when ending from outside.
    void WriteExitSettings(bool askWindowSystem);

private:
    forms::Form &form_;
    const ProgramState &state_;
    std::function<void()> laidOut_;
    int32_t baseW_ = 0, baseH_ = 0; // twips
};

} // namespace velmarl
