// Making a form's controls: a standard control by its type's name (each type
// in a file of its own), a custom control through the registry of control
// classes, which loads a control library on first use, and menu items.
#include <map>
#include <tuple>

#include "base/ascii.h"
#include "platform/forms/controls_p.h"

namespace forms {
namespace detail {
namespace {

// Making a control has two steps: a maker builds it, then ApplySettings gives it the description's
// properties. Custom classes sit in one map shared by registration and lookup, and both sides pass
// the library name through LibraryKey, so the two must go on using the same key. A lookup that
// misses asks the loader and then looks again, which means a loader has to register its classes
// before it returns. The standard and custom paths report failure as nullptr with *error set.
struct ClassKey {
    std::string library, className;
    bool operator<(const ClassKey &o) const {
        return std::tie(library, className) < std::tie(o.library, o.className);
    }
};
// A local static is built on the first call, so a class registered during another file's static
// initialisation finds a finished map.
std::map<ClassKey, CustomControlFactory> &Registry() {
    static std::map<ClassKey, CustomControlFactory> registry;
    return registry;
}
CustomControlLibraryLoader &Loader() {
    static CustomControlLibraryLoader loader;
    return loader;
}
// Cuts everything up to the last slash of either kind, then upper-cases: "lib\Grid.ocx" and
// "/opt/GRID.OCX" both become "GRID.OCX".
std::string LibraryKey(std::string_view library) {
    std::string s(library);
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    return base::UpperAscii(s);
}

} // namespace

std::unique_ptr<ControlBase> CreateStandardControl(FormImpl *form, QWidget *parent,
                                                   const ControlDescription &d,
                                                   std::string *error) {
    std::unique_ptr<ControlBase> c;
    const std::string &t = d.type;
    if (t == "Label")
        c = MakeLabel(form, parent, d);
    else if (t == "TextBox")
        c = MakeTextBox(form, parent, d);
    else if (t == "CommandButton")
        c = MakeCommandButton(form, parent, d);
    else if (t == "CheckBox")
        c = MakeCheckBox(form, parent, d);
    else if (t == "PictureBox" || t == "Image")
        c = MakePicture(form, parent, d);
    else if (t == "Timer")
        c = MakeTimer(form, d);
    else if (t == "DriveListBox")
        c = MakeDriveList(form, parent, d);
    else if (t == "DirListBox")
        c = MakeDirList(form, parent, d);
    else if (t == "ListBox")
        c = MakeListBox(form, parent, d);
    // The names above are compared exactly, case included, so "label" matches none and ends here.
    if (!c) {
        *error = "コントロールの種類がわかりません: " + t;
        return nullptr;
    }
    form->ApplySettings(*c, d.properties);
    return c;
}

std::unique_ptr<ControlBase> CreateCustomControl(FormImpl *form, QWidget *parent,
                                                 const ControlDescription &d, std::string *error) {
    const ClassKey key{LibraryKey(d.library), d.type};
    auto it = Registry().find(key);
    // An empty std::function throws when called, hence the test of Loader() first. The loader gets
    // the library as the form wrote it, directory included, and the second find is needed because
    // a loaded library may still lack this class.
    if (it == Registry().end() && Loader() && Loader()(d.library))
        it = Registry().find(key);
    if (it == Registry().end()) {
        *error = "カスタムコントロール " + d.library + " の " + d.type + " を読み込めません。";
        return nullptr;
    }
    auto c = MakeCustomFrame(form, parent, d, it->second);
    if (!c) {
        *error = "カスタムコントロール " + d.type + " を作れません。";
        return nullptr;
    }
    form->ApplySettings(*c, d.properties);
    return c;
}

std::unique_ptr<ControlBase> CreateMenu(FormImpl *form, QMenuBar *bar, ControlBase *parentMenu,
                                        const ControlDescription &d) {
    auto m = MakeMenu(form, bar, parentMenu, d);
    form->ApplySettings(*m, d.properties);
    return m;
}

void RegisterBuiltinControls() {
    static bool done = false;
    // The flag is set before RegisterGrid runs, so a nested call returns at once.
    if (done)
        return;
    done = true;
    RegisterGrid();
}

} // namespace detail

void RegisterCustomControlClass(std::string_view library, std::string_view className,
                                CustomControlFactory factory) {
    // Registering the same library and class again replaces the factory; controls made later use
    // the new one.
    detail::Registry()[{detail::LibraryKey(library), std::string(className)}] = std::move(factory);
}

void SetCustomControlLibraryLoader(CustomControlLibraryLoader loader) {
    detail::Loader() = std::move(loader);
}

} // namespace forms
