// The entry editor and the menu bar of the real FrmMain on the offscreen
// platform, driven by keys and menu actions as a user drives them.
#include <QAction>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <optional>
#include <set>

#include "platform/dialogs/help.h"
#include "platform/forms/services.h"
#include "tests/app/main_window_fixture.h"

namespace {

// Drives the main window's entry editor and menus the way a user would, and checks the result in
// the controls, the month model and the files. A key on the grid opens the text box on the
// highlighted day; its text stays there until Shift+Return commits it to the model's DayText, or
// Escape drops it. Each test calls Start before anything else, since the helpers look their
// controls up in the form that Start opens. Message boxes collect in boxes, and a question gets
// the reply stored in answer.
class EntryEditorTest : public MainWindowTest {
protected:
    // MenuItemsReachTheirCommands installs a hook that holds references to its own locals.
    // Clearing it here, which also runs after a failed ASSERT, keeps a later input box from
    // calling into a test that has returned.
    void TearDown() override {
        platform::SetInputBoxHook({});
        MainWindowTest::TearDown();
    }
    forms::Control &Editor() { return Form()("TxtEditor"); }
    QPlainTextEdit *ToDoView() { return testsupport::TextBoxView(Window(), "TxtToDo"); }
    // The key goes to the editor's view directly, so a test that has to prove where the focus is
    // must check HasFocus itself. Events are processed afterwards so that queued work is done
    // before the next expectation.
    void EditorKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(EditorView(), key, modifiers);
        QApplication::processEvents();
    }
    // Each character becomes a key press of its own, which suits Latin text. Japanese text goes
    // through Commit, and a line break through EditorKey.
    void Type(const char *text) {
        QTest::keyClicks(EditorView(), QString::fromUtf8(text));
        QApplication::processEvents();
    }
    // Text as an input method commits it (a kana-kanji conversion).
    void Commit(QWidget *w, const char *text) {
        QInputMethodEvent e;
        // The whole string arrives in one event without key presses, so handlers that watch only
        // keys do not see it.
        e.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }
    // Captions match with their access keys left out, so "時刻の挿入(&T&ｶ)" also finds the item
    // captioned "時刻の挿入(&I&ﾆ)". A caption that is not found fails the test but lets it run on with
    // null, so callers assert the result before they use it.
    QAction *Action(const std::string &caption) {
        // By the caption's letters: the menu shows one access key of two.
        const QString wanted = WithoutAccessKeys(QString::fromStdString(caption));
        for (QAction *a : Window()->findChildren<QAction *>())
            if (!a->isSeparator() && WithoutAccessKeys(a->text()) == wanted)
                return a;
        ADD_FAILURE() << "no menu item " << caption;
        return nullptr;
    }
    // The grid's Text is that of its current cell, so the column is moved to the entry column, 1,
    // and put back afterwards. The row is only checked, not selected: the caller must already be
    // on it.
    std::string EntryCell(int row) {
        const int keepRow = static_cast<int>(Grid().Int("Row"));
        const int keepCol = static_cast<int>(Grid().Int("Col"));
        EXPECT_EQ(keepRow, row);
        EXPECT_TRUE(Grid().Set("Col", 1));
        const std::string text = Grid().Text("Text");
        EXPECT_TRUE(Grid().Set("Col", keepCol));
        return text;
    }
};

