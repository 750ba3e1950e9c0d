// The host's side of a custom control, driven by a small control type of the
// test's own whose procedure records what the host sends it.
#include "platform/host/host_runtime.h"
#include "platform/windows/windows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 1)
// The record the host keeps for each probe control; the descriptors below find its fields by
// offsetof. Packing leaves no padding, so fields after the one-byte Choice can be misaligned.
// Hence the unary plus in the tests: it gives EXPECT_EQ a copy instead of a reference to the
// field.
struct ProbeInstance {
    int16_t Number;  // checked and noticed
    HostString Text; // checked and noticed
    uint8_t Choice;  // enumeration 0..2
    int16_t Derived; // read-only
    int16_t Asked;   // answered by the control: Derived + 100
    uint32_t Colour; // stored only
};
#pragma pack(pop)

// For properties the host both stores in and reads from the record. kAsked leaves the read flag
// out and has PROPERTY_ASK instead, so reading it goes to ProbeProc.
constexpr DWORD kStoredRead = PROPERTY_STORE_FIELD | PROPERTY_READ_FIELD;
const PropertyDescriptor kNumber{"Number",
                                 PROPERTY_INT16 | kStoredRead | PROPERTY_CHECK | PROPERTY_NOTICE,
                                 offsetof(ProbeInstance, Number),
                                 0,
                                 0,
                                 nullptr,
                                 0};
const PropertyDescriptor kText{"Text",
                               PROPERTY_TEXT | kStoredRead | PROPERTY_CHECK | PROPERTY_NOTICE,
                               offsetof(ProbeInstance, Text),
                               0,
                               0,
                               nullptr,
                               0};
// The value names lie in one string, each closed by a zero, and the last number is the highest
// value allowed: 2 is stored, while 3 and -1 are refused.
const PropertyDescriptor kChoice{
    "Choice", PROPERTY_ENUM | kStoredRead, offsetof(ProbeInstance, Choice), 0, 0, "a\0b\0c\0", 2};
const PropertyDescriptor kDerived{"Derived",
                                  PROPERTY_INT16 | kStoredRead | PROPERTY_READ_ONLY,
                                  offsetof(ProbeInstance, Derived),
                                  0,
                                  0,
                                  nullptr,
                                  0};
const PropertyDescriptor kAsked{"Asked",
                                PROPERTY_INT16 | PROPERTY_STORE_FIELD | PROPERTY_ASK,
                                offsetof(ProbeInstance, Asked),
                                0,
                                0,
                                nullptr,
                                0};
const PropertyDescriptor kColour{
    "Colour", PROPERTY_COLOR | kStoredRead, offsetof(ProbeInstance, Colour), 0, 0, nullptr, 0};
// Positions in kProperties, which the host passes as wparam. The two lists must keep the same
// order, or ProbeProc would treat one property as another.
enum {
    kIndexName,
    kIndexNumber,
    kIndexText,
    kIndexChoice,
    kIndexDerived,
    kIndexAsked,
    kIndexColour
};
// Ends with a null pointer in place of a count. The first entry is the host's own Name property,
// so the probe's properties start at index 1.
const PropertyDescriptor *const kProperties[] = {HostStandardProperty(HOST_PROPERTY_NAME),
                                                 &kNumber,
                                                 &kText,
                                                 &kChoice,
                                                 &kDerived,
                                                 &kAsked,
                                                 &kColour,
                                                 nullptr};

constexpr WORD kThreeIntegers[] = {EVENT_ARG_INT16, EVENT_ARG_INT16, EVENT_ARG_INT16};
const EventDescriptor kPlain{"Plain", 0, 0, nullptr, nullptr, 0};
const EventDescriptor kTriple{
    "Triple", 3, 6, kThreeIntegers, "A As Integer, B As Integer, C As Integer", 0};
// Positions count here as well: Plain is 0, Triple is 1 and the host's Click is 2. The tests use
// these numbers directly, so a new event belongs just before the closing null.
const EventDescriptor *const kEvents[] = {&kPlain, &kTriple, HostStandardEvent(HOST_EVENT_CLICK),
                                          nullptr};

