// A control type registered with the control host, in a form: designed values
// go through the host's checks (a refusal is reported and the form still
// loads), events raised by the control reach the program's handlers, and the
// control's window lies in the form where the twips say.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/forms/custom_control.h"
#include "platform/forms/forms.h"
#include "platform/host/host_runtime.h"
#include "platform/windows/windows.h"
#include "tests/support/form_widgets.h"

namespace {

#pragma pack(push, 1)
// Packed to one byte, so Month takes bytes 0 and 1 and Label starts at byte 2. The descriptors
// below take their offsets from this struct with offsetof, so they follow when a field moves.
struct SampleInstance {
    int16_t Month;
    HostString Label;
};
#pragma pack(pop)

constexpr DWORD kField = PROPERTY_STORE_FIELD | PROPERTY_READ_FIELD;
// Month carries the check and notice flags on top of the shared store and read ones, because
// SampleProc vets its values and raises Paged when it changes. Label has neither.
const PropertyDescriptor kMonth{"Month",
                                PROPERTY_INT16 | kField | PROPERTY_CHECK | PROPERTY_NOTICE,
                                offsetof(SampleInstance, Month),
                                0,
                                0,
                                nullptr,
                                0};
const PropertyDescriptor kLabel{
    "Label", PROPERTY_TEXT | kField, offsetof(SampleInstance, Label), 0, 0, nullptr, 0};
// The position in this list is the number SampleProc compares with wparam: name 0, index 1, Month
// 2, Label 3. An entry put before Month would make the tests for 2 miss it. A null ends the list.
const PropertyDescriptor *const kProperties[] = {HostStandardProperty(HOST_PROPERTY_NAME),
                                                 HostStandardProperty(HOST_PROPERTY_INDEX), &kMonth,
                                                 &kLabel, nullptr};
constexpr WORD kOneInteger[] = {EVENT_ARG_INT16};
const EventDescriptor kPaged{"Paged", 1, 2, kOneInteger, "Month As Integer", 0};
const EventDescriptor *const kEvents[] = {&kPaged, HostStandardEvent(HOST_EVENT_CLICK), nullptr};

LRESULT SampleProc(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case HOST_CHECK_PROPERTY:
        // A non-zero answer refuses the value and 0 accepts it. The 13 in the description and the
        // 0 set by the test both come back as error 30010.
        if (wparam == 2 && (lparam < 1 || lparam > 12))
            return HostSetErrorText(30010, "月の値が範囲外です。");
        return 0;
    case HOST_PROPERTY_CHANGED:
        if (wparam == 2) {
            // The argument array holds pointers, so the month is first copied to an int16_t, the
            // type Paged declares. The 0 passed below is Paged's position in kEvents.
            int16_t month = static_cast<int16_t>(lparam);
            void *args[] = {&month};
            HostRaiseEvent(control, 0, args);
        }
        return 0;
    case WM_NCDESTROY:
        // The instance owns its Label string, so it is freed with the window and zeroed against a
        // second release. The case breaks instead of returning, so the host's default procedure
        // still gets the message.
        if (auto *i = static_cast<SampleInstance *>(HostInstanceData(control)); i->Label != 0) {
            HostFreeString(i->Label);
            i->Label = 0;
        }
        break;
    }
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}

int g_module;
const ControlTypeRecord kSampleType{0x0200,  0,           &SampleProc,
                                    0,       WS_BORDER,   sizeof(SampleInstance),
                                    0,       "Sample",    "FormsSample",
                                    nullptr, kProperties, kEvents,
                                    2,       1,           255};

TEST(FormsHosted, HostedControlInAForm) {
    hostlink::Entries = platform::HostEntryTable();
    platform::SetHostRunTime(true);
    ASSERT_EQ(HostRegisterControlType(reinterpret_cast<HINSTANCE>(&g_module), &kSampleType), 1);
    // Registered in upper case while the description writes sample.so: the library name is matched
    // without regard to case.
    forms::RegisterHostedControlType("SAMPLE.SO", &kSampleType);

    testing::internal::CaptureStderr();
    std::string error;
    auto form = forms::LoadFormFromText("Form FrmMain\n"
                                        "  Custom \"sample.so\" FormsSample Cal(0)\n"
                                        "    Month = 13\n"
                                        "    Label = \"日,月\"\n"
                                        "    Left = 150\n    Top = 300\n"
                                        "    Width = 1500\n    Height = 750\n"
                                        "  End\n"
                                        "End\n",
                                        &error);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(form) << error;
    EXPECT_NE(err.find("(3): Cal(0).Month: エラー 30010: 月の値が範囲外です。"), std::string::npos)
        << err;

    forms::Control &cal = (*form)("Cal", 0);
    EXPECT_EQ(cal.Text("Label"), "日,月");
    EXPECT_EQ(cal.Int("Month"), 0);
    std::vector<int> paged;
    form->On("Cal", "Paged", [&](forms::Event &e) {
        // Packs element and month into one number: month 5 on element 0 gives 5, month 7 on
        // element 1 gives 107. The refused 0 adds no entry.
        paged.push_back(e.index * 100 + static_cast<int>(e.args.at(0).AsInt()));
    });
    EXPECT_TRUE(cal.Set("Month", 5));
    EXPECT_EQ(cal.Set("Month", 0).number, 30010);
    EXPECT_EQ(cal.Set("Nothing", 0).number, forms::kErrNotSupported);
    EXPECT_EQ(forms::TakeUnknownProperties(), std::vector<std::string>{"Cal.Nothing"});
    ASSERT_TRUE(form->LoadElement("Cal", 1));
    EXPECT_TRUE((*form)("Cal", 1).Set("Month", 7));
    EXPECT_EQ(paged, (std::vector<int>{5, 107}));

    form->Show();
    QWidget *window = testsupport::WindowOf("FrmMain");
    ASSERT_TRUE(window);
    QWidget *hosted = nullptr;
    // At 15 twips a pixel the designed 150, 300, 1500 and 750 become 10, 20, 100 and 50.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->geometry() == QRect(10, 20, 100, 50) && !hosted)
            hosted = w; // element 0; element 1 lies hidden at the same place
    EXPECT_TRUE(hosted && hosted->isVisible());
    EXPECT_TRUE(cal.Move(300, 300, 1500, 750));
    EXPECT_TRUE(hosted && hosted->geometry() == QRect(20, 20, 100, 50));
    EXPECT_EQ((*form)("Cal", 1).Visible(), false);
    // Destroying the form has to destroy both hosted elements with it, which the host's count of
    // live controls shows. The reference cal must not be used after this.
    form.reset();
    EXPECT_EQ(platform::LiveControls(), 0u);
}

} // namespace
