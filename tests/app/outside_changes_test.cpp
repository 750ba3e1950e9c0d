// The shown month's file and Todo.txt changed by another process while the
// window runs: each way the program takes it, with a real second writer (a
// shell that replaces, rewrites or removes the file, as a synchroniser does).
#include <QPlainTextEdit>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "tests/app/main_window_fixture.h"

namespace {

class OutsideChanges : public MainWindowTest {
protected:
    // Both files exist before a test calls Start, so the window begins with content it has read
    // and can tell a later change from it.
    void SetUp() override {
        MainWindowTest::SetUp();
        program.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n朝は雨\r\n"));
        program.Write("Todo.txt", Cp932("牛乳\r\n"));
    }

    // Another program writes the file: a new file renamed over it, or the
    // file truncated and written in place.
    void SecondWriter(const std::string &name, const std::string &utf8, bool inPlace = false) {
        const std::string source = program / ("writer-source-" + name);
        program.Write("writer-source-" + name, Cp932(utf8));
        const std::string target = program / name;
        const std::string command = inPlace ? "cat '" + source + "' > '" + target + "'"
                                            : "cp '" + source + "' '" + target + ".part' && mv '" +
                                                  target + ".part' '" + target + "'";
        ASSERT_EQ(std::system(("/bin/sh -c \"" + command + "\"").c_str()), 0);
        std::filesystem::remove(source);
    }
    void SecondRemover(const std::string &name) {
        ASSERT_EQ(std::system(("rm '" + (program / name) + "'").c_str()), 0);
    }
    // Events handled until the condition holds (the watcher's notice comes
    // a moment after the write, later on a loaded machine), or a minute passed.
    bool Until(const std::function<bool()> &condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < end)
            QTest::qWait(20);
        return condition();
    }
    std::vector<std::string> ConflictFiles(const std::string &name) {
        std::vector<std::string> found;
        for (const std::string &n : program.Names())
            if (n.starts_with(name + ".") && n.ends_with(".conflict"))
                found.push_back(n);
        return found;
    }
    std::string ToDoText() { return Form()("TxtToDo").Text("Text"); }
};

TEST_F(OutsideChanges, NothingUnsavedHereTakesTheNewContentAndKeepsTheDay) {
    Start(At(1995, 5, 3));
    EXPECT_TRUE(Grid().Set("Row", 9)); // the cursor on the 10th
    QApplication::processEvents();
    ASSERT_EQ(CurDay(), 10);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "renamed over");
        const std::string text = inPlace ? "二度目\r\n" : "同期で届いた\r\n";
        SecondWriter("NI199505.VLM", "<1995/05/10> (水)\r\n" + text);
        EXPECT_TRUE(Until([&] { return window->Shown().Model().DayText[10] == text; }));
        EXPECT_EQ(CurDay(), 10);
        EXPECT_EQ(window->Shown().Model().DayText[3], "");
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(ConflictFiles("NI199505.VLM").empty());
}

// A silent reload leaves the keyboard where the user left it: in the grid, or
// in the to-do box, and never moves it into the box.
TEST_F(OutsideChanges, ASilentReloadKeepsTheFocus) {
    Start(At(1995, 5, 3));
    QWidget *todo = nullptr;
    for (QPlainTextEdit *e : Window()->findChildren<QPlainTextEdit *>())
        if (e->objectName() == "TxtToDo")
            todo = e;
    ASSERT_TRUE(todo);
    struct Case {
        const char *focus;
        QWidget *widget;
    } cases[] = {{"Grid1", GridView()}, {"TxtToDo", todo}, {"Grid1", GridView()}};
    int n = 0;
    for (const Case &c : cases) {
        ASSERT_TRUE(Form()(c.focus).SetFocus());
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.widget) << c.focus;
        const std::string text = "届いた " + std::to_string(++n) + "\r\n";
        SecondWriter("NI199505.VLM", "<1995/05/03> (水)\r\n" + text);
        EXPECT_TRUE(Until([&] { return window->Shown().Model().DayText[3] == text; })) << c.focus;
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.widget) << c.focus;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OutsideChanges, UnsavedHereKeepMine) {
    Start(At(1995, 5, 3));
    window->Shown().Model().DayText[3] = "こちらで書いた\r\n";
    Dirty() = true;
    answer = IDYES;
    SecondWriter("NI199505.VLM", "<1995/05/03> (水)\r\n向こうで書いた\r\n");
    ASSERT_TRUE(Until([&] { return boxes.size() >= 2; }));
    EXPECT_NE(boxes[0].find("ほかのプログラムで変更されました"), std::string::npos) << boxes[0];
    const std::vector<std::string> conflicts = ConflictFiles("NI199505.VLM");
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_NE(program.Read(conflicts[0]).find(Cp932("向こうで書いた")), std::string::npos);
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("こちらで書いた")), std::string::npos);
    EXPECT_EQ(program.Read("NI199505.VLM").find(Cp932("向こうで書いた")), std::string::npos);
    EXPECT_NE(boxes[1].find(conflicts[0]), std::string::npos) << boxes[1]; // named to the user
    // Our own save is no change from elsewhere.
    QTest::qWait(400);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(OutsideChanges, UnsavedHereTakeTheirs) {
    Start(At(1995, 5, 3));
    window->Shown().Model().DayText[3] = "こちらで書いた\r\n";
    Dirty() = true;
    answer = IDNO;
    SecondWriter("NI199505.VLM", "<1995/05/03> (水)\r\n向こうで書いた\r\n");
    ASSERT_TRUE(Until([&] { return boxes.size() >= 2; }));
    EXPECT_EQ(window->Shown().Model().DayText[3], "向こうで書いた\r\n");
    EXPECT_FALSE(Dirty());
    EXPECT_EQ(CurDay(), 3);
    const std::vector<std::string> conflicts = ConflictFiles("NI199505.VLM");
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_NE(program.Read(conflicts[0]).find(Cp932("こちらで書いた")), std::string::npos);
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("向こうで書いた")), std::string::npos);
    EXPECT_NE(boxes[1].find(conflicts[0]), std::string::npos) << boxes[1];
}