// One recorded message. The defaulted comparison lets a test compare whole lists, so a missing,
// extra or misplaced message fails as well as a wrong value.
struct Sent {
    UINT Message;
    WPARAM Index;
    std::string Value; // the number, or the text offered
    bool operator==(const Sent &) const = default;
};
// Shared by the whole file because ProbeProc is a plain function and can capture nothing. A test
// that compares it must clear it after its own preparations.
std::vector<Sent> sent;

// Records what arrives and plays the control's part. For a check, 0 accepts the value and any
// other result refuses it with that error number. Cases that return are finished here; those that
// break go on to HostDefaultProcedure.
LRESULT ProbeProc(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case HOST_CHECK_PROPERTY:
        if (wparam == kIndexText) {
            // Copied before the scratch string is created, so the comparisons further down do not
            // depend on the offered pointer.
            const std::string text = reinterpret_cast<const char *>(lparam);
            sent.push_back({message, wparam, text});
            // A string created during the check moves the record; the host must cope.
            HostFreeString(HostCreateString(HIWORD(control), "scratch"));
            if (text == "bad")
                return HostSetErrorText(30015, "指定文字列中に誤りがあります。");
            if (text == "nomemory")
                return HOST_ERROR_OUT_OF_MEMORY; // no text of the control's own
            return 0;
        }
        sent.push_back({message, wparam, std::to_string(lparam)});
        // The limit is inclusive: 100 would pass, 101 is refused with 30010.
        return lparam > 100 ? HostSetErrorText(30010, "範囲外です。") : 0;
    case HOST_PROPERTY_CHANGED:
        // The meaning of lparam depends on the property: an address for Text, the number itself
        // for the others. Reading a number as an address would crash.
        sent.push_back({message, wparam,
                        wparam == kIndexText ? std::string(reinterpret_cast<const char *>(lparam))
                                             : std::to_string(lparam)});
        return 0;
    case HOST_READ_PROPERTY:
        if (wparam == kIndexAsked) {
            // Fetched anew for each message, since creating a string can move the record. The
            // answer goes through lparam as 16 bits: a Derived of 6 gives 106.
            const auto *instance = static_cast<ProbeInstance *>(HostInstanceData(control));
            *reinterpret_cast<int16_t *>(lparam) = static_cast<int16_t>(instance->Derived + 100);
            return 0;
        }
        break;
    case WM_LBUTTONUP: // noted to show the order against the host's click
        // GET_X_LPARAM keeps the sign, so a release left of the control is recorded as "-1" and
        // not as 65535.
        sent.push_back({message, 0, std::to_string(GET_X_LPARAM(lparam))});
        break;
    case WM_NCDESTROY: // the control frees its strings, as a real one does
        if (auto *instance = static_cast<ProbeInstance *>(HostInstanceData(control));
            instance->Text != 0) {
            HostFreeString(instance->Text);
            instance->Text = 0;
        }
        break;
    }
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}

// The instance size given here is the room the descriptors' offsets must stay within, and
// "HostProbe" is the name under which FindControlType finds the type.
const ControlTypeRecord kProbeType{
    0x0200, 0,       &ProbeProc,  0,       0,           sizeof(ProbeInstance),
    0,      "Probe", "HostProbe", nullptr, kProperties, kEvents,
    1,      2,       255};

// Gives each test a fresh control and an empty message list, and checks afterwards that no host
// string is left over.
class HostRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        hostlink::Entries = platform::HostEntryTable();
        // Set for every test, because one of them switches to design time and does not switch
        // back.
        platform::SetHostRunTime(true);
        // The address of the list serves merely as a non-null module handle. Registration runs
        // before each test, so registering the same record again must also succeed.
        ASSERT_EQ(HostRegisterControlType(reinterpret_cast<HINSTANCE>(&sent), &kProbeType), 1);
        // Taken before the control exists, so strings made during its creation must be gone at the
        // end too.
        stringsBefore = platform::LiveHostStrings();
        control = platform::CreateControl(&kProbeType, nullptr, nullptr);
        ASSERT_NE(control, 0u);
        // Drops whatever creation itself sent, so tests see only messages they cause.
        sent.clear();
    }
    void TearDown() override {
        // Destroys whatever handle the member holds now; a test that destroys the control itself
        // has to put a new one there.
        platform::DestroyControl(control);
        EXPECT_EQ(platform::LiveHostStrings(), stringsBefore);
    }
    // Looks the record up on every call. Do not keep the reference across a call that creates a
    // string, as the record may move.
    ProbeInstance &Instance() {
        return *static_cast<ProbeInstance *>(platform::ControlInstance(control));
    }

    ControlHandle control = 0;
    std::size_t stringsBefore = 0;
};

