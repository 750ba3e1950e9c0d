/*
 * Checks the insertion of a time of day at three levels: the function that edits a plain string,
 * the one that edits a text box and moves its caret, and the command that asks for the time in a
 * dialog first. Every form test sets the program clock before anything reads it, so the expected
 * times are fixed. The dialog tests bind the dialog to a result string, show it, and drive it with
 * key and mouse events. The answer comes back through that string: a time such as 14:50, or empty
 * on cancel.
 */
#include "app/dialogs/time_insert.h"

#include <QTimer>

#include "app/model/program_state.h"
#include "platform/system/clock.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/local_time.h"

namespace {

using velmarl::AppendTimeText;

// The time of day on the test's one day.
LocalDateTime At(int hour, int minute) {
    return testsupport::At(1995, 5, 3, hour, minute);
}

TEST(InsertTimeText, AppendsOnALineOfItsOwnOnce) {
    struct Case {
        const char *before, *time, *after;
    };
    const Case cases[] = {
        {"", "09:05", "09:05"},
        {"朝", "09:05", "朝\r\n09:05"},
        {"朝\r\n", "09:05", "朝\r\n09:05"},
        {"朝\r\n09:05", "09:05", "朝\r\n09:05"},         // the same minute again: nothing
        {"会議 09:05 から", "09:05", "会議 09:05 から"}, // anywhere in the text
        {"朝\r\n09:05", "09:06", "朝\r\n09:05\r\n09:06"},
        {"朝\r", "09:05", "朝\r\r\n09:05"}, // a lone CR is no line end
    };
    for (const Case &c : cases) {
        std::string text = c.before;
        // The expected return value is derived from the row: true exactly when the text changes. A
        // row whose before and after are equal therefore also checks that a repeated time is
        // reported as not inserted.
        EXPECT_EQ(AppendTimeText(text, c.time), std::string(c.before) != c.after) << c.before;
        EXPECT_EQ(text, c.after) << c.before;
    }
}

using TimeInsDialog = DialogTest;

// One multi-line text box on a form; it serves as the editor to write into and, in the layout
// test, merely as the owner the dialog is centred over.
const char *kEditorForm = "Form FrmMain\n  Width = 6000\n  Height = 4500\n"
                          "  Control TextBox TxtEditor\n    MultiLine = True\n"
                          "    ScrollBars = 2\n    Width = 3000\n    Height = 1500\n  End\nEnd\n";

TEST_F(TimeInsDialog, InsertTimeTextPutsTheCaretAfterTheTime) {
    platform::SetClock(At(9, 5));
    auto main = forms::LoadFormFromText(kEditorForm);
    ASSERT_TRUE(main);
    forms::Control &editor = (*main)("TxtEditor");
    EXPECT_TRUE(editor.Set("Text", "朝𠮷")); // a character outside the BMP counts two positions
    // The caret starts at the front, so finding it at 10 afterwards shows that the insertion moved
    // it.
    EXPECT_TRUE(editor.Set("SelStart", 0));
    velmarl::InsertTimeText(editor, velmarl::CurrentShortTime());
    EXPECT_EQ(editor.Text("Text"), "朝𠮷\r\n09:05");
    EXPECT_EQ(editor.Int("SelStart"), 10); // 1 + 2 + CR LF + 5
    EXPECT_EQ(editor.Int("SelLength"), 0);

    // Position 1 is neither the front nor the end of the text, so a caret moved by the refused
    // second insertion would show.
    EXPECT_TRUE(editor.Set("SelStart", 1));
    velmarl::InsertTimeText(editor, velmarl::CurrentShortTime()); // same minute
    EXPECT_EQ(editor.Text("Text"), "朝𠮷\r\n09:05");
    EXPECT_EQ(editor.Int("SelStart"), 1); // left alone
}

TEST_F(TimeInsDialog, OpensOnTheHourAndTheMinuteCutToTenAndCyclesWithTheArrows) {
    platform::SetClock(At(14, 37));
    auto owner = forms::LoadFormFromText(kEditorForm);
    ASSERT_TRUE(owner);
    // Away from the origin and resized, so that the owner's position and its client size both
    // enter the centring sums below.
    EXPECT_TRUE(owner->Move(1500, 1200, 9000, 6000));
    owner->Show();
    std::string TimeResult; // outlives the dialog that writes it
    auto dialog = Load("frmTimeIns");
    ASSERT_TRUE(dialog);
    velmarl::BindTimeIns(*dialog, owner.get(), TimeResult);
    dialog->Show();
    forms::Control &hour = (*dialog)("LblHour");
    forms::Control &minute = (*dialog)("LblMin");
    // The clock says 14:37: the hour is taken as it is and the minute is cut down to 30, not
    // rounded to 40.
    EXPECT_EQ(hour.Text("Caption"), "14");
    EXPECT_EQ(minute.Text("Caption"), "30");
    EXPECT_EQ(dialog->Text("Caption"), "時刻入力");

    // Laid out from "あ", centred over the owner's client area, nothing outside.
    const int32_t w = dialog->TextWidth("あ"), h = dialog->TextHeight("あ");
    EXPECT_NEAR(dialog->Width(), 16 * w, forms::TwipsPerPixelX());
    EXPECT_NEAR(dialog->Height(), 8 * h, forms::TwipsPerPixelY());
    EXPECT_NEAR(dialog->Left(), owner->Left() + (owner->Int("ScaleWidth") - dialog->Width()) / 2,
                forms::TwipsPerPixelX());
    EXPECT_NEAR(dialog->Top(), owner->Top() + (owner->Int("ScaleHeight") - dialog->Height()) / 2,
                forms::TwipsPerPixelY());
    EXPECT_NEAR(hour.Left(), w, forms::TwipsPerPixelX());
    EXPECT_NEAR((*dialog)("CmdOk").Left(), 10 * w, forms::TwipsPerPixelX());
    ExpectInsideClient(*dialog, {"LblHour", "LblMin", "CmdOk", "Command1", "CmdCancel"});
    Screenshot("frmTimeIns", "frmTimeIns.png");

    // Keys reach the form whichever control has the focus; each row starts at 14:30.
    struct Case {
        std::vector<Qt::Key> keys;
        const char *hour, *minute;
    };
    // The minute runs 00, 10 to 50 and wraps without carrying into the hour: three steps right
    // from 14:30 give 14:00, not 15:00. The hour runs through 25 values, 00 to 24, so ten steps up
    // from 14 reach 24, the eleventh gives 00, and 25 steps down come back to 14.
    const Case cases[] = {
        {{Qt::Key_Right}, "14", "40"},
        {{Qt::Key_Right, Qt::Key_Right}, "14", "50"},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "14", "00"},
        {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, "14", "00"},
        {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, "14", "50"},
        {{Qt::Key_Up}, "15", "30"}, // up raises the hour
        {{Qt::Key_Down}, "13", "30"},
        {std::vector<Qt::Key>(10, Qt::Key_Up), "24", "30"},
        {std::vector<Qt::Key>(11, Qt::Key_Up), "00", "30"},
        {std::vector<Qt::Key>(14, Qt::Key_Down), "00", "30"},
        {std::vector<Qt::Key>(15, Qt::Key_Down), "24", "30"},
        {std::vector<Qt::Key>(25, Qt::Key_Down), "14", "30"}, // 25 hours round
    };
    const QString targets[] = {"Ok", "現在時刻", "Cancel"};
    int n = 0;
    for (const Case &c : cases) {
        // The arrows step from what the captions show, so writing the captions is enough to start
        // each row afresh in the same open dialog.
        EXPECT_TRUE(hour.Set("Caption", "14"));
        EXPECT_TRUE(minute.Set("Caption", "30"));
        // The twelve rows take the three buttons in turn, four rows each. As n is raised here, the
        // failure messages below count rows from 1.
        QPushButton *target = Button("frmTimeIns", targets[n++ % 3]);
        ASSERT_TRUE(target);
        target->setFocus();
        for (Qt::Key k : c.keys)
            QTest::keyClick(target, k);
        EXPECT_EQ(hour.Text("Caption"), c.hour) << n;
        EXPECT_EQ(minute.Text("Caption"), c.minute) << n;
        EXPECT_TRUE(target->hasFocus()) << n; // the arrows do not move the focus
    }