TEST_F(OutsideChanges, CancelLeavesBothAndTheNextSaveAsksAgain) {
    Start(At(1995, 5, 3));
    window->Shown().Model().DayText[3] = "こちらで書いた\r\n";
    Dirty() = true;
    answer = IDCANCEL;
    SecondWriter("NI199505.VLM", "<1995/05/03> (水)\r\n向こうで書いた\r\n");
    ASSERT_TRUE(Until([&] { return boxes.size() >= 1; }));
    EXPECT_TRUE(Dirty());
    EXPECT_FALSE(window->Shown().Save()); // the check before the save asks again
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("向こうで書いた")), std::string::npos);
    EXPECT_TRUE(ConflictFiles("NI199505.VLM").empty());
    EXPECT_EQ(window->Shown().Model().DayText[3], "こちらで書いた\r\n");
}

TEST_F(OutsideChanges, TheCheckBeforeASaveCatchesAChangeNotYetNoticed) {
    Start(At(1995, 5, 3));
    window->Shown().Model().DayText[3] = "こちらで書いた\r\n";
    Dirty() = true;
    answer = IDYES;
    // Written and saved over at once, before the watcher's notice is handled.
    SecondWriter("NI199505.VLM", "<1995/05/03> (水)\r\n向こうで書いた\r\n", /*inPlace=*/true);
    EXPECT_TRUE(window->Shown().Save());
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find("ほかのプログラムで変更されました"), std::string::npos);
    const std::vector<std::string> conflicts = ConflictFiles("NI199505.VLM");
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_NE(program.Read(conflicts[0]).find(Cp932("向こうで書いた")), std::string::npos);
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("こちらで書いた")), std::string::npos);
}

TEST_F(OutsideChanges, RemovedFileIsToldAndWrittenAgainAtTheNextSave) {
    Start(At(1995, 5, 3));
    SecondRemover("NI199505.VLM");
    ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
    EXPECT_NE(boxes[0].find("削除されました"), std::string::npos) << boxes[0];
    EXPECT_EQ(window->Shown().Model().DayText[3], "朝は雨\r\n"); // still shown
    EXPECT_TRUE(window->Shown().Save());
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("朝は雨")), std::string::npos);
}

TEST_F(OutsideChanges, TodoFileUnchangedHereIsReloadedEditedHereIsAskedAbout) {
    Start(At(1995, 5, 3));
    SecondWriter("Todo.txt", "牛乳\r\nパン\r\n");
    EXPECT_TRUE(Until([&] { return ToDoText() == "牛乳\r\nパン\r\n"; }));
    EXPECT_TRUE(boxes.empty());

    EXPECT_TRUE(Form()("TxtToDo").Set("Text", "卵\r\n")); // edited here, not saved
    answer = IDYES;
    SecondWriter("Todo.txt", "バター\r\n");
    ASSERT_TRUE(Until([&] { return boxes.size() >= 2; }));
    EXPECT_NE(boxes[0].find("やることファイル"), std::string::npos) << boxes[0];
    EXPECT_EQ(program.Read("Todo.txt"), Cp932("卵\r\n"));
    const std::vector<std::string> conflicts = ConflictFiles("Todo.txt");
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(program.Read(conflicts[0]), Cp932("バター\r\n"));

    // Take theirs: the box shows theirs, mine is kept beside.
    EXPECT_TRUE(Form()("TxtToDo").Set("Text", "ジャム\r\n"));
    answer = IDNO;
    SecondWriter("Todo.txt", "蜂蜜\r\n");
    ASSERT_TRUE(Until([&] { return ToDoText() == "蜂蜜\r\n"; }));
    ASSERT_TRUE(Until([&] { return ConflictFiles("Todo.txt").size() == 2; }));
    bool mineKept = false;
    for (const std::string &c : ConflictFiles("Todo.txt"))
        mineKept = mineKept || program.Read(c) == Cp932("ジャム\r\n");
    EXPECT_TRUE(mineKept);
}

