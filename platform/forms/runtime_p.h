// Inside the forms runtime: the classes behind forms::Form and forms::Control.
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/forms/custom_control.h"
#include "platform/forms/form_description.h"
#include "platform/forms/forms.h"
#include "platform/forms/property_table.h"

class QEvent;
class QEventLoop;
class QInputMethodEvent;
class QKeyEvent;
class QKeySequence;
class QMenuBar;

namespace forms::detail {

// Run() is in its event loop.
bool EventLoopRunning();

class FormImpl;

// Pixels and twips at the screen's logical resolution.
double TwipsPerPixelXF();
double TwipsPerPixelYF();
int ToPixelsX(double twips);
int ToPixelsY(double twips);
int32_t ToTwipsX(int pixels);
int32_t ToTwipsY(int pixels);

QString Q(std::string_view utf8);
std::string U(const QString &text);

// The platform's key code of a toolkit key (0 when it has none) and shift bits.
int VirtualKey(const QKeyEvent &event);
int ShiftState(Qt::KeyboardModifiers modifiers);

// CR LF of the program's texts against the toolkit's single line feed.
QString FromCrLf(std::string_view text);
std::string ToCrLf(const QString &text);

// Gives the font the installed family the platform's aliases give for a face
// the forms name ("ＭＳ 明朝").
void SetFontFamily(QFont &font, std::string_view face);
// Sets FontName, FontSize, FontBold, FontItalic, FontUnderline or
// FontStrikethru (any other name) on a font; faceName keeps the face as named.
// Error 380 for a size out of range, the font then unchanged.
Result SetFontProperty(QFont &font, std::optional<std::string> &faceName, std::string_view property,
                       const Value &value);
// A colour value of the program: 0x00BBGGRR, or a system colour (top bit set,
// its index below), which follows the desktop's palette.
QColor ColorOf(int64_t color);
inline bool IsSystemColor(int64_t color) {
    return (static_cast<uint32_t>(color) & 0x80000000u) != 0;
}

// A property name a control or form does not have, asked for by the program:
// noted with the control's name (error 438 alone would go unnoticed).
Result NoteUnknownProperty(const std::string &owner, std::string_view property, Result result);

class ControlBase;
// Every form object, loaded or not.
extern std::set<FormImpl *> g_forms;
// The top-level window of a form and its client area: they pass closing,
// window state changes, resizing and keys no control took to the form.
QWidget *NewFormWindow(FormImpl *form);
QWidget *NewClientArea(FormImpl *form, QWidget *parent);
// The receiver of a control's signal connections and the filter of its
// widgets' events, which it passes to ControlBase::Filter.
QObject *NewBridge(ControlBase *control);

class ControlBase : public Control {
public:
    ControlBase(FormImpl *form, std::string type, std::string name, int index);
    ~ControlBase() override;

    const std::string &Name() const override { return name_; }
    int Index() const override { return index_; }
    const std::string &TypeName() const override { return type_; }
    Form &Parent() override;

    Result Set(std::string_view property, const Value &value) override {
        return Set(property, -1, value);
    }
    // Through the named property's setter or getter; a name the control does
    // not have is noted (UnknownProperties).
    Result Set(std::string_view property, int index, const Value &value) override;
    Result Get(std::string_view property, int index, Value &out) const override;
    Result SetFocus() override;
    bool HasFocus() const override;
    void Refresh() override;
    void SetAccessibleName(std::string_view name) override;
    // The desktop's palette changed: system colours are applied again.
    void SystemColorsChanged();

    // The widget the control shows as (nullptr for a timer or a menu).
    QWidget *widget() const { return widget_; }
    void Raise(Event &event);
    Event MakeEvent(const char *name) const;
    // The control's event of that name, with no arguments of its own, each
    // time the sender's signal comes.
    template <class Sender, class Signal>
    void RaiseOn(Sender *sender, Signal signal, const char *event) {
        QObject::connect(sender, signal, Context(), [this, event] {
            Event e = MakeEvent(event);
            Raise(e);
        });
    }
    // Whether the control raises an event of this name (its widget's keys,
    // mouse and focus, and its own); a binding to another is reported.
    virtual bool RaisesEvent(std::string_view event) const;
    // Key, mouse and focus events of the widget become the control's events.
    bool Filter(QObject *watched, QEvent *event);
    bool InputMethodCommit(QObject *watched, QInputMethodEvent *event);
    // Installs the filter on a widget (and, for scroll areas, their viewport).
    void Watch(QWidget *w, bool keysAndMouse);
    // While a control's designed properties are applied, its font is set once
    // at the end and its text measured once, not after every property.
    void BeginDesignedSettings() { deferring_ = true; }
    void EndDesignedSettings();

protected:
    // A control's own properties; error 438 when it has none of that name.
    virtual Result SetOwn(std::string_view property, int index, const Value &value);
    virtual Result GetOwn(std::string_view property, int index, Value &out) const;
    virtual void ApplyGeometry();
    void ApplyColor(bool back);
    virtual void FontChanged() {}
    // Work a control put off while its designed properties were applied.
    virtual void DeferredWork() {}
    bool Deferring() const { return deferring_; }
    // Applies what was put off so far (before a property that depends on it).
    void ApplyDeferred();
    void SetWidget(QWidget *w, bool keysAndMouse = true);
    // The receiver of the control's signal connections: they end with the
    // control, before its widgets go with their window.
    QObject *Context();