TEST_F(EntryEditorTest, EnterOpensTheEditorOverTheRowAndShiftEnterCommits) {
    // Grid rows count from 0, so day d is on row d - 1: 3 May is row 2 throughout these tests.
    Start(At(1995, 5, 3));
    Key(Qt::Key_Return);
    ASSERT_TRUE(Editor().Visible());
    EXPECT_TRUE(Editor().HasFocus());
    EXPECT_FALSE(Form()("mnuFile").Bool("Enabled"));
    EXPECT_FALSE(Form()("MnuView").Bool("Enabled"));
    EXPECT_TRUE(Form()("mnuEdit").Bool("Enabled"));
    // Over the entry cell of 3 May: grid_layout_test.cpp measures where.
    EXPECT_FALSE(Dirty());

    // Opening the editor alone must not mark the month as changed; the first typed character does.
    Type("rain");
    EXPECT_TRUE(Dirty());
    EditorKey(Qt::Key_Return); // a line break inside the entry
    Type("x");
    EXPECT_TRUE(Editor().Visible());
    // Plain Return belongs to the text, so only the shifted key ends the edit. The commit also
    // empties the editor, returns the focus to the grid and enables the menus again.
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(Editor().Visible());
    EXPECT_EQ(Editor().Text("Text"), "");
    EXPECT_TRUE(Grid().HasFocus());
    EXPECT_TRUE(Form()("mnuFile").Bool("Enabled"));
    EXPECT_TRUE(Form()("MnuView").Bool("Enabled"));
    EXPECT_EQ(window->Shown().Model().DayText[3], "rain\r\nx");
    EXPECT_EQ(EntryCell(2), "rain\r\nx");

    // Leaving the month writes the entry.
    Key(Qt::Key_Up);
    // From row 2, the first two presses reach rows 1 and 0; the third has no row left above it and
    // steps to the month before.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up); // into April
    EXPECT_EQ(CurMonth(), 4);
    // The model's text ends without a line break, "rain\r\nx", while in the file the entry's last
    // line is closed by one.
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("<1995/05/03> (水)\r\nrain\r\nx\r\n")),
              std::string::npos);
}

TEST_F(EntryEditorTest, TypingOverADayStartsItsEdit) {
    Start(At(1995, 5, 3));
    // The first key goes to the grid and has to do two things: open the editor and become its
    // first character. If it were swallowed, the text below would be "b", not "ab".
    Key(Qt::Key_A);
    Type("b"); // the editor has the focus now
    ASSERT_TRUE(Editor().Visible());
    EXPECT_EQ(Editor().Text("Text"), "ab");
    EXPECT_TRUE(Dirty());
}

TEST_F(EntryEditorTest, EscapeAfterTypingLeavesTheEntryButSetsDirty) {
    program.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n晴れ\r\n"));
    Start(At(1995, 5, 3));
    Key(Qt::Key_Return);
    // An entry read from the file keeps its closing line break, unlike one just committed.
    EXPECT_EQ(Editor().Text("Text"), "晴れ\r\n");
    Type("zzz");
    EditorKey(Qt::Key_Escape);
    EXPECT_FALSE(Editor().Visible());
    EXPECT_TRUE(Grid().HasFocus());
    EXPECT_TRUE(Form()("mnuFile").Bool("Enabled"));
    EXPECT_EQ(window->Shown().Model().DayText[3], "晴れ\r\n");
    EXPECT_EQ(EntryCell(2), "晴れ\r\n");
    // Typing set the flag and Escape does not take it back, although the entry itself is
    // unchanged.
    EXPECT_TRUE(Dirty()) << "the month is written again when left";
    ASSERT_TRUE(window->MoveMonth(1));
    // The file written above starts at 3 May, so finding 1 May at its head proves it was written
    // anew. In CP932 each empty day takes 21 bytes: 17 for the header, 2 for its line end and 2
    // for the blank line. The first 40 bytes therefore cover both days but for the last line end.
    EXPECT_EQ(program.Read("NI199505.VLM").substr(0, 40),
              Cp932("<1995/05/01> (月)\r\n\r\n<1995/05/02> (火)\r\n\r\n").substr(0, 40));
}

TEST_F(EntryEditorTest, StartUpTimeIsAddedOncePerMinute) {
    Start(At(1995, 5, 3, 9, 5));
    Key(Qt::Key_Return);
    Commit(EditorView(), "朝");
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(window->Shown().Model().DayText[3], "朝"); // without a line break

    // The option is switched on only now, so that the first entry is plain text without a line
    // break at its end. The time must then bring its own break to stand on a new line.
    state.Options.TimeAtEntryStart = true;
    Key(Qt::Key_Return);
    EXPECT_EQ(Editor().Text("Text"), "朝\r\n09:05");
    // The position counts characters, with a line break as two: 1 for 朝, 2 for the break and 5 for
    // "09:05" make 8.
    EXPECT_EQ(Editor().Int("SelStart"), 8) << "the caret after the time";
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    Key(Qt::Key_Return); // again in the same minute
    // The committed entry already holds this minute's time, so opening it again must not add a
    // second one.
    EXPECT_EQ(Editor().Text("Text"), "朝\r\n09:05");
}

