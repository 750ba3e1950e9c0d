// A control library of the tests' own for control-host: its one control type
// "HostProbe" refuses values as a real control does, raises an event for every
// input it gets (so the order of what the container delivers shows), and paints
// its whole client area in the colour of its Shade property.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/host/host.h"
#include "platform/windows/windows.h"

// Describes one control type to its host through tables and serves it through one window
// procedure. The host calls the exported entries at the bottom: LIBENTRY stores the module handle,
// which VBINITCC then passes on with kProbeType, so it has to run first. From there on ProbeProc
// gets the messages of a control, whose values live in a ProbeInstance that the host also reaches
// through the offsets in the property descriptors. Messages and events refer to properties and
// events by position in kProperties and kEvents, so the tables and their enums have to change
// together.
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#pragma pack(push, 1)
// Byte packing puts Derived straight after the one-byte Choice, with no padding. The descriptors
// below take their offsets from this layout with offsetof.
struct ProbeInstance {
    int16_t Number;   // checked: at most 100
    int16_t Flag;     // Boolean
    uint32_t Shade;   // the painted colour
    HostString Label; // checked: "bad" is refused
    uint8_t Choice;   // 0..2
    int16_t Derived;  // read-only
    int16_t Asked;    // answered by the control: Number * 2
};
#pragma pack(pop)

constexpr DWORD kField = PROPERTY_STORE_FIELD | PROPERTY_READ_FIELD;
const PropertyDescriptor kNumber{"Number",
                                 PROPERTY_INT16 | kField | PROPERTY_CHECK | PROPERTY_NOTICE,
                                 offsetof(ProbeInstance, Number),
                                 0,
                                 0,
                                 nullptr,
                                 0};
const PropertyDescriptor kFlag{
    "Flag", PROPERTY_BOOL | kField | PROPERTY_NOTICE, offsetof(ProbeInstance, Flag), 0, 0, nullptr,
    0};
const PropertyDescriptor kShade{"Shade",
                                PROPERTY_COLOR | kField | PROPERTY_NOTICE,
                                offsetof(ProbeInstance, Shade),
                                0,
                                0,
                                nullptr,
                                0};
const PropertyDescriptor kLabel{"Label",
                                PROPERTY_TEXT | kField | PROPERTY_CHECK | PROPERTY_NOTICE,
                                offsetof(ProbeInstance, Label),
                                0,
                                0,
                                nullptr,
                                0};
// The texts follow one another, each ended by a zero byte, and the literal's own terminator is the
// empty text that ends the list. Choice has no check flag, and ProbeProc has no check for it: the
// refusal of 3 comes from the host.
const PropertyDescriptor kChoice{
    "Choice", PROPERTY_ENUM | kField, offsetof(ProbeInstance, Choice), 0, 0, "a\0b\0c\0", 2};
const PropertyDescriptor kDerived{"Derived",
                                  PROPERTY_INT16 | kField | PROPERTY_READ_ONLY,
                                  offsetof(ProbeInstance, Derived),
                                  0,
                                  0,
                                  nullptr,
                                  0};
// PROPERTY_ASK replaces the field read that kField would give: the value is worked out in
// ProbeProc's HOST_READ_PROPERTY case.
const PropertyDescriptor kAsked{"Asked",
                                PROPERTY_INT16 | PROPERTY_STORE_FIELD | PROPERTY_ASK,
                                offsetof(ProbeInstance, Asked),
                                0,
                                0,
                                nullptr,
                                0};
// Positions in kProperties: the four host-standard entries take 0 to 3, so Number is 4, Flag 5 and
// Shade 6. An entry inserted earlier in the table shifts these numbers and those the event tests
// expect.
enum { kIndexNumber = 4, kIndexShade = 6, kIndexLabel = 7, kIndexAsked = 10 };
const PropertyDescriptor *const kProperties[] = {
    HostStandardProperty(HOST_PROPERTY_NAME),
    HostStandardProperty(HOST_PROPERTY_INDEX),
    HostStandardProperty(HOST_PROPERTY_VISIBLE),
    HostStandardProperty(-21), // -21: no name, not listed
    &kNumber,
    &kFlag,
    &kShade,
    &kLabel,
    &kChoice,
    &kDerived,
    &kAsked,
    nullptr};

// Shared by the events below: ArgCount says how many entries count, and the number after it is two
// bytes per argument, so 6 for three.
constexpr WORD kInts[] = {EVENT_ARG_INT16, EVENT_ARG_INT16, EVENT_ARG_INT16};
const EventDescriptor kChanged{"Changed", 1, 2, kInts, "Index As Integer", 0};
const EventDescriptor kPressed{"Pressed", 2, 4, kInts, "X As Integer, Y As Integer", 0};
const EventDescriptor kReleased{"Released", 2, 4, kInts, "X As Integer, Y As Integer", 0};
const EventDescriptor kMoved{"Moved", 3, 6, kInts, "X As Integer, Y As Integer, Held As Integer",
                             0};
const EventDescriptor kKey{"Key", 3, 6, kInts, "Down As Integer, Code As Integer, Shift As Integer",
                           0};
