// A form: built from its description, its controls and control arrays, the
// program's bindings and the events raised to them, loading, showing and
// unloading.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>

#include "base/ascii.h"
#include "platform/dialogs/help.h"
#include "platform/forms/accessibility_p.h"
#include "platform/forms/runtime_p.h"
#include "platform/forms/services.h"
#include "platform/windows/window_image.h"

namespace forms {

// Aborts instead of returning a null, so callers can use the reference unchecked. Code that is
// unsure whether an element exists should ask Find.
Control &Form::operator()(std::string_view name, int index) {
    Control *c = Find(name, index);
    if (!c) {
        std::fprintf(stderr, "forms: %s has no control %.*s(%d)\n", Name().c_str(),
                     static_cast<int>(name.size()), name.data(), index);
        std::abort();
    }
    return *c;
}

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return base::EqualNoCaseAscii(a, b);
}

} // namespace

namespace detail {

namespace {
// Guards bindingFaults, which gathers the faults of all forms in the process; On adds to it and
// BindingFaults copies it out.
std::mutex bindingFaultsLock;
std::vector<std::string> bindingFaults;

void RecordBindingFault(const std::string &fault) {
    std::lock_guard lock(bindingFaultsLock);
    bindingFaults.push_back(fault);
}
std::vector<std::string> unknownProperties; // under bindingFaultsLock
} // namespace

Result NoteUnknownProperty(const std::string &owner, std::string_view property, Result result) {
    if (result.number == kErrNotSupported) {
        std::lock_guard lock(bindingFaultsLock);
        unknownProperties.push_back(owner + "." + std::string(property));
    }
    return result;
}

FormImpl::FormImpl(std::string name) : name_(std::move(name)) {
    window_ = NewFormWindow(this);
    window_->setObjectName(Q(name_));
    SetFormWindowIsDialog(window_, false);
    auto *layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = NewClientArea(this, window_);
    layout->addWidget(client_, 1);
    window_->resize(ToPixelsX(4800), ToPixelsY(3600));
    normalFrame_ = window_->geometry();
    // F1 anywhere in the form: the program's help at this form's section.
    auto *help = new QAction(window_);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(help, &QAction::triggered, window_, [this] {
        if (!HelpFile().empty())
            platform::ShowHelpTopic(nullptr, HelpFile(), name_);
    });
    window_->addAction(help);
    g_forms.insert(this);
}

FormImpl::~FormImpl() {
    g_forms.erase(this);
    if (modalLoop_)
        modalLoop_->exit();
    controls_.clear(); // widgets first go with their window, the rest here
    delete window_;
}

void FormImpl::Report(int line, const std::string &what, const Result &result) const {
    std::cerr << name_ << ".frm(" << line << "): " << what << ": エラー " << result.number << ": "
              << result.text << std::endl;
}

// A setting that is refused is reported and the rest still apply. The Begin and End calls bracket
// the whole list, so nothing in between may return early.
void FormImpl::ApplySettings(ControlBase &control, const std::vector<PropertySetting> &settings) {
    control.BeginDesignedSettings();
    for (const PropertySetting &s : settings) {
        if (s.name == "MultiLine" || s.name == "ScrollBars")
            continue; // taken when the control was made
        const Result r = control.Set(s.name, s.index, s.value);
        if (!r) {
            std::string what = control.Name();
            if (control.Index() != -1)
                what += "(" + std::to_string(control.Index()) + ")";
            Report(s.line, what + "." + s.name, r);
        }
    }
    control.EndDesignedSettings();
}

// Form properties come first, then controls in the order written, then menus. A refused property
// is only reported, but a control that cannot be made ends the build with false; the controls made
// before it stay in controls_.
bool FormImpl::Build(const FormDescription &description, std::string *error) {
    name_ = description.name;
    window_->setObjectName(Q(name_));
    for (const PropertySetting &s : description.properties) {
        const Result r = Set(s.name, s.index, s.value);
        if (!r)
            Report(s.line, name_ + "." + s.name, r);
    }
    for (const ControlDescription &c : description.controls) {
        std::string why;
        std::unique_ptr<ControlBase> control = c.kind == ControlDescription::Kind::Custom
                                                   ? CreateCustomControl(this, client_, c, &why)
                                                   : CreateStandardControl(this, client_, c, &why);
        if (!control) {
            if (error)
                *error = name_ + ".frm(" + std::to_string(c.line) + "): " + why;
            return false;
        }
        // The first element met becomes the template: with Label1(0) and Label1(1) designed,
        // LoadElement later copies the description of Label1(0).
        if (c.index != -1 && !arrayTemplates_.contains(c.name))
            arrayTemplates_.emplace(c.name, c);
        if (control->widget())
            control->widget()->raise(); // later controls lie above earlier ones
        controls_.push_back(std::move(control));
    }
    if (!description.menus.empty()) {
        menuBar_ = new QMenuBar(window_);
        // The cast holds because the constructor gave the window a QVBoxLayout.
        static_cast<QVBoxLayout *>(window_->layout())->setMenuBar(menuBar_);
        // A std::function, since the lambda has to call itself by name for the submenus.
        std::function<void(const ControlDescription &, ControlBase *)> add =
            [&](const ControlDescription &m, ControlBase *parent) {
                std::unique_ptr<ControlBase> menu = CreateMenu(this, menuBar_, parent, m);
                // Taken before the move; the menu object itself stays where it is, so its children
                // can be given it as parent.
                ControlBase *raw = menu.get();
                controls_.push_back(std::move(menu));
                for (const ControlDescription &child : m.children)
                    add(child, raw);
            };
        for (const ControlDescription &m : description.menus)
            add(m, nullptr);
    }
    return true;
}

std::vector<ControlBase *> FormImpl::Menus() const {
    std::vector<ControlBase *> out;
    for (const auto &c : controls_)
        if (c->TypeName() == "Menu")
            out.push_back(c.get());
    return out;
}

// Call this after Build: CanRaise looks through the controls that exist, and Build may change
// name_, which is the key for the form's own events. "Form" in any case stands for that name.
void FormImpl::On(std::string_view control, std::string_view event, Handler handler) {
    std::string c(control);
    if (SameName(c, "Form") || c == name_)
        c = name_;
    if (!CanRaise(c, event)) {
        // A misspelt name would bind nothing and fail silently.
        const std::string fault = name_ + ": " + c + " " + std::string(event) +
                                  ": このコントロールにこのイベントはありません";
        std::fprintf(stderr, "forms: %s\n", fault.c_str());
        RecordBindingFault(fault);
    }
    // Stored even after a fault. Binding the same control and event again replaces the earlier
    // handler.
    handlers_[{c, std::string(event)}] = std::move(handler);
}

} // namespace detail