TEST_F(HostRuntime, ARecordStartsZeroFilledAtTheTypesSize) {
    const auto *bytes = static_cast<const std::byte *>(platform::ControlInstance(control));
    // Without padding every byte belongs to a field, so this also shows that Text starts as 0,
    // meaning no string.
    for (std::size_t i = 0; i < sizeof(ProbeInstance); ++i)
        EXPECT_EQ(bytes[i], std::byte{0}) << i;
    EXPECT_EQ(HostInstanceData(control), platform::ControlInstance(control));
    EXPECT_EQ(platform::TypeOfControl(control), &kProbeType);
    EXPECT_EQ(platform::FindControlType("HostProbe"), &kProbeType);
}

TEST_F(HostRuntime, AnAcceptedNumberIsCheckedStoredThenNoticed) {
    // A HostError counts as true when it holds an error, so EXPECT_FALSE here means success.
    EXPECT_FALSE(platform::SetPropertyNumber(control, kIndexNumber, 42));
    EXPECT_EQ(+Instance().Number, 42);
    const std::vector<Sent> expected{{HOST_CHECK_PROPERTY, kIndexNumber, "42"},
                                     {HOST_PROPERTY_CHANGED, kIndexNumber, "42"}};
    EXPECT_EQ(sent, expected);
}

TEST_F(HostRuntime, ARefusedNumberReportsTheControlsNumberAndTextAndKeepsTheValue) {
    // A value other than 0 is stored first; otherwise a kept value would look the same as a field
    // never written.
    ASSERT_FALSE(platform::SetPropertyNumber(control, kIndexNumber, 7));
    sent.clear();
    const platform::HostError error = platform::SetPropertyNumber(control, kIndexNumber, 101);
    EXPECT_EQ(error.Number, 30010);
    EXPECT_EQ(error.Text, "範囲外です。");
    EXPECT_EQ(+Instance().Number, 7);
    const std::vector<Sent> expected{{HOST_CHECK_PROPERTY, kIndexNumber, "101"}}; // no notice
    EXPECT_EQ(sent, expected);
}

TEST_F(HostRuntime, TextsBecomeHostStringsOwnedByTheHost) {
    const std::size_t before = platform::LiveHostStrings();
    ASSERT_FALSE(platform::SetPropertyText(control, kIndexText, "first"));
    EXPECT_EQ(platform::LiveHostStrings(), before + 1);
    EXPECT_STREQ(HostStringText(Instance().Text), "first");
    ASSERT_FALSE(platform::SetPropertyText(control, kIndexText, "second"));
    EXPECT_EQ(platform::LiveHostStrings(), before + 1); // the old one is freed
    std::string read;
    ASSERT_FALSE(platform::GetPropertyText(control, kIndexText, read));
    EXPECT_EQ(read, "second");
    ASSERT_FALSE(platform::SetPropertyText(control, kIndexText, ""));
    EXPECT_EQ(+Instance().Text, 0u); // an empty text is no string
    EXPECT_EQ(platform::LiveHostStrings(), before);

    // The empty text is checked and noticed like the others, although no string is made for it.
    const std::vector<Sent> expected{
        {HOST_CHECK_PROPERTY, kIndexText, "first"},  {HOST_PROPERTY_CHANGED, kIndexText, "first"},
        {HOST_CHECK_PROPERTY, kIndexText, "second"}, {HOST_PROPERTY_CHANGED, kIndexText, "second"},
        {HOST_CHECK_PROPERTY, kIndexText, ""},       {HOST_PROPERTY_CHANGED, kIndexText, ""}};
    EXPECT_EQ(sent, expected);
}

