// Loading a shared library by its file name from the folders an object of the
// program searches for its own dependencies (its RUNPATH with $ORIGIN
// expanded, LD_LIBRARY_PATH, the system's), as dlopen would for that object.
// dlopen by a bare name searches for its caller, which in a sanitized build is
// the sanitizer's runtime, so the program's own folders would be missed.
#pragma once

#include "platform/types.h"

namespace platform {

// dlopen(name, flags) from the folders of the object holding the address
// `within` (nullptr: the program itself). A name with a slash is opened as it
// is. On failure dlerror() says why, as after a failed dlopen.
PLATFORM_API void *OpenSharedLibrary(const char *name, int flags, const void *within = nullptr);

} // namespace platform
