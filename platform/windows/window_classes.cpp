// Window classes: registered by name, looked up without regard to case.
#include <QString>
#include <map>

#include "platform/windows/window_private.h"

namespace platform::windows_internal {

namespace {
std::map<std::string, std::shared_ptr<WindowClass>> &Classes() {
    static std::map<std::string, std::shared_ptr<WindowClass>> classes;
    return classes;
}
ATOM nextAtom = 0xC000;
} // namespace

// Folds case for the map key, so "Edit" and "EDIT" both become "edit". The name must not be null;
// FindClass and RegisterClass check that first.
std::string ClassKey(const char *name) {
    return QString::fromUtf8(name).toCaseFolded().toStdString();
}

std::shared_ptr<WindowClass> FindClass(const char *name) {
    if (name == nullptr)
        return nullptr;
    auto it = Classes().find(ClassKey(name));
    return it == Classes().end() ? nullptr : it->second;
}

} // namespace platform::windows_internal

using namespace platform::windows_internal;

ATOM RegisterClass(const WNDCLASS *windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpszClassName[0] == '\0' || windowClass->lpfnWndProc == nullptr ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0)
        return 0;
    auto key = ClassKey(windowClass->lpszClassName);
    // A name differing only in case counts as taken, and the first registration stays.
    if (Classes().count(key) != 0)
        return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->wc = *windowClass;
    cls->name = windowClass->lpszClassName;
    cls->key = key;
    // The copied struct still points at the caller's string, which may not last, so it is
    // redirected to the class's own copy. That name must not change afterwards, or the pointer
    // could dangle.
    cls->wc.lpszClassName = cls->name.c_str();
    cls->wc.lpszMenuName = nullptr;
    Classes()[key] = cls;
    return nextAtom++;
}

BOOL UnregisterClass(const char *className, HINSTANCE) {
    auto cls = FindClass(className);
    // A class with live windows stays registered.
    if (!cls || cls->liveWindows > 0)
        return FALSE;
    // The local shared pointer keeps the key alive while its map entry is erased.
    Classes().erase(cls->key);
    return TRUE;
}

// The name pointer handed out belongs to the class and is good only while the class exists; the
// menu name is null.
BOOL GetClassInfo(HINSTANCE, const char *className, WNDCLASS *out) {
    auto cls = FindClass(className);
    if (!cls || out == nullptr)
        return FALSE;
    *out = cls->wc;
    return TRUE;
}