// Keep mine keeps theirs first: when theirs cannot be read (here it became a
// FIFO while the question was open), nothing is kept, nothing written over,
// and the user is told so rather than told a copy was kept.
TEST_F(OutsideChanges, KeepMineOfATodoFileThatCannotBeReadWritesNothing) {
    Start(At(1995, 5, 3));
    platform::SetMessageBoxHook([this](const platform::MessageBoxCall &call) {
        boxes.push_back(call.text);
        if (call.text.find("ほかのプログラムで変更されました") == std::string::npos)
            return IDOK;
        std::filesystem::remove(program / "Todo.txt");
        EXPECT_EQ(::mkfifo((program / "Todo.txt").c_str(), 0600), 0);
        return IDYES;
    });
    EXPECT_TRUE(Form()("TxtToDo").Set("Text", "卵\r\n")); // edited here, not saved
    SecondWriter("Todo.txt", "バター\r\n");
    ASSERT_TRUE(Until([&] { return boxes.size() >= 2; }));
    EXPECT_NE(boxes[1].find("読み込めなかったため"), std::string::npos) << boxes[1];
    EXPECT_EQ(boxes[1].find("残しました"), std::string::npos) << boxes[1];
    EXPECT_TRUE(ConflictFiles("Todo.txt").empty());
    EXPECT_TRUE(std::filesystem::is_fifo(program / "Todo.txt"));
    EXPECT_EQ(ToDoText(), "卵\r\n");
}

// Closing after a change elsewhere that was left undecided asks one question,
// which says what closing does, with Cancel (the window stays) the default;
// nothing else is asked or told after the answer.
struct ClosingCase {
    const char *file;
    int answer;
    bool closed;
    const char *onDisk; // what the file holds afterwards
};

class ClosingAfterAConflict : public OutsideChanges,
                              public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingAfterAConflict, AsksOneQuestion) {
    const ClosingCase &c = GetParam();
    Start(At(1995, 5, 3));
    const bool month = std::string(c.file) == "NI199505.VLM";
    if (month) {
        window->Shown().Model().DayText[3] = "こちらで書いた\r\n";
        Dirty() = true;
    } else {
        EXPECT_TRUE(Form()("TxtToDo").Set("Text", "こちらで書いた\r\n"));
    }
    std::vector<platform::MessageBoxCall> calls;
    platform::SetMessageBoxHook([&](const platform::MessageBoxCall &call) {
        calls.push_back(call);
        return calls.size() == 1 ? IDCANCEL : c.answer; // the first: while working
    });
    SecondWriter(c.file, month ? "<1995/05/03> (水)\r\n向こうで書いた\r\n" : "向こうで書いた\r\n");
    // The question, and for Todo.txt the note that it was not saved.
    const std::size_t working = month ? 1 : 2;
    ASSERT_TRUE(Until([&] { return calls.size() == working; }));
    EXPECT_NE(calls[0].text.find("今は何もしません"), std::string::npos) << calls[0].text;

    EXPECT_EQ(Form().Unload(), c.closed);
    ASSERT_EQ(calls.size(), working + 1) << calls.back().text;
    const platform::MessageBoxCall &asked = calls.back();
    EXPECT_NE(asked.text.find("保存して終了します"), std::string::npos) << asked.text;
    EXPECT_NE(asked.text.find("キャンセル: 終了しません"), std::string::npos) << asked.text;
    EXPECT_EQ(asked.type & 0xF00u, MB_DEFBUTTON3);
    EXPECT_NE(program.Read(c.file).find(Cp932(c.onDisk)), std::string::npos);
    EXPECT_EQ(ConflictFiles(c.file).size(), c.answer == IDCANCEL ? 0u : 1u);
    if (!c.closed) {
        EXPECT_TRUE(Window()->isVisible());
        EXPECT_TRUE(month ? Dirty() : ToDoText() == "こちらで書いた\r\n");
    }
    platform::SetMessageBoxHook([](const platform::MessageBoxCall &) { return IDNO; });
}

INSTANTIATE_TEST_SUITE_P(
    MonthAndTodo, ClosingAfterAConflict,
    ::testing::Values(ClosingCase{"NI199505.VLM", IDYES, true, "こちらで書いた"},
                      ClosingCase{"NI199505.VLM", IDNO, true, "向こうで書いた"},
                      ClosingCase{"NI199505.VLM", IDCANCEL, false, "向こうで書いた"},
                      ClosingCase{"Todo.txt", IDYES, true, "こちらで書いた"},
                      ClosingCase{"Todo.txt", IDNO, true, "向こうで書いた"},
                      ClosingCase{"Todo.txt", IDCANCEL, false, "向こうで書いた"}));

} // namespace