    // A minute that is not a multiple of ten is cut first.
    EXPECT_TRUE(minute.Set("Caption", "37"));
    QTest::keyClick(Button("frmTimeIns", "Ok"), Qt::Key_Right);
    EXPECT_EQ(minute.Text("Caption"), "40");
    // 07 is cut to 00 and the step left wraps to 50; without the cut it would not land on a
    // multiple of ten.
    EXPECT_TRUE(minute.Set("Caption", "07"));
    QTest::keyClick(Button("frmTimeIns", "Ok"), Qt::Key_Left);
    EXPECT_EQ(minute.Text("Caption"), "50");
}

TEST_F(TimeInsDialog, ButtonsAnswerAndCloseTheDialog) {
    platform::SetClock(At(14, 37));
    struct Case {
        QString button;
        const char *result;
    };
    const Case cases[] = {{"Ok", "14:50"}, {"現在時刻", "14:37"}, {"Cancel", ""}};
    for (const Case &c : cases) {
        // A leftover value that no button may leave standing: Cancel has to empty the string, not
        // just skip writing it.
        std::string TimeResult = "stale";
        auto dialog = Load("frmTimeIns");
        ASSERT_TRUE(dialog);
        velmarl::BindTimeIns(*dialog, nullptr, TimeResult);
        dialog->Show();
        // Two steps take the minute from 30 to 50, so the chosen time differs from both the
        // opening 14:30 and the clock's 14:37, and each result tells which button answered.
        QTest::keyClick(Button("frmTimeIns", "Ok"), Qt::Key_Right);
        QTest::keyClick(Button("frmTimeIns", "Ok"), Qt::Key_Right);
        QTest::mouseClick(Button("frmTimeIns", c.button), Qt::LeftButton);
        EXPECT_EQ(TimeResult, c.result) << c.button.toStdString();
        EXPECT_FALSE(dialog->IsLoaded());
    }
}

