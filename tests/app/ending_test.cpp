// Nothing committed or typed is lost: a commit is on disk at once, the to-do
// file is written only when its text changed, large files are refused with a
// message, and a program ended from outside (a signal, the session's end, the
// display lost) saves as a close does. The signals reach a real child process:
// this test program started again, running one window until it is ended.
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/model/settings.h"
#include "app/model/todo_file.h"
#include "platform/forms/services.h"
#include "platform/system/files.h"
#include "tests/app/main_window_fixture.h"

namespace {

// Text as an input method commits it (a kana-kanji conversion).
void InputText(QWidget *w, const char *text) {
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf8(text));
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
}

class EndingTest : public MainWindowTest {
protected:
    void EditorKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(EditorView(), key, modifiers);
        QApplication::processEvents();
    }
};

TEST_F(EndingTest, ACommittedEntryIsOnDiskBeforeTheMonthIsLeft) {
    Start(At(1995, 5, 3));
    Key(Qt::Key_Return);
    InputText(EditorView(), "歯医者 10:00");
    EXPECT_FALSE(std::filesystem::exists(program / "NI199505.VLM")) << "not before the commit";
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("<1995/05/03> (水)\r\n歯医者 10:00\r\n")),
              std::string::npos);
    EXPECT_TRUE(boxes.empty());

    // A commit whose save fails is told; the entry stays and is saved later.
    Key(Qt::Key_Return);
    InputText(EditorView(), "、晴れ");
    platform::FailNextFileReplacements(1);
    EditorKey(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("を保存できませんでした"), std::string::npos) << boxes[0];
    EXPECT_EQ(window->Shown().Model().DayText[3], "歯医者 10:00、晴れ");
    ASSERT_TRUE(window->MoveMonth(1));
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("歯医者 10:00、晴れ")), std::string::npos);
}

TEST_F(EndingTest, AnUnchangedToDoFileKeepsItsBytesExactly) {
    // 87 90 is the second code of a character (≒) whose first is 81 E0; lone
    // CR and LF line ends; no line end at the end.
    const std::string bytes = "\x87\x90 a\rb\nc\r\n\x82\xa0";
    program.Write("Todo.txt", bytes);
    Start(At(1995, 5, 3));
    platform::FailNextFileReplacements(1); // a full disk: the settings fail, not the to-do file
    ASSERT_TRUE(Form().Unload());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("Todo.txt"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("設定ファイル"), std::string::npos) << boxes[0];
    EXPECT_EQ(program.Read("Todo.txt"), bytes);
    EXPECT_EQ(program.Names(), std::vector<std::string>{"Todo.txt"});
    platform::FailNextFileReplacements(0);
}

TEST_F(EndingTest, FilesLargerThanTheBoxesTakeAreRefusedWithAMessage) {
    const std::string todo(velmarl::kMaxTodoBytes + 1, 'x');
    program.Write("Todo.txt", todo);
    velmarl::MonthFile month;
    velmarl::ResetMonth(month, 1995, 5, 31);
    month.DayText[3] = "small\r\n";
    month.DayText[4] = std::string(velmarl::kMaxDayBytes + 2, 'y');
    program.Write("NI199505.VLM", velmarl::MonthFileBytes(month));
    const std::string monthBytes = program.Read("NI199505.VLM");
    Start(At(1995, 5, 3));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("4 日の日記 は大きすぎるため表示しません (表示できるのは 1 MB まで"),
              std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[1].find("Todo.txt は大きすぎるため開きません"), std::string::npos) << boxes[1];
    EXPECT_EQ(Form()("TxtToDo").Text("Text"), "");
    EXPECT_EQ(window->Shown().Model().DayText[3], "small\r\n") << "the other days are shown";
    boxes.clear();
    answer = IDYES;
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(program.Read("Todo.txt"), todo);
    EXPECT_EQ(program.Read("NI199505.VLM"), monthBytes);
}

TEST_F(EndingTest, TheSessionsEndSavesWithoutAskingAndTheProgramGoesOn) {
    program.Write("Todo.txt", Cp932("牛乳\r\n"));
    Start(At(1995, 5, 3));
    forms::OnEndFromOutside([this](forms::EndReason) { window->EndFromOutside(); });
    testsupport::TextBoxView(Window(), "TxtToDo")->setPlainText(QString::fromUtf8("牛乳\nパン\n"));
    Key(Qt::Key_Return);
    InputText(EditorView(), "夕立");
    forms::EndSessionForTest();
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("<1995/05/03> (水)\r\n夕立\r\n")),
              std::string::npos);
    EXPECT_EQ(program.Read("Todo.txt"), Cp932("牛乳\r\nパン\r\n"));
    EXPECT_FALSE(velmarl::ReadIni("VELMARL", "Width").empty());
    EXPECT_FALSE(Form()("TxtEditor").Visible()) << "committed";

    // A text the month file cannot hold is kept beside it, named at the next start.
    Key(Qt::Key_Return);
    InputText(EditorView(), "晴れ🙂");
    forms::EndSessionForTest();
    EXPECT_TRUE(boxes.empty());
    const std::string kept = ".NI199505.VLM." + std::to_string(::getpid()) + ".recovery";
    EXPECT_NE(program.Read(kept).find("晴れ🙂"), std::string::npos) << "UTF-8, as typed";
    EXPECT_NE(program.Read(kept).find("<1995/5/3>"), std::string::npos) << "names the day";
    EXPECT_EQ(window->Shown().Model().DayText[3], "夕立") << "the entry itself stays as committed";
    forms::OnEndFromOutside({});
}

