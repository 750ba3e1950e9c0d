// The import item of the File menu, driven through its file dialog: the shown
// month saved first, the journals written through the month files' save, the
// month reloaded, the summary told.
#include <QAction>

#include "platform/forms/services.h"
#include "tests/app/main_window_fixture.h"

namespace {

// Every test starts with one month file on disk and one calendar to import. The dialog hook
// answers with `chosen` and records each call in `asked`, so a test can change the answer or count
// the dialogs without a real one opening.
class ImportWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The calendar has one journal for each outcome: 3 May already has text, 10 May is a free
        // day of the same month, 1 June belongs to another month file, and the VTODO is only
        // counted in the summary.
        program.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n朝は雨\r\n"));
        program.Write("in.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                "BEGIN:VJOURNAL\r\nUID:a\r\nDTSTART;VALUE=DATE:19950503\r\n"
                                "DESCRIPTION:昼は晴れ\r\nEND:VJOURNAL\r\n"
                                "BEGIN:VJOURNAL\r\nUID:b\r\nDTSTART;VALUE=DATE:19950510\r\n"
                                "SUMMARY:十日\r\nEND:VJOURNAL\r\n"
                                "BEGIN:VJOURNAL\r\nUID:c\r\nDTSTART;VALUE=DATE:19950601\r\n"
                                "DESCRIPTION:六月\r\nEND:VJOURNAL\r\n"
                                "BEGIN:VTODO\r\nUID:d\r\nSUMMARY:買い物\r\nEND:VTODO\r\n"
                                "END:VCALENDAR\r\n");
        platform::SetOpenFileBoxHook([this](const platform::OpenFileCall &call) {
            asked.push_back(call);
            return chosen;
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must go first; left in place, a later dialog would
        // call into a destroyed object.
        platform::SetOpenFileBoxHook({});
        MainWindowTest::TearDown();
    }
    void ClickImport() {
        // The action is found by its caption. With no match nothing is triggered, which the tests
        // notice by the count in `asked`.
        for (QAction *a : Window()->findChildren<QAction *>())
            if (a->text() == QString::fromUtf8("インポート(&I)..."))
                a->trigger();
        QApplication::processEvents();
    }

    std::vector<platform::OpenFileCall> asked;
    // An empty optional stands for a cancelled dialog.
    std::optional<std::string> chosen = program / "in.ics";
};

TEST_F(ImportWindowTest, TheShownMonthIsSavedThenMergedAndShownAgain) {
    Start(At(1995, 5, 3));
    // This text is only in memory, so reloading the month without saving it first would lose it.
    window->Shown().Model().DayText[4] = "未保存の日\r\n";
    window->Shown().Model().Dirty = true;
    ClickImport();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "インポート");
    const velmarl::MonthFile &shown = window->Shown().Model();
    EXPECT_FALSE(shown.Dirty);
    EXPECT_EQ(shown.DayText[4], "未保存の日\r\n");
    // The day's own text stays in front and the import follows below a separator line.
    EXPECT_TRUE(shown.DayText[3].starts_with("朝は雨\r\n――――― 取り込み (in.ics, 1995-05-03)"));
    EXPECT_NE(shown.DayText[3].find("昼は晴れ\r\n"), std::string::npos);
    EXPECT_EQ(shown.DayText[10], "十日\r\n");
    EXPECT_NE(program.Read("NI199506.VLM").find(Cp932("六月")), std::string::npos);
    // Rows count from 0 and days from 1, so row 9 is the 10th; column 1 holds the entries.
    EXPECT_EQ(GridView()->item(9, 1)->text(), QString::fromUtf8("十日"));
    ASSERT_EQ(boxes.size(), 1u);
    // The two new days are 10 May and 1 June; the day added to is 3 May.
    EXPECT_NE(boxes[0].find("新しく書いた日: 2 日"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("書き足した日: 1 日"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("ToDo 1 件"), std::string::npos) << boxes[0];
}

TEST_F(ImportWindowTest, NothingIsImportedWhileAnEntryIsOpenOrWhenCancelled) {
    Start(At(1995, 5, 3));
    const std::string before = program.Read("NI199505.VLM");
    chosen.reset();
    ClickImport();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(boxes.empty());
    chosen = program / "in.ics";
    ASSERT_TRUE(window->Entry().Start());
    window->ImportCommand();     // the File menu is greyed out meanwhile; the command checks too
    EXPECT_EQ(asked.size(), 1u); // refused before the dialog
    // The cancelled attempt left no box, so this one comes from the refusal.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("確定してから"), std::string::npos);
    EXPECT_EQ(program.Read("NI199505.VLM"), before);
}

} // namespace