const EventDescriptor kTick{"Tick", 1, 2, kInts, "Id As Integer", 0};
const EventDescriptor kFocus{"Focus", 1, 2, kInts, "Has As Integer", 0};
// Positions in kEvents. Click, at 7, has no name here because the probe does not raise it itself.
enum {
    kChangedEvent,
    kPressedEvent,
    kReleasedEvent,
    kMovedEvent,
    kKeyEvent,
    kTickEvent,
    kFocusEvent
};
const EventDescriptor *const kEvents[] = {
    &kChanged, &kPressed, &kReleased, &kMoved,
    &kKey,     &kTick,    &kFocus,    HostStandardEvent(HOST_EVENT_CLICK),
    nullptr};

// The event test sends "timer:444" to fire this timer, so the number has to match there.
constexpr UINT_PTR kProbeTimer = 444;

// The arguments go to the host last first.
void Raise(ControlHandle control, int event, int16_t a = 0, int16_t b = 0, int16_t c = 0) {
    int16_t *block[] = {&c, &b, &a};
    const int count = kEvents[event]->ArgCount;
    // Skips the unused arguments at the front. Pressed at 3,4 has a count of 2, so the host gets
    // block + 1, which is b = 4 and then a = 3; Moved has a count of 3 and uses the whole block.
    HostRaiseEvent(control, static_cast<WORD>(event), block + (3 - count));
}

void Paint(ControlHandle control, HWND window) {
    const auto *instance = static_cast<const ProbeInstance *>(HostInstanceData(control));
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    HostClientRect(control, &client);
    HBRUSH brush = CreateSolidBrush(instance->Shade);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

// Cases that return answer the message themselves; those that break go on to HostDefaultProcedure.
// The mouse cases raise their event before that, which is why Released comes ahead of the host's
// Click.
LRESULT ProbeProc(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto *instance = static_cast<ProbeInstance *>(HostInstanceData(control));
    // Decoded for every message but meaningful only for the mouse ones; in the property messages
    // lparam holds a value or an address.
    const auto x = static_cast<int16_t>(GET_X_LPARAM(lparam));
    const auto y = static_cast<int16_t>(GET_Y_LPARAM(lparam));
    switch (message) {
    case WM_NCCREATE:
        instance->Shade = 0x00FFFFFF;
        // Derived is read-only to the host's users, so its value is set here; the dump test
        // expects 7.
        instance->Derived = 7;
        break;
    case WM_NCDESTROY:
        if (instance->Label != 0) {
            HostFreeString(instance->Label);
            // The default procedure still runs after this, so the freed handle must not stay in
            // the instance.
            instance->Label = 0;
        }
        break;
    case WM_PAINT:
        Paint(control, window);
        return 0;
    case HOST_CHECK_PROPERTY:
        // The value comes in lparam, and 0 accepts it: 100 passes, 101 is refused, and there is no
        // lower limit. For Label, lparam is the address of the text instead.
        if (wparam == kIndexNumber && static_cast<int16_t>(lparam) > 100)
            return HostSetErrorText(30010, "指定可能な範囲は、Number ≦ 100 です。");
        if (wparam == kIndexLabel &&
            std::string_view(reinterpret_cast<const char *>(lparam)) == "bad")
            return HostSetErrorText(30015, "指定文字列中に誤りがあります。\n \"bad\"");
        return 0;
    case HOST_PROPERTY_CHANGED:
        // The argument is the index of the property, not its new value: Number=5 gives "Changed
        // 4".
        Raise(control, kChangedEvent, static_cast<int16_t>(wparam));
        if (wparam == kIndexShade)
            HostInvalidate(control, nullptr, FALSE);
        return 0;
    case HOST_READ_PROPERTY:
        // lparam is where the answer goes: a Number of -12 reads as -24.
        if (wparam == kIndexAsked) {
            *reinterpret_cast<int16_t *>(lparam) = static_cast<int16_t>(instance->Number * 2);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetTimer(window, kProbeTimer, 500, nullptr);
        Raise(control, kPressedEvent, x, y);
        break;
    case WM_LBUTTONUP:
        // Stopped before Released is raised, so the timer runs only while the button is held.
        KillTimer(window, kProbeTimer);
        Raise(control, kReleasedEvent, x, y);
        break;
    case WM_MOUSEMOVE:
        Raise(control, kMovedEvent, x, y, (wparam & MK_LBUTTON) != 0 ? 1 : 0);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // GetKeyState is negative while the key is down, so Right (39) pressed with Shift held
        // gives 1 39 1.
        Raise(control, kKeyEvent, message == WM_KEYDOWN ? 1 : 0, static_cast<int16_t>(wparam),
              GetKeyState(VK_SHIFT) < 0 ? 1 : 0);
        return 0;
    case WM_TIMER:
        Raise(control, kTickEvent, static_cast<int16_t>(wparam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Raise(control, kFocusEvent, message == WM_SETFOCUS ? 1 : 0);
        break;
    }
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}

const ControlTypeRecord kProbeType{
    0x0200, 0,       &ProbeProc,  0,       0,           sizeof(ProbeInstance),
    0,      "Probe", "HostProbe", nullptr, kProperties, kEvents,
    4,      7,       255};
HINSTANCE module = nullptr;

} // namespace

PROBE_EXPORT int16_t LIBENTRY(HINSTANCE instance, WORD, WORD, const char *) {
    module = instance;
    return 1;
}
PROBE_EXPORT void HOSTENTRIES(const HostEntry *entries) {
    hostlink::Entries = entries;
}
PROBE_EXPORT int16_t VBINITCC(WORD, int16_t) {
    return HostRegisterControlType(module, &kProbeType);
}
PROBE_EXPORT void VBTERMCC() {}
PROBE_EXPORT int16_t WEP(int16_t) {
    return 1;
}