TEST_F(EntryEditorTest, ClosingWhileEditingAsksAboutTheEntry) {
    struct Case {
        // The reply given to the question, whether the form then closes, and what the model holds
        // for day 3 afterwards.
        int answer;
        bool closed;
        std::string day3;
    } cases[] = {{IDCANCEL, false, ""}, {IDNO, true, ""}, {IDYES, true, "夕立"}};
    // Yes comes last because it leaves 夕立 in the month file. A window started after it would load
    // that entry, and the empty day 3 expected of the other two replies would no longer hold.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        Start(At(1995, 5, 3));
        Key(Qt::Key_Return);
        Commit(EditorView(), "夕立");
        answer = c.answer;
        boxes.clear();
        EXPECT_EQ(Form().Unload(), c.closed);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("編集中の日記があります"), std::string::npos);
        // The window object outlives its closed form, so the model can still be read until the
        // reset at the end of the loop.
        EXPECT_EQ(window->Shown().Model().DayText[3], c.day3);
        if (c.closed)
            EXPECT_EQ(program.Read("NI199505.VLM").find(Cp932("夕立")) != std::string::npos,
                      !c.day3.empty());
        else
            EXPECT_TRUE(Editor().Visible());
        // After Cancel the window is still open with its entry being typed; it has to go before
        // the next case starts another.
        window.reset();
    }
}

TEST_F(EntryEditorTest, EditLockRefusesEdits) {
    Start(At(1995, 5, 3));
    // The lock is set after the window is up, so it must be looked at when an edit begins. Both
    // ways into the editor are tried: Return and typing over the day.
    state.EditLock = true;
    Key(Qt::Key_Return);
    QTest::keyClicks(GridView(), "a");
    EXPECT_FALSE(Editor().Visible());
    EXPECT_FALSE(Dirty());
    EXPECT_TRUE(Form()("mnuFile").Bool("Enabled"));
}

TEST_F(EntryEditorTest, TextTheMonthFileCannotHoldKeepsTheEditorOpen) {
    Start(At(1995, 5, 3));
    Key(Qt::Key_Return);
    // CP932 has no emoji, so this text cannot be written to the month file. The commit must stop
    // before it touches the model, name the character and leave the typed text in place for the
    // user to mend.
    Commit(EditorView(), "晴れ🙂");
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("「🙂」"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Editor().Visible());
    EXPECT_EQ(Editor().Text("Text"), "晴れ🙂");
    EXPECT_EQ(window->Shown().Model().DayText[3], "");
    EXPECT_FALSE(Form()("mnuFile").Bool("Enabled"));
}

