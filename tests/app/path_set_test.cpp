/*
 * Tests the data directory dialog, and the check it shares its faults with, on real directories in
 * a temporary tree. CheckDataDirectory is first called alone, once for each kind of fault. The
 * dialog tests then put a path in state.DataPath, open the form, drive its controls as a user
 * would, and read the outcome from state.DataPath, the form's Tag and the messages told. The
 * stored path ends in a separator while the text box shows it without one, so expectations differ
 * by that slash.
 */
#include "app/dialogs/path_set.h"

#include <QDir>
#include <QListWidget>
#include <QTimer>
#include <filesystem>

#include "app/model/program_state.h"
#include "platform/system/files.h"
#include "tests/app/dialog_fixture.h"

namespace {

using velmarl::CheckDataDirectory;
using velmarl::DataDirectoryFault;

class PathSet : public DialogTest {
protected:
    testsupport::TempDir data;

    // Set state.DataPath before calling this, because the form opens on it. The dialog is shown
    // without blocking, so the test goes on driving it; a failed Load gives null, which callers
    // must assert on first.
    std::unique_ptr<forms::Form> Open() {
        auto dialog = Load("frmPathSet");
        if (dialog) {
            velmarl::BindPathSet(*dialog, nullptr, state);
            dialog->Show();
        }
        return dialog;
    }
    void ClickOk() { QTest::mouseClick(Button("frmPathSet", "Ok"), Qt::LeftButton); }
};

TEST_F(PathSet, CheckTellsWhatIsWrongWithADirectory) {
    std::filesystem::create_directories(data / "日記");
    std::filesystem::create_directories(data / "日記😀");
    std::filesystem::create_directories(data / "a\nb");
    data.Write("file", "x");
    struct Case {
        std::string dir;
        // How many of the next file replacements are made to fail; 1 stands in for a directory
        // that refuses writing, without touching its permissions.
        int failReplacements;
        DataDirectoryFault fault;
        // For a good directory this is "", which find() matches in any message; the test for an
        // empty message further down is what decides those cases.
        const char *inMessage;
    };
    const Case cases[] = {
        {data / "日記", 0, DataDirectoryFault::None, ""},
        {data / "日記/", 0, DataDirectoryFault::None, ""},
        {data / "missing", 0, DataDirectoryFault::Missing, "見つかりません"},
        {data / "file/sub", 0, DataDirectoryFault::Missing, "見つかりません"},
        {data / "file", 0, DataDirectoryFault::Missing, "見つかりません"},
        {"", 0, DataDirectoryFault::Missing, "見つかりません"},
        {data / "日記", 1, DataDirectoryFault::NotWritable, "書き込めません"},
        {data / "日記😀", 0, DataDirectoryFault::NotInCodePage, "「😀」(U+1F600)"},
        {data / "a\nb", 0, DataDirectoryFault::NotInCodePage, ": (U+000A)"},
    };
    for (const Case &c : cases) {
        // Set again for each case, 0 included, so that a failure asked for by one case is not
        // carried into the next.
        platform::FailNextFileReplacements(c.failReplacements);
        const velmarl::DataDirectoryCheck check = CheckDataDirectory(c.dir);
        EXPECT_EQ(check.Why(), c.fault) << c.dir;
        const std::string message = check.Message();
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
        // A fault's message has to quote the directory in its ListForm, not the raw string, which
        // matters for the name with a line feed in it.
        if (c.fault != DataDirectoryFault::None)
            EXPECT_NE(message.find("「" + velmarl::ListForm(c.dir) + "」"), std::string::npos)
                << message;
        else
            EXPECT_EQ(message, "");
    }
    platform::FailNextFileReplacements(0);
    // The probe leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(data / "日記"));
}

TEST_F(PathSet, OpensOnAnExistingDirectoryAndOkStoresItWithTheSeparator) {
    std::filesystem::create_directories(data / "diary/1995");
    std::filesystem::create_directories(data / "diary/1996");
    state.DataPath = data / "diary/";
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Text("Caption"), "ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘの設定");
    EXPECT_EQ((*dialog)("Text1").Text("Text"), data / "diary"); // the list's own form
    // Only the direct children count: 1995 and 1996.
    EXPECT_EQ((*dialog)("Dir1").Int("ListCount"), 2);
    EXPECT_TRUE(TakeMessages().empty());

    // The form's size is laid down in characters, 18 widths by 13 heights of one full-width
    // character, so it follows the font; one pixel, in twips, is allowed for rounding.
    const int32_t w = dialog->TextWidth("あ"), h = dialog->TextHeight("あ");
    EXPECT_NEAR(dialog->Width(), 18 * w, forms::TwipsPerPixelX());
    EXPECT_NEAR(dialog->Height(), 13 * h, forms::TwipsPerPixelY());
    ExpectInsideClient(*dialog, {"Text1", "Dir1", "Drive1", "CmdOk", "CmdCancel"});
    Screenshot("frmPathSet", "frmPathSet.png");

    // Ok with nothing touched stores the same path again, its separator put back. The form is
    // unloaded by then but still owned here, so its Tag can be read.
    ClickOk();
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_EQ(state.DataPath, data / "diary/");
    EXPECT_EQ(dialog->Text("Tag"), "Ok");
}

