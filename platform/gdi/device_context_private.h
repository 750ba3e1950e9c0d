// Between the window layer and the drawing layer, inside the platform only:
// a device context draws into a window's retained backing image.
#pragma once

#include "platform/types.h"

class QImage;

namespace platform {

// A device context over an image, in MM_TEXT with the stock objects selected.
// Exported only so that the platform's own tests can draw into images.
// The image outlives the context. window may be null (a memory context).
PLATFORM_API HDC CreateImageDC(QImage *target, HWND window);

// Deletes a context made by CreateImageDC; objects still selected into it are
// deselected, not deleted (their owner deletes them).
PLATFORM_API void DeleteImageDC(HDC dc);

// Limits drawing to the rectangle in device pixels (BeginPaint's update area).
PLATFORM_API void SetImageDCClip(HDC dc, const RECT &clip);

} // namespace platform