TEST_F(HostRuntime, ARefusedTextKeepsTheStoredOneAndCarriesTheTextGivenWithIt) {
    ASSERT_FALSE(platform::SetPropertyText(control, kIndexText, "kept"));
    const std::size_t strings = platform::LiveHostStrings();

    const platform::HostError refused = platform::SetPropertyText(control, kIndexText, "bad");
    EXPECT_EQ(refused.Number, 30015);
    EXPECT_EQ(refused.Text, "指定文字列中に誤りがあります。");
    EXPECT_STREQ(HostStringText(Instance().Text), "kept");
    // Neither the refused text nor the scratch string made during the check may remain.
    EXPECT_EQ(platform::LiveHostStrings(), strings);

    // A refusal without a text of the control's own gets the host's text for
    // its number, not the text of an earlier refusal.
    const platform::HostError memory = platform::SetPropertyText(control, kIndexText, "nomemory");
    EXPECT_EQ(memory.Number, HOST_ERROR_OUT_OF_MEMORY);
    EXPECT_EQ(memory.Text, "メモリが不足しています。");
}

TEST_F(HostRuntime, CreatingAStringMovesTheOwnersRecord) {
    Instance().Number = 5;
    const void *before = HostInstanceData(control);
    const HostString text = HostCreateString(HIWORD(control), "x");
    const void *after = HostInstanceData(control);
    EXPECT_NE(after, before);
    // The value is read through the new address; the old one is used only for the comparison
    // above.
    EXPECT_EQ(+static_cast<const ProbeInstance *>(after)->Number, 5);
    HostFreeString(text);
}

TEST_F(HostRuntime, ValuesOutsideTheirTypeAreRefusedByTheHost) {
    struct Case {
        int Index;
        int32_t Value;
        int16_t Error;
    };
    // 40000 exceeds the 32767 a 16-bit field can hold, 3 and -1 lie outside 0..2, Derived is
    // read-only at run time, and 99 is past the end of the property list.
    const Case cases[] = {
        {kIndexNumber, 40000, platform::HOST_ERROR_OVERFLOW},
        {kIndexChoice, 3, platform::HOST_ERROR_BAD_PROPERTY_VALUE},
        {kIndexChoice, -1, platform::HOST_ERROR_BAD_PROPERTY_VALUE},
        {kIndexDerived, 1, platform::HOST_ERROR_READ_ONLY},
        {99, 1, platform::HOST_ERROR_NO_SUCH_PROPERTY},
    };
    for (const Case &c : cases) {
        const platform::HostError error = platform::SetPropertyNumber(control, c.Index, c.Value);
        EXPECT_EQ(error.Number, c.Error) << c.Index << " " << c.Value;
        EXPECT_FALSE(error.Text.empty());
    }
    EXPECT_EQ(+Instance().Number, 0);
    EXPECT_EQ(+Instance().Choice, 0);
    EXPECT_TRUE(sent.empty()); // the control is not asked about a value the host refuses
    // The highest allowed choice passes, so the refusal of 3 above is not off by one.
    EXPECT_FALSE(platform::SetPropertyNumber(control, kIndexChoice, 2));
    EXPECT_EQ(+Instance().Choice, 2);
}

TEST_F(HostRuntime, ReadOnlyPropertiesMayBeSetAtDesignTimeAndByTheControl) {
    // This is the control's own way in, and it succeeds although run time is on. A result of 0
    // means no error.
    EXPECT_EQ(HostSetProperty(control, kIndexDerived, 3), 0);
    EXPECT_EQ(+Instance().Derived, 3);
    platform::SetHostRunTime(false);
    EXPECT_FALSE(platform::SetPropertyNumber(control, kIndexDerived, 4));
    EXPECT_EQ(+Instance().Derived, 4);
}

TEST_F(HostRuntime, AnAskedPropertyIsAnsweredByTheControl) {
    Instance().Derived = 6;
    int32_t value = 0;
    ASSERT_FALSE(platform::GetPropertyNumber(control, kIndexAsked, value));
    EXPECT_EQ(value, 106);
    // The top bit is set, so the value comes back negative in the signed variable; the cast
    // restores the same 32 bits.
    Instance().Colour = 0x80000005u;
    ASSERT_FALSE(platform::GetPropertyNumber(control, kIndexColour, value));
    EXPECT_EQ(static_cast<uint32_t>(value), 0x80000005u);
}

