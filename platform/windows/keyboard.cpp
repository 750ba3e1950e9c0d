// The keyboard state as seen through the windows' key messages.
#include <array>

#include "platform/windows/window_private.h"

namespace platform::windows_internal {

namespace {
struct KeyState {
    bool down = false;
    bool toggled = false;
};
std::array<KeyState, 256> keys;
} // namespace

void NoteKey(int virtualKey, bool down, bool autoRepeat) {
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    KeyState &k = keys[static_cast<size_t>(virtualKey)];
    // Only a press that finds the key up flips the toggle, so auto-repeat leaves it alone: down,
    // down, up, down flips it twice.
    if (down && !autoRepeat && !k.down)
        k.toggled = !k.toggled;
    k.down = down;
}

} // namespace platform::windows_internal

int16_t GetKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    const auto &k = platform::windows_internal::keys[static_cast<size_t>(virtualKey)];
    // The cast turns 0x8000 into the sign bit: a key both held and toggled gives 0x8001, which
    // reads as -32767.
    return static_cast<int16_t>((k.down ? 0x8000 : 0) | (k.toggled ? 1 : 0));
}

namespace platform {

void SetKeyStateForTest(int virtualKey, bool down) {
    windows_internal::NoteKey(virtualKey, down, false);
}

// Clears the toggles as well as the down flags.
void ResetKeyState() {
    windows_internal::keys.fill({});
}

} // namespace platform
