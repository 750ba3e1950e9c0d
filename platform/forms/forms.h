// The forms runtime: a program's windows and controls are built from form
// descriptions (form_description.h), and their events reach the program's own
// functions, bound by control name and event name. Geometry is in twips
// (1440 per inch, at the screen's logical resolution); texts are UTF-8, and a
// multi-line text box speaks CR LF line ends.
//
//   forms::StartRuntime(argc, argv);                 // once, before any form
//   auto main = forms::LoadForm("FrmMain");          // reads forms/FrmMain.frm
//   main->On("Form", "Load", [&](forms::Event &) { ... });
//   main->On("Grid1", "KeyDown", [&](forms::Event &e) { if (e.keyCode == 13) e.keyCode = 0; });
//   main->Show();                                    // raises Load once, then shows
//   return forms::Run();                             // until End() or every form is unloaded
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/value.h"
#include "platform/types.h"

namespace forms {

class Form;

// Key codes (the platform's virtual-key codes) and shift bits of key events.
inline constexpr int kKeyBack = 8, kKeyTab = 9, kKeyReturn = 13, kKeyShiftKey = 16,
                     kKeyControlKey = 17, kKeyMenu = 18, kKeyEscape = 27, kKeySpace = 32,
                     kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37,
                     kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyInsert = 45, kKeyDelete = 46,
                     kKeyF1 = 112;
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// Unload modes of QueryUnload.
inline constexpr int kFormControlMenu = 0, kFormCode = 1, kAppWindows = 2;

// Arguments of one event. Each event fills the fields it has:
//   every event       index (element of a control array, or -1)
//   KeyDown, KeyUp    keyCode (set 0 to swallow the key), shift
//   KeyPress          keyAscii (set 0 to swallow the character; for a character
//                     outside ASCII, its Unicode value)
//   MouseDown/Up/Move button (1 left, 2 right, 4 middle), shift, x, y (twips)
//   QueryUnload       cancel (set true to keep the form), unloadMode
//   Unload            cancel
//   custom events     args (the control's own arguments; writable where the
//                     control reads them back)
struct Event {
    std::string control; // the control's name, or the form's
    std::string name;    // the event's name
    int index = -1;
    int keyCode = 0;
    int keyAscii = 0;
    int shift = 0;
    int button = 0;
    int32_t x = 0, y = 0;
    bool cancel = false;
    int unloadMode = 0;
    std::vector<Value> args;
};

using Handler = std::function<void(Event &)>;

// Any control of a form, the form itself included. Properties are read and
// set by name; an indexed property (ColWidth(i), List(i)) takes its index.
// Set returns the error number and text of a refused value; the old value
// then stays.
class PLATFORM_API Control {
public:
    virtual ~Control();

    virtual const std::string &Name() const = 0;
    virtual int Index() const = 0;                   // -1: not an element of an array
    virtual const std::string &TypeName() const = 0; // "Form", "Label", "TextBox", ... or the class
    virtual Form &Parent() = 0;

    virtual Result Set(std::string_view property, const Value &value) = 0;
    virtual Result Set(std::string_view property, int index, const Value &value) = 0;
    virtual Result Get(std::string_view property, int index, Value &out) const = 0;

    // Reading shorthand: an unknown property or a failed read gives an empty value.
    Value Get(std::string_view property, int index = -1) const;
    std::string Text(std::string_view property) const { return Get(property).AsString(); }
    int64_t Int(std::string_view property) const { return Get(property).AsInt(); }
    bool Bool(std::string_view property) const { return Get(property).AsBool(); }

    // Geometry in twips, relative to the form's client area (a form: the screen).
    Result Move(int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t Left() const { return static_cast<int32_t>(Int("Left")); }
    int32_t Top() const { return static_cast<int32_t>(Int("Top")); }
    int32_t Width() const { return static_cast<int32_t>(Int("Width")); }
    int32_t Height() const { return static_cast<int32_t>(Int("Height")); }
    bool Visible() const { return Bool("Visible"); }

    // Focus: fails (error 5) on a hidden or disabled control.
    virtual Result SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    // Paints now what has changed.
    virtual void Refresh() = 0;

    // A message to the control's window, as a program sends one of a control
    // library's own messages (documented with the control); its result. Other
    // controls take none and answer 0.
    virtual int64_t SendControlMessage(uint32_t message, uint64_t wparam, int64_t lparam);

    // What a screen reader calls the control (a form: its window), where its
    // caption or text does not say it.
    virtual void SetAccessibleName(std::string_view name);
    // For a control that shows a table of items (the calendar's days): the
    // program's words on item n (from 0), told after the control's own; others
    // ignore it.
    virtual void SetAccessibleItemNotes(std::function<std::string(int item)> notes);
};

class PLATFORM_API Form : public Control {
public:
    // Binds a handler; control "Form" (or the form's name) means the form.
    // A second binding of the same pair replaces the first.
    virtual void On(std::string_view control, std::string_view event, Handler handler) = 0;

