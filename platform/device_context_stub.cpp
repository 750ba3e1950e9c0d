// Stand-in for the drawing layer's image contexts until it is built: a context is
// just the image it draws into.
#include <QImage>

#include "platform/device_context_private.h"

struct PlatformDeviceContext {
    QImage *target;
    HWND window;
    RECT clip;
};

namespace platform {

HDC CreateImageDC(QImage *target, HWND window) {
    return new PlatformDeviceContext{target, window, RECT{0, 0, 0, 0}};
}

void DeleteImageDC(HDC dc) {
    delete dc;
}

void SetImageDCClip(HDC dc, const RECT &clip) {
    if (dc != nullptr)
        dc->clip = clip;
}

} // namespace platform