    FormImpl *form_;
    QWidget *widget_ = nullptr;
    std::string type_, name_;
    int index_;
    int32_t left_ = 0, top_ = 0, width_ = 1215, height_ = 495; // twips
    bool visible_ = true;
    bool tabStop_ = true;
    int tabIndex_ = 0;
    std::string tag_;
    int64_t backColor_ = -1, foreColor_ = -1; // -1: the system's colours
    QObject *bridge_ = nullptr;
    bool replacing_ = false; // sending a character a KeyPress handler changed

private:
    Result SetNamed(std::string_view property, int index, const Value &value);
    Result GetNamed(std::string_view property, int index, Value &out) const;
    // control_base.cpp: the properties every control has, and those of a
    // control with a window; what their rows share.
    static PropertyTable<ControlBase> CommonProperties();
    static PropertyTable<ControlBase> WindowProperties();
    const Property<ControlBase> *BaseProperty(std::string_view property, int index) const;
    Result SetPlace(int32_t ControlBase::*field, const Value &value);
    QFont Font() const; // the widget's, or the one put off
    Result SetFont(std::string_view property, const Value &value);
    int64_t Color(bool back) const; // the system's for -1
    bool deferring_ = false;
    std::optional<QFont> pendingFont_;
    std::optional<std::string> fontName_; // the face as named; the font holds its family
};

// Makes a standard control; nullptr for an unknown type. designed holds the
// properties fixed at creation (MultiLine of a text box).
std::unique_ptr<ControlBase> CreateStandardControl(FormImpl *form, QWidget *parent,
                                                   const ControlDescription &description,
                                                   std::string *error);
std::unique_ptr<ControlBase> CreateCustomControl(FormImpl *form, QWidget *parent,
                                                 const ControlDescription &description,
                                                 std::string *error);
std::unique_ptr<ControlBase> CreateMenu(FormImpl *form, QMenuBar *bar, ControlBase *parentMenu,
                                        const ControlDescription &description);
// A menu shortcut opens, as far as the program can tell, the menus above its
// item: their Click comes first, so that the states they set there hold for it.
void OpenMenusOfShortcut(FormImpl *form, const QKeySequence &pressed);
// Registers the built-in custom controls (the grid).
void RegisterBuiltinControls();
void RegisterGrid();

class FormImpl : public Form {
public:
    explicit FormImpl(std::string name);
    ~FormImpl() override;

    bool Build(const FormDescription &description, std::string *error);

    // Control
    const std::string &Name() const override { return name_; }
    int Index() const override { return -1; }
    const std::string &TypeName() const override { return type_; }
    Form &Parent() override { return *this; }
    Result Set(std::string_view property, const Value &value) override {
        return Set(property, -1, value);
    }
    Result Set(std::string_view property, int index, const Value &value) override;
    Result Get(std::string_view property, int index, Value &out) const override;
    Result SetFocus() override;
    bool HasFocus() const override;
    void Refresh() override;
    void SetAccessibleName(std::string_view name) override;

    // Form
    void On(std::string_view control, std::string_view event, Handler handler) override;
    Control *Find(std::string_view name, int index) override;
    Result LoadElement(std::string_view name, int index) override;
    Result UnloadElement(std::string_view name, int index) override;
    void Load() override;
    void Show() override;
    void ShowModal() override;
    void Hide() override;
    bool Unload() override;
    bool IsLoaded() const override { return loaded_; }
    int32_t TextWidth(std::string_view text) const override;
    int32_t TextHeight(std::string_view text) const override;