// Ended from outside while maximised, the window is left so (nothing is asked
// of the window system) and its normal geometry is stored, to open maximised.
TEST_F(EndingTest, TheSessionsEndStoresTheNormalGeometryOfAMaximisedWindow) {
    velmarl::WriteIni("VELMARL", "Top", " 600");
    velmarl::WriteIni("VELMARL", "Left", " 900");
    velmarl::WriteIni("VELMARL", "Width", " 9000");
    velmarl::WriteIni("VELMARL", "Height", " 8400");
    Start(At(1995, 5, 3));
    forms::OnEndFromOutside([this](forms::EndReason) { window->EndFromOutside(); });
    EXPECT_TRUE(Form().Set("WindowState", 2));
    QApplication::processEvents();
    forms::EndSessionForTest();
    EXPECT_EQ(Form().Int("WindowState"), 2);
    EXPECT_EQ(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", "Top")), 600);
    EXPECT_EQ(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", "Left")), 900);
    EXPECT_EQ(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", "Width")), 9000);
    EXPECT_EQ(velmarl::LeadingNumber(velmarl::ReadIni("VELMARL", "Height")), 8400);
    EXPECT_EQ(velmarl::ReadIni("VELMARL", "WindowState"), "2");
    forms::OnEndFromOutside({});
}

// ---------------------------------------------------------------- a real child process

constexpr char kChildReadyFd[] = "VELMARL_TEST_READY_FD";
constexpr char kChildExit1[] = "VELMARL_TEST_EXIT_1";

// Run only as the child: a window with an entry committed, another being typed
// and the to-do box changed, until it is ended from outside.
TEST(EndingChild, DISABLED_RunsUntilEnded) {
    const char *readyFd = std::getenv(kChildReadyFd);
    ASSERT_TRUE(readyFd);
    setenv("QMX_FORMS_DIR", QMX_APP_FORMS_DIR, 1);
    platform::SetMessageBoxHook([](const platform::MessageBoxCall &) { return IDNO; });
    ASSERT_TRUE(platform::SetClock(At(1995, 5, 3)));
    velmarl::ProgramState state;
    ASSERT_EQ(velmarl::RunStartup(state, [](const std::string &) {}), velmarl::StartupOutcome::Run);
    std::unique_ptr<velmarl::MainWindow> window = velmarl::MainWindow::Create(state);
    ASSERT_TRUE(window);
    window->Show();
    QWidget *w = testsupport::WindowOf("FrmMain");
    ASSERT_TRUE(w);
    QTableWidget *grid = w->findChild<QTableWidget *>("Grid1");
    QTest::keyClick(grid, Qt::Key_Return);
    InputText(testsupport::TextBoxView(w, "TxtEditor"), "committed");
    QTest::keyClick(testsupport::TextBoxView(w, "TxtEditor"), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    InputText(testsupport::TextBoxView(w, "TxtEditor"), "typed, not committed");
    testsupport::TextBoxView(w, "TxtToDo")->setPlainText(QString::fromUtf8("電話する"));
    QApplication::processEvents();
    velmarl::MainWindow *shown = window.get();
    forms::OnEndFromOutside([shown](forms::EndReason) { shown->EndFromOutside(); });
    if (std::getenv(kChildExit1)) // as the toolkit does when the display's connection breaks
        QTimer::singleShot(0, [] { std::exit(1); });
    const char ready = 'r';
    ASSERT_EQ(::write(std::atoi(readyFd), &ready, 1), 1);
    forms::Run();
    FAIL() << "the event loop ended by itself";
}

TEST_F(AppTest, AProgramEndedFromOutsideSavesAndExitsWithStatusZero) {
    struct Case {
        const char *Name;
        int Signal; // 0: the display's connection breaks
    };
    for (const Case c : {Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP}, Case{"display", 0}}) {
        SCOPED_TRACE(c.Name);
        for (const std::string &name : program.Names())
            std::filesystem::remove(program / name);
        std::filesystem::remove(windows / "VELMAR.INI");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            setenv(kChildReadyFd, std::to_string(ready[1]).c_str(), 1);
            if (c.Signal == 0)
                setenv(kChildExit1, "1", 1);
            ::execl("/proc/self/exe", "app_window_tests",
                    "--gtest_filter=EndingChild.DISABLED_RunsUntilEnded",
                    "--gtest_also_run_disabled_tests", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char r = 0;
        ASSERT_EQ(::read(ready[0], &r, 1), 1) << "the child did not come up";
        ::close(ready[0]);
        if (c.Signal != 0)
            ::kill(pid, c.Signal);
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string month = program.Read("NI199505.VLM");
        EXPECT_NE(month.find("<1995/05/03> (\x90\x85)\r\ncommitted\r\n"), std::string::npos)
            << month;
        EXPECT_NE(month.find("<1995/05/04> (\x96\xd8)\r\ntyped, not committed\r\n"),
                  std::string::npos)
            << month;
        EXPECT_EQ(program.Read("Todo.txt"), Cp932("電話する"));
        EXPECT_NE(windows.Read("VELMAR.INI").find("Width="), std::string::npos);
        for (const std::string &name : program.Names())
            EXPECT_NE(name[0], '.') << "a temporary left: " << name;
    }
}

} // namespace