TEST_F(PathSet, TheTextFollowsTheDirectoryListAndTypedPathsAreTaken) {
    std::filesystem::create_directories(data / "diary/1995");
    std::filesystem::create_directories(data / "other");
    state.DataPath = data / "diary/";
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    forms::Control &dirs = (*dialog)("Dir1");

    // Enter in the directory list opens the highlighted directory.
    EXPECT_TRUE(dirs.Set("ListIndex", 0));
    // Setting ListIndex only highlights the entry. The key has to go to the Qt list inside the
    // control, since Return is what opens the directory.
    auto *list = WindowOf("frmPathSet")->findChild<QListWidget *>();
    ASSERT_TRUE(list);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dirs.Text("Path"), data / "diary/1995");
    EXPECT_EQ((*dialog)("Text1").Text("Text"), data / "diary/1995");

    // A typed path wins over the list; a relative one lies below the list's path.
    EXPECT_TRUE((*dialog)("Text1").Set("Text", data / "other"));
    // Dir1 still stands on diary/1995 here, so other/ can only have come from the text box.
    ClickOk();
    EXPECT_EQ(state.DataPath, data / "other/");

    dialog = Open();
    ASSERT_TRUE(dialog);
    // The stored path is data/other/ at this point and the list is moved to data, so "diary" must
    // be joined to the list's path to give data/diary/.
    EXPECT_TRUE((*dialog)("Dir1").Set("Path", data.Path()));
    EXPECT_TRUE((*dialog)("Text1").Set("Text", "diary"));
    ClickOk();
    EXPECT_EQ(state.DataPath, data / "diary/");
}

TEST_F(PathSet, AVanishedDirectoryFallsBackToTheProgramDirectoryEvenOnCancel) {
    state.DataPath = data / "gone/";
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    // The fallback happens while the dialog opens, before any button is pressed, which is why
    // Cancel below has no old path to go back to.
    EXPECT_EQ(state.DataPath, state.AppDir);
    EXPECT_EQ((*dialog)("Text1").Text("Text"), program.Path());
    const std::vector<std::string> told = TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(data / "gone"), std::string::npos) << told[0];
    QTest::mouseClick(Button("frmPathSet", "Cancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_EQ(state.DataPath, state.AppDir);
    EXPECT_NE(dialog->Text("Tag"), "Ok");
}

TEST_F(PathSet, AnUnusableChoiceIsReportedAndTheTextKept) {
    std::filesystem::create_directories(data / "diary");
    std::filesystem::create_directories(data / "日記😀");
    data.Write("file", "x");
    struct Case {
        std::string typed;
        int failReplacements;
        const char *told;
    };
    const Case cases[] = {
        {data / "vanished", 0, "見つかりません"},
        {data / "file/sub", 0, "見つかりません"},
        {data / "diary", 1, "書き込めません"}, // as a read-only directory would answer
        {data / "日記😀", 0, "設定ファイルに書けない文字"},
    };
    for (const Case &c : cases) {
        state.DataPath = data / "diary/";
        auto dialog = Open();
        ASSERT_TRUE(dialog);
        // Drops whatever opening the dialog told, so that the single message counted below is the
        // one from Ok.
        TakeMessages();
        EXPECT_TRUE((*dialog)("Text1").Set("Text", c.typed));
        // Armed only after the dialog is open, right before the click, so that the failure meets
        // Ok's own check.
        platform::FailNextFileReplacements(c.failReplacements);
        ClickOk();
        const std::vector<std::string> told = TakeMessages();
        ASSERT_EQ(told.size(), 1u) << c.typed;
        EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        EXPECT_TRUE(dialog->IsLoaded()) << c.typed;
        EXPECT_EQ((*dialog)("Text1").Text("Text"), c.typed);
        EXPECT_EQ(state.DataPath, data / "diary/");
        // The form is still loaded after the refusal; Cancel closes it before the next case opens
        // another, and the earlier path stays stored.
        QTest::mouseClick(Button("frmPathSet", "Cancel"), Qt::LeftButton);
        EXPECT_EQ(state.DataPath, data / "diary/");
    }
    platform::FailNextFileReplacements(0);
}

TEST_F(PathSet, TheDriveListStartsWithTheRootAndTheHomeDirectory) {
    state.DataPath = data.Path() + "/";
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    forms::Control &drives = (*dialog)("Drive1");
    // A lower bound, as the machine may offer further entries; only the first two are fixed.
    ASSERT_GE(drives.Int("ListCount"), 2);
    EXPECT_EQ(drives.Get("List", 0).AsString(), "/");
    EXPECT_EQ(drives.Get("List", 1).AsString(), QDir::cleanPath(QDir::homePath()).toStdString());

    // Choosing a drive opens the directory list on it, and the text follows.
    EXPECT_TRUE(drives.Set("ListIndex", 1));
    EXPECT_EQ((*dialog)("Dir1").Text("Path"), drives.Get("List", 1).AsString());
    EXPECT_EQ((*dialog)("Text1").Text("Text"), drives.Get("List", 1).AsString());
    EXPECT_TRUE(drives.Set("ListIndex", 0));
    EXPECT_EQ((*dialog)("Text1").Text("Text"), "/");
}

TEST_F(PathSet, ShownModallyItReportsWhetherOkChangedTheDirectory) {
    std::filesystem::create_directories(data / "diary");
    state.DataPath = data / "diary/";
    // ShowPathSet does not return until the dialog is closed, so the click is queued beforehand
    // and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] { QTest::mouseClick(Button("frmPathSet", "Ok"), Qt::LeftButton); });
    // Ok gives true even though the directory chosen is the one already stored.
    EXPECT_TRUE(velmarl::ShowPathSet(state, nullptr));
    QTimer::singleShot(0,
                       [&] { QTest::mouseClick(Button("frmPathSet", "Cancel"), Qt::LeftButton); });
    EXPECT_FALSE(velmarl::ShowPathSet(state, nullptr));
    EXPECT_EQ(state.DataPath, data / "diary/");
}

} // namespace
