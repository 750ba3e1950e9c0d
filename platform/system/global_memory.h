// Global memory blocks: a movable block really moves when it is resized, so
// code that keeps a pointer across a reallocation is caught in tests.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
PLATFORM_API void *GlobalLock(HGLOBAL block);
PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block); // nullptr on success
PLATFORM_API DWORD GlobalSize(HGLOBAL block);

namespace platform {
// For tests: live blocks, and making the next allocations fail.
PLATFORM_API std::size_t LiveGlobalBlocks();
PLATFORM_API void FailNextGlobalAllocations(int count);
} // namespace platform
