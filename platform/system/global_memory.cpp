/*
 * Hands out memory blocks by handle and keeps a registry of the live ones, which each call that
 * takes a handle checks before it touches the block. GlobalAlloc enters a block and GlobalFree
 * drops it; a handle not in the registry gets the failure result. A separate count of pending
 * failures makes allocations and resizes fail on demand.
 */
#include "platform/system/global_memory.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

struct PlatformGlobalBlock {
    std::unique_ptr<std::byte[]> data;
    DWORD size = 0;
    UINT flags = 0;
    int locks = 0;
};

namespace {

std::mutex registryMutex;
std::unordered_set<HGLOBAL> &Registry() {
    static std::unordered_set<HGLOBAL> blocks;
    return blocks;
}
std::atomic<int> failuresToCome{0};

// Takes one pending failure, if there is one. The compare-exchange reloads pending when another
// thread got in first, so a count of 2 fails exactly two calls.
bool ShouldFail() {
    int pending = failuresToCome.load();
    while (pending > 0) {
        if (failuresToCome.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

bool IsLive(HGLOBAL block) {
    std::lock_guard lock(registryMutex);
    return block != nullptr && Registry().count(block) != 0;
}

std::unique_ptr<std::byte[]> NewStorage(DWORD bytes, bool zero) {
    // One byte at least, so that a zero-size block still has an address.
    auto storage = std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[bytes ? bytes : 1]);
    if (storage && zero)
        std::memset(storage.get(), 0, bytes ? bytes : 1);
    return storage;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (ShouldFail())
        return nullptr;
    auto block = std::make_unique<PlatformGlobalBlock>();
    block->data = NewStorage(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!block->data)
        return nullptr;
    block->size = bytes;
    block->flags = flags;
    std::lock_guard lock(registryMutex);
    return *Registry().insert(block.release()).first;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
    // The handle is checked first, so a dead one does not use up a pending failure.
    if (!IsLive(block) || ShouldFail())
        return nullptr;
    // A fixed or locked block cannot move; this stand-in then refuses to grow it.
    const bool canMove = (block->flags & GMEM_MOVEABLE) != 0 && block->locks == 0;
    if (!canMove && bytes > block->size)
        return nullptr;
    auto storage = NewStorage(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!storage)
        return nullptr;
    // Only the common part is copied: growing 4 bytes to 6 with GMEM_ZEROINIT keeps the 4 and
    // leaves the last 2 zero.
    std::memcpy(storage.get(), block->data.get(), bytes < block->size ? bytes : block->size);
    // A block that cannot move keeps its storage and address; only its recorded size shrinks.
    if (canMove)
        block->data = std::move(storage); // the contents really move
    block->size = bytes;
    return block;
}

void *GlobalLock(HGLOBAL block) {
    if (!IsLive(block))
        return nullptr;
    ++block->locks;
    return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
    if (!IsLive(block) || block->locks == 0)
        return FALSE;
    --block->locks;
    // TRUE means still locked: after two locks, the first unlock returns TRUE and the second
    // FALSE.
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    if (!IsLive(block))
        return block;
    {
        std::lock_guard lock(registryMutex);
        Registry().erase(block);
    }
    delete block;
    return nullptr;
}

DWORD GlobalSize(HGLOBAL block) {
    return IsLive(block) ? block->size : 0;
}

namespace platform {
std::size_t LiveGlobalBlocks() {
    std::lock_guard lock(registryMutex);
    return Registry().size();
}
void FailNextGlobalAllocations(int count) {
    failuresToCome = count;
}
} // namespace platform
