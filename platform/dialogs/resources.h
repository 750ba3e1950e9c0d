// Resources of a module: dialog templates, icons and bitmaps, found by kind
// and name, the name compared without regard to case. A library compiles its
// resources in and registers them while it is loaded (see control/CMakeLists.txt);
// registered without a module, they are found for any module.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"

namespace platform {

enum class ResourceKind { Dialog, Icon, Bitmap };

struct ResourceData {
    ResourceKind Kind;
    const char *Name; // a word ("FONTSETDLG") or a number in decimal ("107")
    const unsigned char *Bytes;
    std::size_t Size;
};

PLATFORM_API void RegisterResources(HINSTANCE module, const ResourceData *resources,
                                    std::size_t count);
PLATFORM_API void UnregisterResources(const ResourceData *resources);

// The bytes of the resource, or false. Resources of the module are found before
// those registered for any module.
PLATFORM_API bool FindResource(HINSTANCE module, ResourceKind kind, const char *name,
                               std::string_view *bytes);

} // namespace platform
