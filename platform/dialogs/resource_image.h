// Inside the platform and its tools: the picture of an icon or bitmap resource.
#pragma once

#include <QImage>

#include "platform/dialogs/resources.h"

namespace platform {

// A null image when there is no such resource or it is not a picture.
PLATFORM_API QImage LoadResourceImage(HINSTANCE module, ResourceKind kind, const char *name);

} // namespace platform
