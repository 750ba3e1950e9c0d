// The library's entry points that its host looks up by name.
#pragma once

#include <cstdint>

#include "platform/host/host.h"
#include "platform/types.h"

#define QMX_EXPORT __attribute__((visibility("default")))

extern "C" {
QMX_EXPORT int16_t LIBENTRY(HINSTANCE module, WORD dataSegment, WORD heapSize,
                            const char *commandLine);
QMX_EXPORT void HOSTENTRIES(const HostEntry *entries);
// runTime: not 0 when the program runs, 0 at design time.
QMX_EXPORT int16_t VBINITCC(WORD hostVersion, int16_t runTime);
QMX_EXPORT void VBTERMCC();
QMX_EXPORT int16_t WEP(int16_t reason);
// Window procedures of the two design-time popups.
QMX_EXPORT LRESULT FONTSETPOPUPWNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
QMX_EXPORT LRESULT COPYRIGHTPOPUPWNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
}