TEST_F(EntryEditorTest, ALineThatWouldReadAsADayHeaderKeepsTheEditorOpen) {
    Start(At(1995, 5, 3));
    Key(Qt::Key_Return);
    Type("note");
    EditorKey(Qt::Key_Return);
    // Written to the file for May 1995, this line would be read back as the start of 10 May, and
    // the entry for the 3rd would be cut in two.
    Type("<1995/05/10> dentist");
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("「<1995/05/10> dentist」"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Editor().Visible());
    EXPECT_EQ(Editor().Text("Text"), "note\r\n<1995/05/10> dentist");
    EXPECT_EQ(window->Shown().Model().DayText[3], "");
    EXPECT_FALSE(Form()("mnuFile").Bool("Enabled"));
    // Mended (a blank before it), the entry is committed and comes back whole.
    QTest::keyClick(EditorView(), Qt::Key_Home);
    Type(" ");
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(Editor().Visible());
    EXPECT_EQ(window->Shown().Model().DayText[3], "note\r\n <1995/05/10> dentist");
    // The count is still that of the refusal above: neither the mended entry nor the June header
    // below may add a message.
    EXPECT_EQ(boxes.size(), 1u);
    // A header of another month is ordinary text.
    Key(Qt::Key_Return);
    EXPECT_TRUE(Editor().Set("Text", "<1995/06/10> dentist"));
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(Editor().Visible());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(EntryEditorTest, TheEditorHoldsTheFocusAndTheDay) {
    Start(At(1995, 5, 3));
    Key(Qt::Key_Return);
    QTest::mouseClick(ToDoView()->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Editor().HasFocus());
    // Setting the row is accepted as a call, but the highlight is put back on the day being
    // edited. If it moved, the commit could land on another day.
    EXPECT_TRUE(Grid().Set("Row", 9));
    EXPECT_EQ(Grid().Int("Row"), 2);
    // Ctrl+F (next month) does nothing: the File menu is disabled.
    EditorKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(CurMonth(), 5);
    EXPECT_TRUE(Editor().Visible());
    EditorKey(Qt::Key_Escape);
    // Once the edit is over it steps the month.
    QTest::keyClick(GridView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(CurMonth(), 6);
}

// A click on another row while an entry is open leaves the day being edited
// the one highlighted row: the grid's own selection of the clicked cell is
// put back.
TEST_F(EntryEditorTest, AClickOnAnotherRowWhileEditingLeavesOneHighlightedRow) {
    Start(At(1995, 5, 3));
    Key(Qt::Key_Return);
    ASSERT_TRUE(Editor().Visible());
    // Collects the rows from Qt's own selection, which can differ from the grid control's Row
    // after a click. A set counts a row once however many of its cells are selected.
    const auto selectedRows = [&] {
        std::set<int> rows;
        for (const QModelIndex &index : GridView()->selectionModel()->selectedIndexes())
            rows.insert(index.row());
        return rows;
    };
    // Both the day column and the entry column are clicked, on row 5, which is 6 May.
    for (int col : {0, 1}) {
        SCOPED_TRACE(col);
        const QRect cell = GridView()->visualRect(GridView()->model()->index(5, col));
        // A click outside the visible part would hit no cell, and the checks below would pass
        // without testing anything.
        ASSERT_TRUE(GridView()->viewport()->rect().contains(cell.center()));
        QTest::mouseClick(GridView()->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        EXPECT_EQ(selectedRows(), std::set<int>{2});
        EXPECT_EQ(Grid().Int("Row"), 2);
        EXPECT_EQ(Grid().Int("SelStartRow"), 2);
        EXPECT_EQ(Grid().Int("SelEndRow"), 2);
        EXPECT_TRUE(Editor().Visible());
        EXPECT_EQ(CurDay(), 3);
    }
}

TEST_F(EntryEditorTest, InputMethodTextReachesTheEditorAndTheToDoBox) {
    Start(At(1995, 5, 3));
    for (QPlainTextEdit *view : {EditorView(), ToDoView()}) {
        // Commit sends its event straight to the widget and so passes by the checks Qt makes
        // before it lets an input method talk to one. They are asserted here on their own.
        EXPECT_TRUE(view->testAttribute(Qt::WA_InputMethodEnabled))
            << view->objectName().toStdString();
        EXPECT_TRUE(view->inputMethodQuery(Qt::ImEnabled).toBool());
    }
    Key(Qt::Key_Return);
    Commit(EditorView(), "日記");
    EXPECT_EQ(Editor().Text("Text"), "日記");
    EXPECT_TRUE(Dirty());
    EditorKey(Qt::Key_Escape);
    EXPECT_TRUE(Form()("TxtToDo").SetFocus());
    // Emptied first, so that the committed string must be the whole text.
    EXPECT_TRUE(Form()("TxtToDo").Set("Text", ""));
    Commit(ToDoView(), "買い物");
    EXPECT_EQ(Form()("TxtToDo").Text("Text"), "買い物");
}

TEST_F(EntryEditorTest, EditMenuStatesAndCommands) {
    Start(At(1995, 5, 3));
    forms::Control &cut = Form()("mnuEditItem", 0);
    forms::Control &copy = Form()("mnuEditItem", 1);
    forms::Control &paste = Form()("mnuEditItem", 2);
    forms::ClipboardSetText("貼る");
    struct State {
        bool cut, copy, paste;
        bool operator==(const State &) const = default;
    };
    // The Enabled states are brought up to date when the Edit menu opens, so each look at them has
    // to go through EditMenuOpened first.
    const auto opened = [&] {
        window->Entry().EditMenuOpened();
        return State{cut.Bool("Enabled"), copy.Bool("Enabled"), paste.Bool("Enabled")};
    };
    // The clipboard holds text here, yet paste stays off, because no entry is open.
    EXPECT_EQ(opened(), (State{false, false, false})) << "not editing";

    Key(Qt::Key_Return);
    Type("abcd");
    // Typing has set the flag; it is cleared to show below that a command from the Edit menu sets
    // it by itself.
    Dirty() = false;
    EXPECT_EQ(opened(), (State{false, false, true}));
    forms::ClipboardClear();
    EXPECT_EQ(opened(), (State{false, false, false}));

    EXPECT_TRUE(Editor().Set("SelStart", 1));
    EXPECT_TRUE(Editor().Set("SelLength", 2)); // "bc"
    EXPECT_EQ(opened(), (State{true, true, false}));
    // Through the shortcuts, as the user presses them.
    EditorKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(forms::ClipboardGetText(), "bc");
    EXPECT_EQ(Editor().Text("Text"), "abcd");
    // Copying counts as a change as well, although the text stays the same.
    EXPECT_TRUE(Dirty());
    EditorKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(forms::ClipboardGetText(), "bc");
    EXPECT_EQ(Editor().Text("Text"), "ad");
    // Cutting "bc" out of "abcd" left "ad"; pasting at position 1, between the two letters,
    // restores it.
    EXPECT_TRUE(Editor().Set("SelStart", 1));
    EditorKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Editor().Text("Text"), "abcd");
    EditorKey(Qt::Key_Escape);

    // Not editing, the to-do box keeps its own Ctrl+C.
    forms::Control &todo = Form()("TxtToDo");
    EXPECT_TRUE(todo.Set("Text", "牛乳"));
    ASSERT_TRUE(todo.SetFocus());
    EXPECT_TRUE(todo.Set("SelStart", 0));
    EXPECT_TRUE(todo.Set("SelLength", 2));
    QTest::keyClick(ToDoView(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard last held "bc", so this text can only have come from the to-do box. The
    // selection length of 2 counts characters, not bytes.
    EXPECT_EQ(forms::ClipboardGetText(), "牛乳");
}

TEST_F(EntryEditorTest, CtrlTFromAnotherMonthLoadsToday) {
    Start(At(1995, 5, 3));
    // The highlight and the month are both moved away first, so that Ctrl+T has to bring back each
    // of them.
    Key(Qt::Key_PageDown);
    ASSERT_TRUE(window->MoveMonth(1));
    ASSERT_EQ(CurMonth(), 6);
    QTest::keyClick(GridView(), Qt::Key_T, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CurMonth(), 5);
    EXPECT_EQ(CurDay(), 3);
    EXPECT_EQ(Grid().Int("Row"), 2);
    EXPECT_EQ(CursorPos(1), "1995/5/3");
    EXPECT_TRUE(Grid().HasFocus());
}

TEST_F(EntryEditorTest, MenuItemsReachTheirCommands) {
    Start(At(1995, 5, 3, 14, 37));
    std::vector<std::string> asked;
    // Replies by the box's title: 2 for the number of lines, 5 for any other. The titles are kept
    // in the order asked and compared at the end.
    platform::SetInputBoxHook(
        [&](const platform::InputBoxCall &call) -> std::optional<std::string> {
            asked.push_back(call.title);
            return call.title == "表示行数の入力" ? "2" : "5";
        });
    // Answers the modal dialog that opens with the button captioned so.
    std::string dialogSeen;
    // Must be called before the menu item is triggered: a modal dialog holds trigger() until it
    // closes, so the click has to come from a timer that fires in the dialog's own event loop. The
    // two names are captured by value because this call has returned by then.
    const auto answerDialog = [&](const char *form, const char *button) {
        QTimer::singleShot(0, [&, form, button] {
            if (QWidget *w = testsupport::WindowOf(form, testsupport::Shown::Only))
                for (QPushButton *b : w->findChildren<QPushButton *>())
                    if (b->text() == QString::fromUtf8(button)) {
                        dialogSeen = form;
                        b->click();
                    }
        });
    };
    // The cases share one window and depend on their order. The month goes from May to April, to
    // today's May and on to June; the start-up time switched on midway is seen in the time item's
    // case; and the exit item closes the form, so it stands last.
    struct Case {
        std::string caption;
        std::function<void()> before;
        std::function<void()> check;
    } cases[] = {
        {"前月", {}, [&] { EXPECT_EQ(CurMonth(), 4); }},
        {"今日", {}, [&] { EXPECT_EQ(CurMonth(), 5); }},
        {"次月", {}, [&] { EXPECT_EQ(CurMonth(), 6); }},
        {"表示幅...",
         {},
         [&] {
             EXPECT_EQ(state.GridRowHeight, 2);
             // Two lines of text plus one pixel, all in twips, rounded to a whole number.
             EXPECT_EQ(Grid().Get("RowHeight", 0).AsInt(),
                       std::lround(Form().TextHeight("A") * 2.0 + forms::TwipsPerPixelY()));
         }},
        {"起動時に時刻を挿入",
         {},
         [&] {
             EXPECT_TRUE(state.Options.TimeAtEntryStart);
             EXPECT_TRUE(Form()("mnuStartTime").Bool("Checked")) << "drawn from the option";
         }},
        {"日付変更時刻...", {}, [&] { EXPECT_EQ(state.DayStart, "5"); }},
        {"ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘの設定...", [&] { answerDialog("frmPathSet", "Cancel"); },
         [&] { EXPECT_EQ(dialogSeen, "frmPathSet"); }},
        {"目次(&C)",
         {},
         [&] {
             // The user guide (help/ beside the program), in the help window.
             EXPECT_NE(platform::ShownHelpPage().find("/help/index.html"), std::string::npos)
                 << platform::ShownHelpPage();
         }},
        {"バージョン情報(&A&ﾁ)...", [&] { answerDialog("frmAbout", "Ok"); },
         [&] { EXPECT_EQ(dialogSeen, "frmAbout"); }},
        {"時刻の挿入(&T&ｶ)",
         [&] {
             Key(Qt::Key_Return);
             // Queued only once the editor is open. Set before the key, the timer could fire while
             // no dialog is there to answer.
             answerDialog("frmTimeIns", "Ok");
         },
         [&] {
             EXPECT_EQ(dialogSeen, "frmTimeIns");
             EXPECT_EQ(Editor().Text("Text"), "14:37\r\n14:30")
                 << "the start-up time, then the dialog's";
             EditorKey(Qt::Key_Escape);
         }},
        {"終了(&X&ｻ)", {}, [&] { EXPECT_FALSE(Form().IsLoaded()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        // Without this, the name left by an earlier dialog could satisfy a case whose own dialog
        // never opened.
        dialogSeen.clear();
        if (c.before)
            c.before();
        QAction *action = Action(c.caption);
        ASSERT_TRUE(action);
        action->trigger();
        QApplication::processEvents();
        c.check();
    }
    // Exactly two items ask for input, and in this order; a further box from another item would
    // fail here.
    EXPECT_EQ(asked, (std::vector<std::string>{"表示行数の入力", "日付更新時刻"}));
}

// As the menus are drawn: separators as lines, and every caption whole with
// the first "&" as its access key.
TEST_F(EntryEditorTest, MenusDrawSeparatorsAndWholeCaptions) {
    Start(At(1995, 5, 3));
    int separators = 0;
    for (QMenu *menu : Window()->findChildren<QMenu *>()) {
        // The menu has to be shown for its items to be laid out and for the picture to hold them
        // as the user sees them.
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        const QImage image = menu->grab().toImage();
        if (const char *dir = std::getenv("QMX_SCREENSHOT_DIR"))
            image.save(QString("%1/menu-%2.png").arg(dir).arg(menu->actions().size()));
        for (QAction *a : menu->actions()) {
            const QRect at = menu->actionGeometry(a);
            if (a->isSeparator()) {
                ++separators;
                // No text: a separator's line is light; a "-" would be dark.
                for (int y = at.top(); y <= at.bottom(); ++y)
                    for (int x = at.left(); x <= at.right(); ++x)
                        ASSERT_GT(qGray(image.pixel(x, y)), 100)
                            << menu->title().toStdString() << " " << x << "," << y;
                continue;
            }
            const QString text = a->text();
            // Counts each "&" that is not followed by another. More than one would mean that the
            // second access key reached the drawn menu.
            EXPECT_LE(text.count(QRegularExpression("&(?!&)")), 1) << text.toStdString();
            // Room for the whole caption as drawn, without an elision.
            QString shown = text;
            // Takes out the marker but keeps its letter, as the menu draws it: "(&Aﾁ)" is measured
            // as "(Aﾁ)".
            shown.remove(QRegularExpression("&(?=[^&])"));
            EXPECT_GE(at.width(), menu->fontMetrics().horizontalAdvance(shown))
                << text.toStdString();
        }
        menu->hide();
    }
    // Makes sure the pixel check above really ran, once for each of the form's two separators.
    EXPECT_EQ(separators, 2);
    QAction *about = Action("バージョン情報(&A&ﾁ)...");
    ASSERT_TRUE(about);
    // The second "&" is dropped but its kana stays in the caption, so Alt+A is the one key that
    // works.
    EXPECT_EQ(about->text(), "バージョン情報(&Aﾁ)...");
    EXPECT_EQ(QKeySequence::mnemonic(about->text()), QKeySequence(Qt::ALT | Qt::Key_A));
}

TEST_F(EntryEditorTest, CaptionsAndShortcutsOfTheMenuBar) {
    Start(At(1995, 5, 3));
    struct Item {
        const char *name;
        // Picks one of the three controls that share the name mnuEditItem; the other items pass
        // -1.
        int index;
        const char *caption;
        int shortcut;
    } items[] = {
        {"mnuFile", -1, "ﾌｧｲﾙ(&F)", 0},
        {"mnuMinas", -1, "前月(&B&ｺ)", 1},
        {"mnuToday", -1, "今日(&T&ｶ)", 20},
        {"mnuPlus", -1, "次月(&N&ﾐ)", 6},
        {"mnuExit", -1, "終了(&X&ｻ)", 0},
        {"mnuEdit", -1, "編集(&E)", 0},
        {"mnuEditItem", 0, "切り抜き(&T&ｶ)", 24},
        {"mnuEditItem", 1, "コピー(&C&ｿ)", 3},
        {"mnuEditItem", 2, "貼り付け(&P&ｾ)", 22},
        {"mnu2", -1, "-", 0},
        {"mnuTime", -1, "時刻の挿入(&I&ﾆ)", 0},
        {"MnuView", -1, "表示(&D)", 0},
        {"mnuListWidth", -1, "表示幅(&W&ﾃ)...", 0},
        {"mnuOption", -1, "ｵﾌﾟｼｮﾝ(&O&ﾗ)", 0},
        {"mnuStartTime", -1, "起動時に時刻を挿入(&S&ﾄ)", 0},
        {"mnuStartDay", -1, "日付変更時刻(&D&ｼ)...", 0},
        {"mnuPathSet", -1, "ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘの設定(&F&ﾊ)...", 0},
        {"mnuHelp", -1, "ﾍﾙﾌﾟ(&H)", 0},
        {"mnuMokuji", -1, "目次(&C)", 0},
        {"mnu1", -1, "-", 0},
        {"mnuVer", -1, "バージョン情報(&A&ﾁ)...", 0},
    };
    for (const Item &item : items) {
        forms::Control *c = Form().Find(item.name, item.index);
        ASSERT_TRUE(c) << item.name;
        // The control keeps the caption with both access keys, unlike the menu's own action, which
        // shows one.
        EXPECT_EQ(c->Text("Caption"), item.caption) << item.name;
        EXPECT_EQ(c->Int("Shortcut"), item.shortcut) << item.name;
    }
}

// In each menu every access key is its own, Latin and kana alike; every item
// of the Option menu and the month items have one. The time item is greyed
// while no entry is open.
TEST_F(EntryEditorTest, AccessKeysAreUniqueInEachMenuAndTimeNeedsAnEntry) {
    Start(At(1995, 5, 3));
    // The first group takes the Latin key and the second, which may be missing, the kana: "(&B&ｺ)"
    // gives B and ｺ.
    const QRegularExpression keys(QStringLiteral("\\(&(.)(?:&(.))?\\)"));
    for (QAction *top : Window()->findChild<QMenuBar *>()->actions()) {
        if (!top->menu())
            continue;
        const QString menu = WithoutAccessKeys(top->text());
        // Begun anew for each menu, since the same key may serve in two different menus.
        std::set<QString> seen;
        for (QAction *a : top->menu()->actions()) {
            if (a->isSeparator())
                continue;
            // The drawn action has lost its second key, so the control with the same caption is
            // looked up to get both. Names the form does not have are passed over, and an action
            // without a match is judged by its drawn text.
            const forms::Control *item = nullptr;
            for (const char *name :
                 {"mnuMinas", "mnuToday", "mnuPlus", "mnuStartTime", "mnuRokuyoAll", "mnuStartDay",
                  "mnuPathSet", "mnuPresentHoliday", "mnuMarkEntryDays", "mnuSyncSettings",
                  "mnuSyncNow", "mnuSearch", "mnuExport", "mnuExit", "mnuTime", "mnuListWidth"})
                if (const forms::Control *c = Form().Find(name);
                    c && WithoutAccessKeys(QString::fromStdString(c->Text("Caption"))) ==
                             WithoutAccessKeys(a->text()))
                    item = c;
            const QString caption =
                item ? QString::fromStdString(item->Text("Caption")) : a->text();
            const QRegularExpressionMatch m = keys.match(caption);
            const bool needsOne = menu.startsWith(QString::fromUtf8("ｵﾌﾟｼｮﾝ")) ||
                                  caption.startsWith(QString::fromUtf8("前月")) ||
                                  caption.startsWith(QString::fromUtf8("今日")) ||
                                  caption.startsWith(QString::fromUtf8("次月"));
            if (!m.hasMatch()) {
                EXPECT_FALSE(needsOne) << caption.toStdString() << " has no access key";
                continue;
            }
            for (int k = 1; k <= 2; ++k) {
                if (!m.captured(k).isEmpty()) {
                    // Upper case makes "a" and "A" the same key; insert reports false when the
                    // menu already has it.
                    EXPECT_TRUE(seen.insert(m.captured(k).toUpper()).second)
                        << menu.toStdString() << ": " << m.captured(k).toStdString() << " again in "
                        << caption.toStdString();
                }
            }
        }
    }

    // The item follows the editor: off at the start, on while an entry is open, and off again
    // after Escape.
    EXPECT_FALSE(Form()("mnuTime").Bool("Enabled")) << "no entry open";
    Key(Qt::Key_Return);
    ASSERT_TRUE(Editor().Visible());
    EXPECT_TRUE(Form()("mnuTime").Bool("Enabled"));
    EditorKey(Qt::Key_Escape);
    EXPECT_FALSE(Form()("mnuTime").Bool("Enabled"));
}

} // namespace
