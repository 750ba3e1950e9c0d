// The program's four form descriptions load with every designed value taken
// (nothing reported on stderr) and with the controls and menus the program
// works with.
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/host/host_runtime.h"

namespace {

struct Expected {
    const char *form;
    std::vector<std::pair<const char *, int>> controls;
};

TEST(AppForms, LoadWithoutRefusals) {
    setenv("QMX_FORMS_DIR", QMX_APP_FORMS_DIR, 1);
    const Expected all[] = {
        {"FrmMain",
         {{"QMXlndr", 0},
          {"Grid1", -1},
          {"TxtEditor", -1},
          {"TxtDate", -1},
          {"TxtToDo", -1},
          {"LblBaseSize", -1},
          {"Timer1", -1},
          {"mnuFile", -1},
          {"mnuEditItem", 2},
          {"mnuStartTime", -1},
          {"mnuVer", -1}}},
        {"frmTimeIns",
         {{"LblHour", -1},
          {"LblMin", -1},
          {"Label1", 0},
          {"Label1", 1},
          {"Command1", -1},
          {"CmdOk", -1},
          {"CmdCancel", -1},
          {"Picture1", -1}}},
        {"frmPathSet",
         {{"Text1", -1}, {"Dir1", -1}, {"Drive1", -1}, {"CmdOk", -1}, {"CmdCancel", -1}}},
        {"frmAbout", {{"Image1", -1}, {"Label1", -1}, {"Label2", -1}, {"Command1", -1}}},
    };
    for (const Expected &e : all) {
        testing::internal::CaptureStderr();
        std::string error;
        auto form = forms::LoadForm(e.form, &error);
        const std::string reported = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(form) << error;
        EXPECT_EQ(reported, "") << e.form;
        for (const auto &[name, index] : e.controls)
            EXPECT_TRUE(form->Find(name, index)) << e.form << " " << name;
    }
}

TEST(AppForms, MainFormDesignedValues) {
    setenv("QMX_FORMS_DIR", QMX_APP_FORMS_DIR, 1);
    auto form = forms::LoadForm("FrmMain");
    ASSERT_TRUE(form);
    forms::Control &cal = (*form)("QMXlndr", 0);
    EXPECT_EQ(cal.Text("WeekLabel"), "日,月,火,水,木,金,土");
    // The month titles as the form designs them ("4 April"), not the
    // control's own default ("４月"), which a program may set instead.
    EXPECT_EQ(cal.Text("MonthLabel"),
              "1 January,2 February,3 March,4 April,5 May,6 June,7 July,8 August,9 September,"
              "10 October,11 November,12 December");
    EXPECT_EQ(cal.Text("DayFontName"), "ＭＳ 明朝");
    EXPECT_EQ(cal.Int("HolidayColor"), 0xFF);
    // The control's own colour (the system's window colour), not the palette
    // of the frame around it.
    constexpr int32_t kSystemWindow = static_cast<int32_t>(0x80000005u);
    EXPECT_EQ(cal.Int("BackColor"), kSystemWindow);
    EXPECT_FALSE(cal.Bool("TabStop"));
    ASSERT_TRUE(form->LoadElement("QMXlndr", 1));
    EXPECT_EQ((*form)("QMXlndr", 1).Text("MonthFontName"), "ＭＳ ゴシック");
    EXPECT_EQ((*form)("QMXlndr", 1).Int("BackColor"), kSystemWindow);
    EXPECT_EQ((*form)("Grid1").Int("Rows"), 31);
    EXPECT_EQ((*form)("mnuToday").Int("Shortcut"), 20);
    EXPECT_EQ((*form)("mnuEditItem", 2).Text("Caption"), "貼り付け(&P&ｾ)");
    EXPECT_TRUE((*form)("TxtToDo").Bool("MultiLine"));
    EXPECT_EQ((*form)("TxtToDo").Int("ScrollBars"), 3);
    EXPECT_FALSE((*form)("TxtEditor").Visible());
}

} // namespace