TEST_F(HostRuntime, EventsReachTheProgramsHandlersWithArgumentsInProfileOrder) {
    std::vector<std::vector<int16_t>> heard;
    std::vector<int> logged;
    // The handler is tied to event 1 alone, while the listener below hears each event the control
    // raises.
    platform::SetEventHandler(control, 1,
                              [&](ControlHandle from, int event, std::span<const int16_t> args) {
                                  EXPECT_EQ(from, control);
                                  EXPECT_EQ(event, 1);
                                  heard.emplace_back(args.begin(), args.end());
                              });
    platform::SetEventListener(control, [&](ControlHandle, int event, std::span<const int16_t>) {
        logged.push_back(event);
    });
    int16_t a = 1995, b = 4, c = 30;
    // Pointers to 30, 4 and 1995 go in; the handler must receive 1995, 4, 30, as the profile names
    // A, B and C.
    int16_t *block[] = {&c, &b, &a}; // last argument first
    HostRaiseEvent(control, 1, block);
    HostRaiseEvent(control, 0, nullptr);
    // Named by the host's own constant but reported by its place in this type's list, which is 2.
    platform::RaiseHostStandardEvent(control, HOST_EVENT_CLICK);
    HostRaiseEvent(control, 7, nullptr); // no such event: nothing happens

    EXPECT_EQ(heard, (std::vector<std::vector<int16_t>>{{1995, 4, 30}}));
    EXPECT_EQ(logged, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(platform::FindEvent(&kProbeType, "Triple"), 1);
    EXPECT_EQ(platform::FindEvent(&kProbeType, "Click"), 2);
    EXPECT_EQ(platform::FindProperty(&kProbeType, "Name"), 0);
    EXPECT_EQ(platform::FindProperty(&kProbeType, "Colour"), kIndexColour);
    EXPECT_EQ(platform::FindProperty(&kProbeType, "Nothing"), -1);
}

TEST_F(HostRuntime, StringsHaveTextsUntilFreed) {
    const std::size_t before = platform::LiveHostStrings();
    const HostString one = HostCreateString(HIWORD(control), "一");
    // A null text still makes a real string with a handle of its own, which must be freed like the
    // other.
    const HostString two = HostCreateString(HIWORD(control), nullptr);
    EXPECT_NE(one, two);
    EXPECT_STREQ(HostStringText(one), "一");
    EXPECT_STREQ(HostStringText(two), "");
    EXPECT_EQ(platform::LiveHostStrings(), before + 2);
    HostFreeString(one);
    HostFreeString(two);
    HostFreeString(two); // a second free is harmless
    EXPECT_EQ(platform::LiveHostStrings(), before);
    // A freed handle and handle 0 both read as an empty text, never as a null pointer, so callers
    // can use the result directly.
    EXPECT_STREQ(HostStringText(one), "");
    EXPECT_STREQ(HostStringText(0), "");
}

TEST_F(HostRuntime, TheControlsWindowDeliversItsMessagesToTheControlProcedure) {
    const HWND window = platform::ControlWindow(control);
    ASSERT_NE(window, nullptr);
    // Gives the control a string, so that its destruction below has something to free.
    ASSERT_FALSE(platform::SetPropertyText(control, kIndexText, "owned"));
    sent.clear();
    // A host message sent to the window arrives with the control's handle.
    Instance().Derived = 1;
    int16_t asked = 0;
    // SendMessage returns only after the procedure has run, so passing the address of a local
    // variable works: 1 + 100 is written into it.
    SendMessage(window, HOST_READ_PROPERTY, kIndexAsked, reinterpret_cast<LPARAM>(&asked));
    EXPECT_EQ(asked, 101);

    ASSERT_FALSE(platform::SetPropertyNumber(control, 0 /* host-standard Name */, 0));
    // Starts at ones so that the zeros checked below must have been written by the call.
    RECT client{1, 1, 1, 1};
    HostClientRect(control, &client);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    HostInvalidate(control, nullptr, TRUE);

    platform::DestroyControl(control); // WM_NCDESTROY frees the control's string
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(platform::IsControl(control));
    EXPECT_EQ(platform::LiveHostStrings(), stringsBefore);
    control = platform::CreateControl(&kProbeType, nullptr, nullptr); // for TearDown
}

TEST_F(HostRuntime,
       TheDefaultProcedureRaisesClickWhenTheLeftButtonIsReleasedOverThePressedControl) {
    const HWND window = platform::ControlWindow(control);
    ASSERT_NE(window, nullptr);
    // A size of 40 by 30 makes 39 and 29 the last coordinates inside; 40 and 30 are already
    // outside.
    MoveWindow(window, 0, 0, 40, 30, TRUE);
    // Marks clicks in the same list as the messages, so one comparison also proves that Click
    // follows the control's own WM_LBUTTONUP.
    constexpr UINT kClickMark = 0xFFFF;
    platform::SetEventListener(control, [&](ControlHandle, int event, std::span<const int16_t>) {
        sent.push_back({kClickMark, static_cast<WPARAM>(event), ""});
    });
    struct Case {
        const char *What;
        bool Pressed;
        int UpX, UpY;
        bool Click;
    };
    // The order matters for the last case: each earlier release, even one outside, must have used
    // up its press, or this one would count as a click.
    const Case cases[] = {
        {"inside", true, 10, 10, true},
        {"the last pixel", true, 39, 29, true},
        {"right of the control", true, 40, 10, false},
        {"below the control", true, 10, 30, false},
        {"left of the control (captured)", true, -1, 10, false},
        {"released without a press", false, 10, 10, false},
    };
    for (const Case &c : cases) {
        sent.clear();
        if (c.Pressed)
            SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(c.UpX, c.UpY));
        // The release is expected in every case, since ProbeProc records it before the default
        // procedure decides about a click.
        std::vector<Sent> expected{{WM_LBUTTONUP, 0, std::to_string(c.UpX)}};
        if (c.Click)
            expected.push_back({kClickMark, 2, ""}); // after the control's own handling
        EXPECT_EQ(sent, expected) << c.What;
    }
    // A press is used up by its release: a second release alone is no click.
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    sent.clear();
    SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_LBUTTONUP, 0, "5"}}));
}