    // A control by name and index; nullptr when there is none.
    virtual Control *Find(std::string_view name, int index = -1) = 0;
    Control &operator()(std::string_view name, int index = -1); // aborts when missing

    // Creates element index of a control array from the designed properties of
    // the array's lowest designed element; the new element is hidden.
    virtual Result LoadElement(std::string_view name, int index) = 0;
    virtual Result UnloadElement(std::string_view name, int index) = 0;

    // Raises Load the first time (a form is built unloaded); Show loads too.
    virtual void Load() = 0;
    // Loads the form if needed, shows it and raises Activate.
    virtual void Show() = 0;
    // As Show, and returns when the form is hidden or unloaded again.
    virtual void ShowModal() = 0;
    virtual void Hide() = 0;
    // QueryUnload and Unload (mode kFormCode); false when a handler cancelled.
    virtual bool Unload() = 0;
    virtual bool IsLoaded() const = 0;

    // The size of a text in the form's font, in twips.
    virtual int32_t TextWidth(std::string_view text) const = 0;
    virtual int32_t TextHeight(std::string_view text) const = 0;
};

// Creates the application object (on the display of the environment) unless
// there is one, and installs the loader of control libraries. Returns false
// with a Japanese message on stderr when there is no display to use.
PLATFORM_API bool StartRuntime(int &argc, char **argv);

// Where LoadForm looks: QMX_FORMS_DIR if set, else the folder "forms" beside
// the program (the build tree), else the installed forms folder found from the
// program's folder (bin/../share/velmarl/forms).
PLATFORM_API std::string FormsDirectory();

// Builds a form from NAME.frm in FormsDirectory(), or from a description
// text. The caller owns the form; it must outlive the handlers running on it
// (unload it in a handler, destroy it after). Returns nullptr when the description cannot be read;
// the fault, with its line, is in error. Refused property values are reported on stderr and the
// form is built without them. The form is not shown and Load is not raised.
PLATFORM_API std::unique_ptr<Form> LoadForm(std::string_view name, std::string *error = nullptr);
PLATFORM_API std::unique_ptr<Form> LoadFormFromText(std::string_view text,
                                                    std::string *error = nullptr);

// The bindings (Form::On) of a control or an event the form does not have,
// each as reported on stderr when it was made, since the start of the process.
PLATFORM_API std::vector<std::string> BindingFaults();

// The properties asked of a control or form that has none of that name (error
// 438), as "CONTROL.PROPERTY", since the last call; the tests' main fails on any
// left at the end, so a misspelt name cannot pass unnoticed.
PLATFORM_API std::vector<std::string> TakeUnknownProperties();

// Runs the event loop until End() is called or no form stays loaded; returns the exit code.
PLATFORM_API int Run();
PLATFORM_API void End(int exitCode = 0);
// Handles the events waiting now (a long operation lets the screen follow).
PLATFORM_API void DoEvents();

// Why a program is ended from outside.
enum class EndReason {
    Signal,      // SIGTERM or SIGHUP
    Session,     // the desktop session ends: the session manager asks for the data
    DisplayLost, // the connection to the window system broke
};
// handler saves what a close saves, without asking (no window may be shown).
// After a signal or a lost display the process then ends with status 0; after
// the session's request it goes on (the session manager ends it next). Set
// once the runtime has started.
PLATFORM_API void OnEndFromOutside(std::function<void(EndReason)> handler);
// For tests: what the session manager's request does.
PLATFORM_API void EndSessionForTest();

// The screen, in twips.
PLATFORM_API int32_t ScreenWidth();
PLATFORM_API int32_t ScreenHeight();
PLATFORM_API int32_t TwipsPerPixelX();
PLATFORM_API int32_t TwipsPerPixelY();

// The longest time between two clicks that make a double click, in milliseconds
// (the desktop's setting).
PLATFORM_API int DoubleClickMilliseconds();

} // namespace forms
