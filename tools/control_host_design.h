// control-host in design mode: the property list as a design-time host shows
// it, the property editors a control opens, and the type's toolbox picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/host/host_runtime.h"

class QTableWidget;
class QVBoxLayout;

namespace controlhost {

// One row of the design-time property list.
struct DesignRow {
    int Index = 0;
    std::string Name;
    // The row exists only to lead to its editor: its value is a prompt, not
    // edited in place, and a "..." button asks for the editor.
    bool EditorOnly = false;
};
// The properties a design-time host lists, in table order: hidden ones and
// host-standard ones the host has no name for are left out.
std::vector<DesignRow> DesignPropertyRows(const ControlTypeRecord *type);

// A line for the container's log about the design mode (editors run, refused).
using DesignNote = std::function<void(const std::string &line)>;

// Asks the control for the property's editor (HOST_OPEN_EDITOR), shows the
// popup it gives and destroys it once the popup's dialog has ended. False when
// the control has no editor for the property (or one is open already). note,
// when given, hears of the editor's start and end or of the refusal.
bool RunPropertyEditor(ControlHandle control, int index, const DesignNote &note = {});

// The type's toolbox picture (the bitmap its registration record names), or a
// null image when the library has no such bitmap.
QImage ToolboxPicture(HINSTANCE module, const ControlTypeRecord *type);

// Fills the panel for design time: the toolbox picture above everything in
// layout, the rows of DesignPropertyRows in table (name in column 0 with the
// property index as Qt::UserRole, value in column 1, a "..." button in column
// 2 on editor rows), and double-clicks that ask for a row's editor.
void SetUpDesignPanel(QVBoxLayout *layout, QTableWidget *table, ControlHandle control,
                      HINSTANCE module, DesignNote note);

} // namespace controlhost