TEST(HostRegistration, RecordsTheHostWouldWriteOutsideOfAreRefused) {
    // This test has no fixture, so it puts the entry table in place itself.
    hostlink::Entries = platform::HostEntryTable();
    const PropertyDescriptor outside{
        "Outside", PROPERTY_COLOR | PROPERTY_STORE_FIELD, 2, 0, 0, nullptr, 0};
    const PropertyDescriptor *const properties[] = {&outside, nullptr};
    ControlTypeRecord record = kProbeType;
    // A name of its own, so that the lookup below cannot find the fixture's registered type
    // instead.
    record.ClassName = "HostProbeOutside";
    record.InstanceSize = 4; // a 4-byte field at offset 2 does not fit
    record.Properties = properties;
    EXPECT_EQ(HostRegisterControlType(nullptr, &record), 0);
    EXPECT_EQ(platform::FindControlType("HostProbeOutside"), nullptr);

    // Copied from the valid type, so the missing class name is the only reason for the refusal.
    ControlTypeRecord unnamed = kProbeType;
    unnamed.ClassName = nullptr;
    EXPECT_EQ(HostRegisterControlType(nullptr, &unnamed), 0);
    EXPECT_EQ(HostRegisterControlType(nullptr, nullptr), 0);

    platform::HostError error;
    // A refused record cannot be used directly either: creation gives handle 0 and fills in the
    // error.
    EXPECT_EQ(platform::CreateControl(&record, nullptr, &error), 0u);
    EXPECT_TRUE(error);
}

TEST(HostLibraries, AMissingLibraryIsReportedByName) {
    platform::HostError error;
    EXPECT_EQ(platform::LoadControlLibrary("libnothing-here.so", &error), nullptr);
    EXPECT_EQ(error.Number, platform::HOST_ERROR_LIBRARY);
    // Only the file name and one phrase are looked for, so the rest of the message may differ.
    EXPECT_NE(error.Text.find("libnothing-here.so"), std::string::npos);
    EXPECT_NE(error.Text.find("読み込めません"), std::string::npos);
}

} // namespace
