// The print item of the File menu: Ctrl+P from the day grid asks the diary's
// print dialog with the shown month as its range, and what it prints is the
// shown month as edited, the other months from their files.
#include <QAction>

#include "platform/print/print_p.h"
#include "tests/app/main_window_fixture.h"

namespace {

class PrintWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        program.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n朝は雨\r\n"));
        program.Write("NI199506.VLM", Cp932("<1995/06/01> (木)\r\n六月\r\n"));
        platform::print::SetPrintDialogHook([this](const platform::print::PrintRequest &r) {
            requests.push_back(r);
            return answer;
        });
    }
    void TearDown() override {
        platform::print::SetPrintDialogHook({});
        MainWindowTest::TearDown();
    }

    std::vector<platform::print::PrintRequest> requests;
    std::string answer;
};

TEST_F(PrintWindowTest, CtrlPAsksForTheShownMonthAndPrintsItAsEdited) {
    Start(At(1995, 5, 3));
    window->Shown().Model().DayText[4] = "未保存の日\r\n";
    window->Shown().Model().Dirty = true;
    QTest::keyClick(GridView(), Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(requests.size(), 1u);
    const platform::print::PrintRequest &r = requests[0];
    EXPECT_EQ(r.ShownYear, 1995);
    EXPECT_EQ(r.ShownMonth, 5);
    EXPECT_EQ(r.Initial.FromYear * 100 + r.Initial.FromMonth, 199505);
    EXPECT_EQ(r.Initial.ToYear * 100 + r.Initial.ToMonth, 199505);
    platform::print::PrintChoice choice = r.Initial;
    choice.ToMonth = 6;
    choice.EmptyDays = false;
    std::string problem;
    const platform::print::PrintDocument document = r.Make(choice, problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(document.Months.size(), 2u);
    EXPECT_EQ(document.Months[0].Heading, "1995年5月");
    ASSERT_EQ(document.Months[0].Days.size(), 2u);
    EXPECT_EQ(document.Months[0].Days[0].Text, "朝は雨");
    EXPECT_EQ(document.Months[0].Days[1].Date, "5月4日 (木)");
    EXPECT_EQ(document.Months[0].Days[1].Text, "未保存の日");
    EXPECT_EQ(document.Months[1].Days.at(0).Text, "六月");
    EXPECT_TRUE(boxes.empty());
}

// The holiday names and six-day labels follow the Option menu's ticks as they
// are now, not as the settings file last stored them.
TEST_F(PrintWindowTest, PrintsTheNotesTheTicksShow) {
    Start(At(2027, 1, 4));
    ASSERT_TRUE(state.Options.PresentHolidays && state.Options.RokuyoAllYears);
    const auto notesOf11th = [&] {
        window->PrintCommand();
        std::string problem;
        const platform::print::PrintDocument document =
            requests.back().Make(requests.back().Initial, problem);
        EXPECT_EQ(problem, "");
        return document.Months.at(0).Days.at(10).Notes;
    };
    EXPECT_EQ(notesOf11th(), "成人の日　先負");
    state.Options.PresentHolidays = false;
    state.Options.RokuyoAllYears = false;
    EXPECT_EQ(notesOf11th(), "");
}

TEST_F(PrintWindowTest, WhatCouldNotBePrintedIsTold) {
    Start(At(1995, 5, 3));
    answer = "日記ファイル X を読み込めなかったため、印刷しませんでした。";
    window->PrintCommand();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], answer);
    // An open entry is committed first; the menu is greyed out meanwhile.
    ASSERT_TRUE(window->Entry().Start());
    window->PrintCommand();
    EXPECT_EQ(requests.size(), 1u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("確定してから"), std::string::npos);
}

} // namespace