// From the keyboard: Enter presses the button with the focus, else Ok;
// Escape is Cancel; the button with the focus is marked.
TEST_F(TimeInsDialog, EnterAndEscapeAnswerFromTheKeyboard) {
    platform::SetClock(At(14, 37));
    struct Case {
        const char *focus; // the control given the focus, "" for none moved
        Qt::Key key;
        const char *result;
    };
    // No arrow is pressed here, so Ok answers the cut 14:30 and Command1 the uncut 14:37, which
    // tells the two apart. Return and Enter are separate Qt keys, the latter on the keypad, and
    // both must press the button. Escape cancels even with Command1 focused.
    const Case cases[] = {{"", Qt::Key_Return, "14:30"},         {"CmdOk", Qt::Key_Return, "14:30"},
                          {"Command1", Qt::Key_Return, "14:37"}, {"CmdCancel", Qt::Key_Return, ""},
                          {"Command1", Qt::Key_Enter, "14:37"},  {"", Qt::Key_Escape, ""},
                          {"Command1", Qt::Key_Escape, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(c.key));
        std::string TimeResult = "stale";
        auto dialog = Load("frmTimeIns");
        ASSERT_TRUE(dialog);
        velmarl::BindTimeIns(*dialog, nullptr, TimeResult);
        dialog->Show();
        QWidget *window = WindowOf("frmTimeIns");
        ASSERT_TRUE(window);
        window->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus can be examined only after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (*c.focus) {
            ASSERT_TRUE((*dialog)(c.focus).SetFocus());
        }
        QApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        if (*c.focus) {
            // Marked: the focused button is drawn otherwise than without focus.
            auto *button = qobject_cast<QPushButton *>(focused);
            ASSERT_TRUE(button);
            const QImage marked = button->grab().toImage();
            button->clearFocus();
            const QImage plain = button->grab().toImage();
            // The focus goes back before the key is sent, since the key press below goes to
            // whichever widget has it.
            button->setFocus();
            EXPECT_NE(marked, plain) << "no mark on the focused button";
        }
        QTest::keyClick(QApplication::focusWidget(), c.key);
        QApplication::processEvents();
        EXPECT_EQ(TimeResult, c.result);
        EXPECT_FALSE(dialog->IsLoaded());
    }
}

TEST_F(TimeInsDialog, ClosedByItsCloseBoxItAnswersAsCancel) {
    platform::SetClock(At(14, 37));
    std::string TimeResult = "10:00"; // from an earlier use
    auto dialog = Load("frmTimeIns");
    ASSERT_TRUE(dialog);
    velmarl::BindTimeIns(*dialog, nullptr, TimeResult);
    dialog->Show();
    // No button is involved, yet the time left from earlier must be emptied, or the caller would
    // take it for a new choice.
    WindowOf("frmTimeIns")->close();
    EXPECT_EQ(TimeResult, "");
}

TEST_F(TimeInsDialog, TheMenuCommandInsertsTheChosenTimeIntoTheEditor) {
    platform::SetClock(At(14, 37));
    auto main = forms::LoadFormFromText(kEditorForm);
    ASSERT_TRUE(main);
    main->Show();
    forms::Control &editor = (*main)("TxtEditor");
    EXPECT_TRUE(editor.Set("Text", "昼"));

    // No timer is queued to answer a dialog here; the call has to return by itself.
    EXPECT_TRUE(editor.Set("Visible", false));
    velmarl::TimeInsertCommand(*main, editor); // not editing: no dialog
    EXPECT_EQ(editor.Text("Text"), "昼");

    EXPECT_TRUE(editor.Set("Visible", true));
    bool shown = false;
    // The command returns only once the dialog is answered, so the answer is queued beforehand and
    // runs from the event loop while the dialog is open. The flag shows that the dialog really was
    // found, as the lambda gives up quietly without its button.
    QTimer::singleShot(0, [&] {
        QPushButton *ok = Button("frmTimeIns", "Ok");
        shown = ok != nullptr;
        if (!ok)
            return;
        // One step up from the opening 14:30 gives the 15:30 expected in the editor.
        QTest::keyClick(ok, Qt::Key_Up);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    velmarl::TimeInsertCommand(*main, editor);
    EXPECT_TRUE(shown);
    EXPECT_EQ(editor.Text("Text"), "昼\r\n15:30");

    // Cancel gives an empty result, which must leave the text as it was, without even a new line
    // end.
    QTimer::singleShot(0,
                       [&] { QTest::mouseClick(Button("frmTimeIns", "Cancel"), Qt::LeftButton); });
    velmarl::TimeInsertCommand(*main, editor);
    EXPECT_EQ(editor.Text("Text"), "昼\r\n15:30");
}

} // namespace