    void Dispatch(Event &event);
    // Whether a binding of this pair can ever run: the form or a control of
    // that name that raises the event.
    bool CanRaise(std::string_view control, std::string_view event) const;
    bool UnloadWithMode(int mode);
    void ClientResized();
    bool keyPreview() const { return keyPreview_; }
    int startUpPosition() const { return startUpPosition_; }
    // The form-level key handling every control's key passes through first:
    // KeyPreview, menu shortcuts, the default and cancel buttons.
    bool PreviewKey(QKeyEvent *event, ControlBase *from);
    bool IsMenuShortcut(QKeyEvent *event) const;
    // True for a key a control already passed through PreviewKey (it travels
    // on to the window when the control leaves it).
    bool AlreadyPreviewed(const QKeyEvent *event) const { return event == previewed_; }
    void SetDefaultButton(ControlBase *button, bool on);
    void SetCancelButton(ControlBase *button, bool on);
    void Report(int line, const std::string &what, const Result &result) const;
    QWidget *window() const { return window_; }
    QWidget *client() const { return client_; }
    std::vector<ControlBase *> Menus() const;
    // A move, resize, show or state change of the window, from the window system.
    void WindowGeometryChanged();
    // Before WindowGeometryChanged for a state change: the state it left.
    void WindowStateChanged(Qt::WindowStates old);
    void ApplySettings(ControlBase &control, const std::vector<PropertySetting> &settings);
    // The desktop's palette changed: the controls in system colours follow.
    void SystemColorsChanged();

private:
    void ApplyWindowGeometry();
    QMargins FrameMargins() const;
    QMargins FitMargins() const; // FrameMargins, or the normal frame while that is stale
    QRect FrameNow() const;      // the outer rectangle as the window system has it
    static bool NormalState(const QWidget *window); // neither minimised nor maximised
    QRect OnScreen(const QRect &outer) const;
    // form_properties.cpp: the form's properties, and what their rows share.
    static PropertyTable<FormImpl> Properties();
    QRect NormalFrameNow() const; // the outer rectangle of the normal state
    QRect ShownFrame() const;     // the outer rectangle as it reads back
    void SetNormalFrame(const QRect &outer, bool placed);
    Result SetOuterSize(const Value &value, bool height);
    Result SetWindowState(int64_t state);
    void SetBackColor(int64_t color);
    Result SetFont(std::string_view property, const Value &value);
    Result SetBorderStyle(int64_t style);
    Result SetIcon(const std::string &file);
    Result SetStartUpPosition(int64_t position);
    QSize ClientSize() const;

    std::string name_, type_ = "Form";
    QWidget *window_ = nullptr; // owned, deleted in the destructor
    QWidget *client_ = nullptr;
    QMenuBar *menuBar_ = nullptr;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::map<std::string, ControlDescription> arrayTemplates_;
    bool loaded_ = false;
    bool loadRaised_ = false;
    bool keyPreview_ = false;
    int startUpPosition_ = 0; // StartUpPosition: 1 opens over the window it opens from
    int borderStyle_ = 2;     // BorderStyle: 2 a sizable frame, 3 a fixed dialog frame
    void PlaceOverOwner();    // form.cpp: for StartUpPosition 1 and 2, at the first show
    int64_t backColor_ = -1;
    std::string tag_;
    std::optional<std::string> fontName_; // the face as named; the font holds its family
    std::string icon_;                    // the Icon picture's file name, as set
    // Left, Top, Width and Height are the outer rectangle, frame included, but
    // the window system tells the frame only once the window is shown: the
    // rectangle last asked for (or, later, the last one in the normal state)
    // is kept, in pixels, and the client size is fitted again to the frame
    // once it is known, so that what is stored is what comes back.
    QRect normalFrame_;
    bool placeWanted_ = false;  // Left or Top was set: else the window system places it
    bool framePending_ = false; // asked for, and not yet fitted to a known frame
    QMargins fittedMargins_;
    QRect fittedClient_; // where the last fit put the shown window's client area
    // The frame last seen round the normal window; and, just back from
    // maximised or minimised, the frame the window had then: the window
    // system tells the normal frame some time after the state, and until
    // it does the one of the other state still reads back.
    QMargins normalMargins_, staleMargins_;
    bool restoring_ = false; // back in the normal state, its frame not told yet
    int fitTries_ = 0;
    static constexpr int kFitTries = 8;
    bool applying_ = false;
    QPointer<QEventLoop> modalLoop_;
    const QKeyEvent *previewed_ = nullptr;
    ControlBase *defaultButton_ = nullptr;
    ControlBase *cancelButton_ = nullptr;
    friend class ControlBase;
};

} // namespace forms::detail
