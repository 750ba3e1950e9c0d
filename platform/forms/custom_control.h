// Custom controls in forms: how the forms runtime creates a control that a
// library supplies, sets its properties, moves it and takes its events. Used
// inside the platform only (the grid, the control host); programs see such a
// control as any other forms::Control.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"
#include "platform/forms/value.h"

class QWidget;
struct ControlTypeRecord;

namespace forms {

// Where a custom control lives: its parent window (the form's client area),
// its name and index, and how it raises events to the program's handlers.
struct CustomControlSite {
    QWidget *parent = nullptr;
    std::string name;
    int index = -1;
    std::function<void(Event &)> raise; // fills event.control and event.index itself
};

class PLATFORM_API CustomControl {
public:
    virtual ~CustomControl() = default;

    // The control's window, a child of site.parent, made at creation.
    virtual QWidget *Widget() = 0;

    // The control's own properties (Left, Top, Width, Height, Visible, Enabled,
    // Name, Index, TabStop and TabIndex are the runtime's and do not come here).
    // A refusal is an error number with its text; error 438 for a name the
    // control does not have.
    virtual Result SetProperty(std::string_view name, int index, const Value &value) = 0;
    virtual Result GetProperty(std::string_view name, int index, Value &out) const = 0;

    // The runtime moves, shows, enables and focuses the control through these;
    // rectangle in pixels of the parent. By default they act on Widget().
    virtual void Move(int x, int y, int width, int height);
    virtual void SetVisible(bool visible);
    virtual void SetEnabled(bool enabled);
    virtual void TakeFocus();

    // Whether the control raises an event of this name: a handler bound to
    // any other would never run, and the runtime reports it.
    virtual bool RaisesEvent(std::string_view event) const = 0;

    // A message of the control's own (forms::Control::SendControlMessage); 0 by default.
    virtual int64_t SendControlMessage(uint32_t, uint64_t, int64_t) { return 0; }
    // forms::Control::SetAccessibleItemNotes; ignored by default.
    virtual void SetAccessibleItemNotes(std::function<std::string(int item)>) {}
};

using CustomControlFactory =
    std::function<std::unique_ptr<CustomControl>(const CustomControlSite &site)>;

// Registers a class; library is the file name a form names (case is ignored,
// as is a directory before it).
PLATFORM_API void RegisterCustomControlClass(std::string_view library, std::string_view className,
                                             CustomControlFactory factory);

// Asked when a form names a library none of whose classes is registered yet:
// it loads the library, which registers its classes; false when it cannot.
// StartRuntime installs the platform's own: the control host loads the library
// (LoadControlLibrary) and each control type it registers becomes a class.
using CustomControlLibraryLoader = std::function<bool(std::string_view library)>;
PLATFORM_API void SetCustomControlLibraryLoader(CustomControlLibraryLoader loader);

// Makes a control type registered with the control host (HostRegisterControlType)
// a class of the library named: its controls are the host's controls, their
// properties the type's table, their events raised by the host.
PLATFORM_API void RegisterHostedControlType(std::string_view library,
                                            const ControlTypeRecord *type);
// The platform's loader, for programs that replaced it and want it back.
PLATFORM_API bool LoadHostedControlLibrary(std::string_view library);

} // namespace forms
