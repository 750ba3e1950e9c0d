// Custom controls of control libraries in forms: each is a control of the
// control host, whose window (of the window layer) lies in the form.
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <iostream>
#include <map>
#include <set>

#include "base/ascii.h"
#include "platform/forms/accessibility_p.h"
#include "platform/forms/runtime_p.h"
#include "platform/host/host_runtime.h"
#include "platform/windows/window_image.h"
#include "platform/windows/windows.h"

namespace forms {
namespace {

// A host-standard entry is a code standing in for a descriptor.
std::string EventName(const EventDescriptor *d) {
    return IsHostStandardEntry(d) ? std::string(platform::HostEventName(HostStandardCode(d)))
                                  : std::string(d->Name);
}

class HostedControl : public CustomControl, public detail::AccessibleTableSource {
public:
    HostedControl(const CustomControlSite &site, const ControlTypeRecord *type)
        : site_(site), type_(type) {}
    ~HostedControl() override {
        if (widget_)
            detail::ForgetAccessibleTable(widget_);
        if (handle_ != 0)
            platform::DestroyControl(handle_);
    }

    // A control that describes itself as a table shows to a screen reader as one.
    bool DescribeTable(HostTableDescription &table) const override {
        return handle_ != 0 && platform::SendControlMessage(handle_, HOST_DESCRIBE_TABLE, 0,
                                                            reinterpret_cast<LPARAM>(&table)) == 1;
    }
    bool DescribeItem(int item, HostItemDescription &description) const override {
        return handle_ != 0 && item >= 0 &&
               platform::SendControlMessage(handle_, HOST_DESCRIBE_ITEM, static_cast<WPARAM>(item),
                                            reinterpret_cast<LPARAM>(&description)) == 1;
    }
    std::string ItemNotes(int item) const override { return notes_ ? notes_(item) : std::string(); }
    void SetAccessibleItemNotes(std::function<std::string(int)> notes) override {
        notes_ = std::move(notes);
    }

    // The events of the type's table, by the names they are raised with.
    bool RaisesEvent(std::string_view e) const override {
        for (const EventDescriptor *d : platform::EventTable(type_))
            if (e == EventName(d))
                return true;
        return false;
    }

    bool Create() {
        platform::HostError error;
        // The window is made as a window of its own and then laid into the
        // form, whose client area is not a window of the window layer.
        handle_ = platform::CreateControl(type_, nullptr, &error);
        if (handle_ == 0) {
            std::cerr << site_.name << ": " << error.Number << ": " << error.Text << std::endl;
            return false;
        }
        window_ = platform::ControlWindow(handle_);
        widget_ = platform::WindowWidget(window_);
        if (!widget_)
            return false;
        widget_->setParent(site_.parent);
        detail::RegisterAccessibleTable(widget_, this);
        ShowWindow(window_, SW_SHOW);
        platform::SetEventListener(
            handle_, [this](ControlHandle, int event, std::span<const int16_t> arguments) {
                Event e;
                const auto events = platform::EventTable(type_);
                if (event < 0 || static_cast<std::size_t>(event) >= events.size())
                    return;
                e.name = EventName(events[static_cast<std::size_t>(event)]);
                for (int16_t a : arguments)
                    e.args.emplace_back(static_cast<int>(a));
                // Told before the program's handler, which may move on again.
                detail::TableMayHaveChanged(widget_);
                site_.raise(e);
            });
        return true;
    }

    QWidget *Widget() override { return widget_; }

    Result SetProperty(std::string_view name, int index, const Value &value) override {
        const int at = platform::FindProperty(type_, name);
        if (at < 0 || index != -1)
            return Error(kErrNotSupported);
        const platform::HostError e =
            IsText(at)
                ? platform::SetPropertyText(handle_, at, value.AsString())
                : platform::SetPropertyNumber(handle_, at, static_cast<int32_t>(value.AsInt()));
        if (e)
            return Result{e.Number, e.Text};
        detail::TableMayHaveChanged(widget_);
        return {};
    }

    Result GetProperty(std::string_view name, int index, Value &out) const override {
        const int at = platform::FindProperty(type_, name);
        if (at < 0 || index != -1)
            return Error(kErrNotSupported);
        if (IsText(at)) {
            std::string text;
            if (const platform::HostError e = platform::GetPropertyText(handle_, at, text))
                return Result{e.Number, e.Text};
            out = Value(text);
        } else {
            int32_t number = 0;
            if (const platform::HostError e = platform::GetPropertyNumber(handle_, at, number))
                return Result{e.Number, e.Text};
            out = Value(number);
        }
        return {};
    }

    void Move(int x, int y, int width, int height) override {
        MoveWindow(window_, x, y, width, height, TRUE);
    }
    void SetVisible(bool visible) override { ShowWindow(window_, visible ? SW_SHOW : SW_HIDE); }
    void SetEnabled(bool enabled) override { EnableWindow(window_, enabled ? TRUE : FALSE); }
    void TakeFocus() override { ::SetFocus(window_); }
    int64_t SendControlMessage(uint32_t message, uint64_t wparam, int64_t lparam) override {
        // Only a control library's own range: the window messages are the runtime's to send.
        if (message < WM_USER || window_ == nullptr)
            return 0;
        return ::SendMessage(window_, message, static_cast<WPARAM>(wparam),
                             static_cast<LPARAM>(lparam));
    }

private:
    bool IsText(int at) const {
        const PropertyDescriptor *d = platform::PropertyTable(type_)[static_cast<std::size_t>(at)];
        return IsHostStandardEntry(d) ? HostStandardCode(d) == HOST_PROPERTY_NAME
                                      : (d->Flags & PROPERTY_TYPE_MASK) == PROPERTY_TEXT;
    }

    CustomControlSite site_;
    const ControlTypeRecord *type_;
    ControlHandle handle_ = 0;
    HWND window_ = nullptr;
    QWidget *widget_ = nullptr;
    std::function<std::string(int)> notes_;
};

} // namespace

void RegisterHostedControlType(std::string_view library, const ControlTypeRecord *type) {
    if (!type || !type->ClassName)
        return;
    RegisterCustomControlClass(
        library, type->ClassName,
        [type](const CustomControlSite &site) -> std::unique_ptr<CustomControl> {
            auto c = std::make_unique<HostedControl>(site, type);
            if (!c->Create())
                return nullptr;
            return c;
        });
}

bool LoadHostedControlLibrary(std::string_view library) {
    // A library stays loaded for the rest of the process: forms of it may come
    // and go, and its types must outlive their controls.
    static std::map<std::string, platform::ControlLibrary *> loaded;
    const std::string key = base::UpperAscii(library);
    if (loaded.contains(key))
        return loaded[key] != nullptr;
    platform::SetHostRunTime(true);
    // A bare file name is looked for beside the program first.
    std::string path(library);
    if (path.find('/') == std::string::npos) {
        const QString beside = QCoreApplication::applicationDirPath() + '/' + detail::Q(path);
        if (QFileInfo::exists(beside))
            path = detail::U(beside);
    }
    platform::HostError error;
    platform::ControlLibrary *lib = platform::LoadControlLibrary(path.c_str(), &error);
    loaded[key] = lib;
    if (!lib) {
        std::cerr << std::string(library) << ": エラー " << error.Number << ": " << error.Text
                  << std::endl;
        return false;
    }
    for (const ControlTypeRecord *type : platform::ControlTypesOf(platform::LibraryModule(lib)))
        RegisterHostedControlType(library, type);
    return true;
}

} // namespace forms