std::vector<std::string> BindingFaults() {
    std::lock_guard lock(detail::bindingFaultsLock);
    return detail::bindingFaults;
}

std::vector<std::string> TakeUnknownProperties() {
    std::lock_guard lock(detail::bindingFaultsLock);
    return std::exchange(detail::unknownProperties, {});
}

namespace detail {

bool FormImpl::CanRaise(std::string_view control, std::string_view event) const {
    if (control == name_) {
        static constexpr std::string_view kFormEvents[] = {
            "Load",  "Unload",   "QueryUnload", "Activate", "Deactivate", "Resize",
            "Click", "DblClick", "KeyDown",     "KeyPress", "KeyUp",      "Paint"};
        return std::ranges::find(kFormEvents, event) != std::end(kFormEvents);
    }
    // Elements of an array share one name, so the search goes on past an element that does not
    // raise the event.
    bool named = false;
    for (const auto &c : controls_) {
        if (c->Name() != control)
            continue;
        named = true;
        if (c->RaisesEvent(event))
            return true;
    }
    // Elements of an array made later take their events from its template.
    return !named && arrayTemplates_.contains(std::string(control));
}

// The event goes to the handler by reference: what it sets there, such as cancel, is read by the
// caller afterwards. No handler means the event passes unchanged.
void FormImpl::Dispatch(Event &event) {
    const auto it = handlers_.find({event.control, event.name});
    if (it == handlers_.end() || !it->second)
        return;
    Handler handler = it->second; // a handler may rebind itself
    handler(event);
}

// The form answers to its own name or "Form", whatever the index. Control names must match exactly
// in case, and -1 finds a control that is not in an array.
Control *FormImpl::Find(std::string_view name, int index) {
    if (name == name_ || SameName(name, "Form"))
        return this;
    for (const auto &c : controls_)
        if (c->Name() == name && c->Index() == index)
            return c.get();
    return nullptr;
}

Result FormImpl::LoadElement(std::string_view name, int index) {
    const auto it = arrayTemplates_.find(std::string(name));
    if (it == arrayTemplates_.end() || index < 0 || index > 32767)
        return Error(kErrNoSuchElement);
    if (Find(name, index))
        return Error(kErrAlreadyLoaded);
    ControlDescription copy = it->second;
    copy.index = index;
    std::string why;
    std::unique_ptr<ControlBase> control = copy.kind == ControlDescription::Kind::Custom
                                               ? CreateCustomControl(this, client_, copy, &why)
                                               : CreateStandardControl(this, client_, copy, &why);
    if (!control)
        return Result{kErrInvalidCall, why};
    (void)control->Set("Visible", Value(false)); // every control takes Visible
    if (control->widget())
        control->widget()->raise();
    controls_.push_back(std::move(control));
    return {};
}

Result FormImpl::UnloadElement(std::string_view name, int index) {
    if (arrayTemplates_.contains(std::string(name)) &&
        arrayTemplates_[std::string(name)].index == index)
        return Error(kErrInvalidCall); // a designed element stays
    for (auto it = controls_.begin(); it != controls_.end(); ++it)
        if ((*it)->Name() == name && (*it)->Index() == index) {
            // Fetched before the erase, which destroys the control and ends the use of the
            // iterator. If the control deleted its widget, the QPointer is null and the delete
            // does nothing.
            QPointer<QWidget> w = (*it)->widget(); // a custom control may take its own
            controls_.erase(it);
            delete w.data();
            return {};
        }
    return Error(kErrNoSuchElement);
}

void FormImpl::Load() {
    if (loadRaised_ && loaded_)
        return;
    // Both flags are set before the event, so a Load handler that calls Load or Show does not
    // raise Load again.
    loaded_ = true;
    loadRaised_ = true;
    Event e;
    e.control = name_;
    e.name = "Load";
    Dispatch(e);
}

namespace {

// The form another one opens from: the active form window, else another one
// shown (the program's main window).
FormImpl *OwnerOf(const FormImpl *form) {
    const QWidget *active = QApplication::activeWindow();
    FormImpl *shown = nullptr;
    for (FormImpl *f : g_forms) {
        if (f == form || !f->IsLoaded() || !f->window()->isVisible())
            continue;
        if (f->window() == active)
            return f;
        if (!shown || f->startUpPosition() == 0)
            shown = f;
    }
    return shown;
}

} // namespace

void FormImpl::PlaceOverOwner() {
    FormImpl *owner = startUpPosition_ == 1 ? OwnerOf(this) : nullptr;
    if (startUpPosition_ != 2 && !owner)
        return;
    if (owner) {
        // Transient for it: the window manager keeps it over its owner and
        // places it with it, not in a corner of the screen.
        window_->winId();
        if (QWindow *handle = window_->windowHandle())
            handle->setTransientParent(owner->window()->windowHandle());
    }
    const int64_t width = Int("Width"), height = Int("Height");
    const int64_t screenW = ScreenWidth(), screenH = ScreenHeight();
    int64_t left = (screenW - width) / 2, top = (screenH - height) / 2;
    if (owner) {
        left = owner->Int("Left") + (owner->Int("Width") - width) / 2;
        top = owner->Int("Top") + (owner->Int("Height") - height) / 2;
    }
    // Whole on the screen where it fits.
    left = std::clamp<int64_t>(left, 0, std::max<int64_t>(0, screenW - width));
    top = std::clamp<int64_t>(top, 0, std::max<int64_t>(0, screenH - height));
    QRect outer = NormalFrameNow();
    outer.moveTo(ToPixelsX(static_cast<double>(left)), ToPixelsY(static_cast<double>(top)));
    SetNormalFrame(outer, true);
}

void FormImpl::Show() {
    if (!loaded_)
        Load();
    if (window_->isVisible() || !loaded_)
        return;
    // A dialog form is a dialog of the window it is opened from.
    if (FormWindowIsDialog(window_))
        platform::MakeDialogOf(window_);
    PlaceOverOwner();
    window_->show();
    Event e;
    e.control = name_;
    e.name = "Activate";
    Dispatch(e);
}

void FormImpl::ShowModal() {
    SetFormWindowIsDialog(window_, true);
    window_->setWindowModality(Qt::ApplicationModal);
    Show();
    if (!window_->isVisible())
        return;
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    window_->setWindowModality(Qt::NonModal);
}

// The form stays loaded, so the next Show raises Activate but not Load.
void FormImpl::Hide() {
    window_->hide();
    if (modalLoop_)
        modalLoop_->exit();
}

bool FormImpl::Unload() {
    return UnloadWithMode(kFormCode);
}

// QueryUnload comes first and carries the mode, then Unload; a cancel in either leaves the form
// loaded and returns false. A form that is not loaded counts as unloaded. The controls are kept,
// and a later Show raises Load again.
bool FormImpl::UnloadWithMode(int mode) {
    if (!loaded_)
        return true;
    Event query;
    query.control = name_;
    query.name = "QueryUnload";
    query.unloadMode = mode;
    Dispatch(query);
    if (query.cancel)
        return false;
    Event unload;
    unload.control = name_;
    unload.name = "Unload";
    Dispatch(unload);
    if (unload.cancel)
        return false;
    // Cleared before the search below, which would otherwise count this form as loaded and keep
    // the program running after its last form.
    loaded_ = false;
    loadRaised_ = false;
    Hide();
    if (EventLoopRunning() &&
        std::none_of(g_forms.begin(), g_forms.end(), [](FormImpl *f) { return f->IsLoaded(); }))
        QCoreApplication::exit(0);
    return true;
}

void FormImpl::ClientResized() {
    // Sizing done while the form is built raises no Resize, as the program's Load has not run yet.
    if (!loaded_)
        return;
    Event e;
    e.control = name_;
    e.name = "Resize";
    Dispatch(e);
}

} // namespace detail
} // namespace forms
