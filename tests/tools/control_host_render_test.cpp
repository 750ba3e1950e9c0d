// control-host's headless mode, run as a program: against the tests' probe
// control (every input it gets comes back as an event, it paints its Shade)
// and against the calendar control.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/temp_dir.h"

// Each test runs the program CONTROL_HOST as a child process and judges it from outside, by its
// exit status, what it writes to stdout and stderr, and the PNG it leaves. An argument list goes
// to RunHost, often through RenderProbe, which puts the picture options before it and the probe
// control after it; the Result that comes back is checked whole or split by Lines. Status 2 stands
// for a mistake in the arguments, 1 for a run that failed later. All runs share one scratch
// directory and fixed file names in it, so they must follow one another, and a test that loads the
// picture deletes the old one first.
extern char **environ;

namespace {

struct Result {
    // Stays -1 when the program could not be started, which matches none of the statuses the tests
    // expect.
    int Exit = -1;
    std::string Out, Err;
};

// A file that cannot be opened reads as an empty string, so the caller cannot tell a missing file
// from an empty one. Binary mode keeps the bytes as the program wrote them.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pictures and outputs of the whole run, removed at its end.
const testsupport::TempDir kScratch;

std::string TempPath(const std::string &name) {
    return kScratch / name;
}

// Blocks until the child has ended. Its output goes to files and not to pipes, so a long output
// cannot fill a pipe and stall the child while the parent waits for it.
Result RunHost(const std::vector<std::string> &arguments) {
    const std::string out = TempPath("stdout"), err = TempPath("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions take effect in the child only; the test program's own stdout and stderr
    // stay as they are.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The array holds pointers into the strings of arguments and no copies, so those strings must
    // stay unchanged until the spawn is done. The casts are needed because posix_spawn takes
    // pointers to non-const char.
    std::vector<char *> argv{const_cast<char *>(CONTROL_HOST)};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    // The null pointer marks the end of the argument list for posix_spawn, which gets no count.
    argv.push_back(nullptr);
    Result result;
    pid_t child = 0;
    // posix_spawn returns 0 on success and an error number otherwise, and it takes the path as
    // given, without searching PATH. The child inherits this process's environment through
    // environ.
    if (posix_spawn(&child, CONTROL_HOST, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit status of its own, so it gets 128 plus the signal
        // number: SIGSEGV, 11 on Linux, becomes 139 and cannot pass for the 1 or 2 of an orderly
        // failure.
        result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.Out = ReadAll(out);
    result.Err = ReadAll(err);
    // The names are the same for the next run; removing the files keeps it from reading this run's
    // output if its program does not start.
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

// A newline at the very end adds no empty last line: "a\nb\n" and "a\nb" both give two lines, and
// an empty text gives none. Blank lines in between are kept.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Built during static initialisation from kScratch, so it has to stay below it: objects of one
// source file are initialised in the order of their definitions.
const std::string kPng = TempPath("render.png");

// control-host --render PNG --size SIZE ARGUMENTS... LIBRARY CLASS
Result RenderProbe(std::vector<std::string> arguments, const std::string &size = "20x10") {
    std::vector<std::string> all{"--render", kPng, "--size", size};
    // The caller's options go between the size and the library, since the library and the class
    // come last on the command line.
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back(PROBE_LIBRARY);
    all.push_back("HostProbe");
    return RunHost(all);
}

TEST(ControlHostArguments, MistakesGiveTheUsageAndStatus2BeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> Arguments;
        const char *Fragment;
    };
    const std::string probe = PROBE_LIBRARY;
    // The sizes try a zero side, a missing height, a side of 4097, a wrong separator and no value
    // at all. Where --dump or --size comes without --render, the message has to name the missing
    // option, not the one given.
    const Case cases[] = {
        {{}, "LIBRARY と CLASS"},
        {{probe}, "LIBRARY と CLASS"},
        {{"--render", kPng, probe, "HostProbe"}, "--size"},
        {{"--render", kPng, "--size", "0x10", probe, "HostProbe"}, "--size"},
        {{"--render", kPng, "--size", "10x", probe, "HostProbe"}, "--size"},
        {{"--render", kPng, "--size", "4097x10", probe, "HostProbe"}, "--size"},
        {{"--render", kPng, "--size", "10*10", probe, "HostProbe"}, "--size"},
        {{"--render", kPng, "--size"}, "--size"},
        {{"--render", kPng, "--size", "10x10", "--set", "Number", probe, "HostProbe"},
         "NAME=VALUE"},
        {{"--render", kPng, "--size", "10x10", "--set", "=1", probe, "HostProbe"}, "NAME=VALUE"},
        {{"--dump", probe, "HostProbe"}, "--render"},
        {{"--size", "10x10", probe, "HostProbe"}, "--render"},
        {{"--render", kPng, "--size", "10x10", "--design", probe, "HostProbe"}, "--design"},
        {{"--render", kPng, "--size", "10x10", "--colour", probe, "HostProbe"}, "--colour"},
        {{"--render", kPng, "--size", "10x10", "--today", "1995-1-1", probe, "HostProbe"},
         "--today"},
        {{"--render", kPng, "--size", "10x10", "--today", "1995/1", probe, "HostProbe"}, "--today"},
    };
    for (const Case &c : cases) {
        const Result result = RunHost(c.Arguments);
        // The command line is put together again only for the failure message, to show which case
        // it was.
        std::string shown;
        for (const std::string &argument : c.Arguments)
            shown += argument + " ";
        EXPECT_EQ(result.Exit, 2) << shown << result.Err;
        EXPECT_NE(result.Err.find(c.Fragment), std::string::npos) << shown << result.Err;
        EXPECT_EQ(result.Out, "") << shown;
    }
}

// The list covers missing, surplus and non-numeric operands, unknown words and an empty message.
// Its numbers lie just past an edge or well beyond it: key codes 0 and 256 are refused, while the
// events test sends 16, 37 and 39, and the coordinate 40000 does not fit a signed 16-bit number.
TEST(ControlHostArguments, EveryMalformedMessageIsRefusedByName) {
    for (const char *message : {"lbuttondown", "lbuttondown:1", "lbuttondown:1,", "lbuttondown:x,1",
                                "mousemove:1,40000", "lbuttonup:1;2", "keydown:", "keydown:x",
                                "keyup:0", "keydown:256", "shift", "shift:sideways", "timer:",
                                "timer:-1", "setfocus:1", "killfocus:now", "rbuttondown:1,1", ""}) {
        const Result result = RenderProbe({"--send", message});
        EXPECT_EQ(result.Exit, 2) << message;
        EXPECT_NE(result.Err.find("--send"), std::string::npos) << message << result.Err;
    }
}

// The arguments are well formed here, so the status is 1 and not 2. The two texts tell a library
// that could not be loaded from one that loaded but has no such class registered.
TEST(ControlHostArguments, ALibraryOrClassThatIsNotThereFailsWithStatus1) {
    Result result =
        RunHost({"--render", kPng, "--size", "10x10", "libno-such-library.so", "HostProbe"});
    EXPECT_EQ(result.Exit, 1);
    EXPECT_NE(result.Err.find("読み込めません"), std::string::npos) << result.Err;
    result = RunHost({"--render", kPng, "--size", "10x10", PROBE_LIBRARY, "NoSuchClass"});
    EXPECT_EQ(result.Exit, 1);
    EXPECT_NE(result.Err.find("登録されていません"), std::string::npos) << result.Err;
}

TEST(ControlHostRefusals, ARefusalPrintsItsNumberAndTextAndEndsTheRunWithStatus1) {
    struct Case {
        const char *Assignment;
        const char *Refusal; // "NUMBER TEXT" on stderr
    };
    // Number=101 breaks the control's own limit of 100 and gives 30010, but 40000, which is above
    // 100 too, must give 6: the overflow is reported in place of the range.
    const Case cases[] = {
        {"Number=101", "30010 指定可能な範囲は、Number ≦ 100 です。"},
        {"Label=bad", "30015 指定文字列中に誤りがあります。\n \"bad\""},
        {"Nothing=1", "438 このプロパティはありません。"},
        {"Number=ten", "380 プロパティの値が不正です。"},
        {"Number=0x10", "380 プロパティの値が不正です。"}, // numbers are decimal
        {"Number=40000", "6 オーバーフローしました。"},
        {"Flag=Yes", "380 プロパティの値が不正です。"},
        {"Shade=0x1000000000", "380 プロパティの値が不正です。"},
        {"Choice=3", "380 プロパティの値が不正です。"},
        {"Derived=1", "383 このプロパティは読み取り専用です。"},
    };
    for (const Case &c : cases) {
        const Result result = RenderProbe({"--set", c.Assignment});
        EXPECT_EQ(result.Exit, 1) << c.Assignment;
        // The text looked for joins assignment and refusal, for example "--set Flag=Yes: 380 " and
        // then the message. It may stand anywhere in stderr.
        EXPECT_NE(result.Err.find(std::string("--set ") + c.Assignment + ": " + c.Refusal),
                  std::string::npos)
            << c.Assignment << "\n"
            << result.Err;
    }
}

TEST(ControlHostRefusals, AssignmentsAreMadeInOrderAndNoneAfterARefusal) {
    // Without this a picture left by an earlier test would load below and look like one made after
    // the refusal.
    std::remove(kPng.c_str());
    const Result result = RenderProbe({"--events", "--set", "Number=5", "--set", "Number=101",
                                       "--set", "Number=7", "--send", "setfocus"});
    EXPECT_EQ(result.Exit, 1);
    // The number after Changed goes with the property and not with its value: Number=5 gives 4
    // here, and Flag=True gives 5 in the events test. A line for Number=7 or for the focus message
    // would show that the run went on after the refusal.
    EXPECT_EQ(Lines(result.Out), (std::vector<std::string>{"event Changed 4"})); // Number=5 only
    EXPECT_TRUE(QImage(QString::fromStdString(kPng)).isNull()) << "no picture after a refusal";
}

TEST(ControlHostDump, EveryReadablePropertyInTheFormSetTakes) {
    const Result result =
        RenderProbe({"--set", "Number=-12", "--set", "Flag=True", "--set", "Shade=0x00336699",
                     "--set", "Label=二行の\tテキスト", "--set", "Choice=2", "--dump"});
    ASSERT_EQ(result.Exit, 0) << result.Err;
    // Compared as a whole list, so the order counts as well as the values. Asked is twice Number
    // here, -24 for -12.
    const std::vector<std::string> expected{
        "Name=",
        "Index=0",
        "Visible=-1",
        "Number=-12",
        "Flag=True",
        "Shade=0x00336699",
        "Label=二行の\tテキスト",
        "Choice=2",
        "Derived=7",
        "Asked=-24",
    };
    EXPECT_EQ(Lines(result.Out), expected);

    // The dump fed back through --set gives the same dump (read-only ones aside).
    std::vector<std::string> again;
    // Each remaining line already has the NAME=VALUE form and goes back as one argument, so the
    // tab in Label needs no quoting. Name, Index and Visible are fed back too and must therefore
    // accept their own dumped values.
    for (const std::string &line : Lines(result.Out))
        if (!line.starts_with("Derived=") && !line.starts_with("Asked="))
            again.insert(again.end(), {"--set", line});
    again.push_back("--dump");
    const Result echoed = RenderProbe(again);
    ASSERT_EQ(echoed.Exit, 0) << echoed.Err;
    EXPECT_EQ(echoed.Out, result.Out);
}

TEST(ControlHostDump, BooleansAndColoursAreReadInEveryWrittenForm) {
    struct Case {
        const char *Assignment;
        const char *Dumped;
    };
    // Colours are taken in hexadecimal or decimal and dumped as eight hexadecimal digits, so 0xff
    // and 255 end up the same. A leading zero does not mean octal: 010 is 10, not 8.
    const Case cases[] = {
        {"Flag=true", "Flag=True"},
        {"Flag=FALSE", "Flag=False"},
        {"Flag=1", "Flag=True"},
        {"Flag=0", "Flag=False"},
        {"Shade=0xff", "Shade=0x000000FF"},
        {"Shade=255", "Shade=0x000000FF"},
        {"Shade=0x80000005", "Shade=0x80000005"},
        {"Number=010", "Number=10"},
    };
    for (const Case &c : cases) {
        const Result result = RenderProbe({"--set", c.Assignment, "--dump"});
        ASSERT_EQ(result.Exit, 0) << c.Assignment << result.Err;
        // Whole lines are compared, because a search in the raw text would also find "Number=10"
        // inside "Number=100".
        const auto lines = Lines(result.Out);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.Dumped), lines.end())
            << c.Assignment << "\n"
            << result.Out;
    }
}

TEST(ControlHostEvents, EachRaisedEventIsOneLineInTheOrderRaised) {
    const Result result = RenderProbe(
        {"--events",        "--set",  "Flag=True",     "--send", "setfocus",        "--send",
         "lbuttondown:3,4", "--send", "mousemove:5,6", "--send", "timer:444",       "--send",
         "lbuttonup:5,6",   "--send", "mousemove:7,8", "--send", "lbuttondown:1,1", "--send",
         "lbuttonup:25,1",  "--send", "shift:down",    "--send", "keydown:39",      "--send",
         "shift:up",        "--send", "keyup:39",      "--send", "keydown:16",      "--send",
         "keydown:37",      "--send", "keyup:16",      "--send", "timer:7",         "--send",
         "killfocus"});
    ASSERT_EQ(result.Exit, 0) << result.Err;
    // The last number of Moved is 1 while the button is down and 0 after its release. The last
    // number of Key is the shift state: shift:down makes keydown:39 report 1, and keydown:16 alone
    // does the same for the following keydown:37, until keyup:16 reports 0.
    const std::vector<std::string> expected{
        "event Changed 5",     "event Focus 1",     "event Pressed 3 4", "event Moved 5 6 1",
        "event Tick 444", // the control's own timer, fired
        "event Released 5 6",
        "event Click", // after the control's own handling of the release
        "event Moved 7 8 0",   "event Pressed 1 1",
        "event Released 25 1", // outside the 20-pixel-wide control: no click
        "event Key 1 39 1",    "event Key 0 39 0",
        "event Key 1 16 1", // a key-down holds its key
        "event Key 1 37 1",    "event Key 0 16 0",
        "event Tick 7", // no such timer: the bare message
        "event Focus 0",
    };
    EXPECT_EQ(Lines(result.Out), expected);
}

TEST(ControlHostEvents, WithoutTheOptionNothingIsPrinted) {
    // The assignment and the click would both raise events, so an empty output shows that they are
    // held back without --events.
    const Result result =
        RenderProbe({"--set", "Number=1", "--send", "lbuttondown:1,1", "--send", "lbuttonup:1,1"});
    ASSERT_EQ(result.Exit, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
}

TEST(ControlHostPicture, ThePngIsTheClientAreaAtExactlyTheSizeAskedFor) {
    for (const auto &[size, width, height] :
         {std::tuple{"1x1", 1, 1}, {"17x5", 17, 5}, {"300x250", 300, 250}}) {
        std::remove(kPng.c_str());
        // Green is the middle byte, so the colour expected below is the same whether red or blue
        // comes first in the number.
        const Result result = RenderProbe({"--set", "Shade=0x0000FF00"}, size);
        ASSERT_EQ(result.Exit, 0) << size << result.Err;
        const QImage image(QString::fromStdString(kPng));
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.width(), width) << size;
        EXPECT_EQ(image.height(), height) << size;
        // The paint that followed the assignment happened, over every pixel.
        for (const QPoint at :
             {QPoint(0, 0), QPoint(width - 1, height - 1), QPoint(width / 2, height / 2)})
            EXPECT_EQ(image.pixelColor(at), QColor(0, 255, 0))
                << size << " " << at.x() << "," << at.y();
    }
}

TEST(ControlHostPicture, AFileThatCannotBeWrittenFailsWithStatus1) {
    // The size, library and class are all valid, which leaves the missing folder as the cause of
    // the failure.
    const Result result = RunHost(
        {"--render", "/nonexistent-folder/x.png", "--size", "4x4", PROBE_LIBRARY, "HostProbe"});
    EXPECT_EQ(result.Exit, 1);
    EXPECT_NE(result.Err.find("書き込めません"), std::string::npos) << result.Err;
}

// The calendar control through the same mode. Its painting and procedure may
// still be on their way: only what the host itself guarantees is held here.
TEST(ControlHostCalendar, RendersAtTheSizeAskedForAndDumpsItsProperties) {
    std::remove(kPng.c_str());
    const Result result = RunHost({"--render", kPng, "--size", "300x250", "--set", "Year=1995",
                                   "--set", "SelectDays=True", "--set", "BackColor=0x00C0C0C0",
                                   "--dump", QMXLNDR_LIBRARY, "QMXCalendar"});
    ASSERT_EQ(result.Exit, 0) << result.Err;
    const QImage image(QString::fromStdString(kPng));
    EXPECT_EQ(image.size(), QSize(300, 250));
    // Width and Height are dumped in units of 15 to the pixel: 300 pixels give 4500 and 250 give
    // 3750.
    const auto lines = Lines(result.Out);
    for (const char *line : {"Year=1995", "SelectDays=True", "BackColor=0x00C0C0C0",
                             "Name=", "Left=0", "Top=0", "Width=4500", "Height=3750"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n"
                                                                            << result.Out;
    // A value with a line break in it would leave a line without an equals sign and fail here.
    for (const std::string &line : lines)
        EXPECT_NE(line.find('='), std::string::npos) << line;
}

} // namespace

namespace {

TEST(ControlHostToday, TheDayIsCheckedAndSetsTheClockForTheRun) {
    Result result = RenderProbe({"--today", "1995/1/15"});
    EXPECT_EQ(result.Exit, 0) << result.Err;
    // 1995 is not a leap year, so 29 February is well formed but no real day, and it counts as a
    // mistake in the arguments with status 2.
    result = RenderProbe({"--today", "1995/2/29"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_NE(result.Err.find("--today"), std::string::npos) << result.Err;
}

TEST(ControlHostCalendar, TheCalendarsRefusalsComeWithTheirNumbersAndTexts) {
    auto render = [](const std::string &assignment) {
        return RunHost({"--render", kPng, "--size", "100x95", "--set", assignment, QMXLNDR_LIBRARY,
                        "QMXCalendar"});
    };
    struct Case {
        const char *Assignment;
        const char *Refusal;
    };
    // Year is tried one below and one above its range of 1 to 9999, and the label lists are one
    // entry short, with 11 months and 6 weekdays. Some refusals run over several lines and must
    // match with their line breaks.
    const Case cases[] = {
        {"Year=0", "30010 指定可能な範囲は、1 ≦ Year ≦ 9999 です。"},
        {"Year=10000", "30010 指定可能な範囲は、1 ≦ Year ≦ 9999 です。"},
        {"Month=13", "30011 範囲外の値が設定されました。"},
        {"CursorPos=3/10", "30012 設定内容に誤りがあります。"},
        {"MonthLabel=1,2,3,4,5,6,7,8,9,10,11", "30013 "
                                               "月表示域の文字列の設定に誤りがあります。\n１月から"
                                               "１２月までの文字列を指定してください。"},
        {"WeekLabel=日,月,火,水,木,金", "30014 "
                                        "曜日表示域の文字列の設定に誤りがあります。\n,"
                                        "日曜日から土曜日までの文字列を指定してください。"},
        {"DayFontName=NoSuchFontFace", "30020 フォント名の指定に誤りがあります。"},
    };
    for (const Case &c : cases) {
        const Result result = render(c.Assignment);
        EXPECT_EQ(result.Exit, 1) << c.Assignment;
        EXPECT_NE(result.Err.find(std::string("--set ") + c.Assignment + ": " + c.Refusal),
                  std::string::npos)
            << c.Assignment << "\n"
            << result.Err;
    }
}

TEST(ControlHostCalendar, AClickOnADayEndsWithTheHostsClick) {
    const Result result =
        RunHost({"--render", kPng, "--size", "300x250", "--set", "Year=1995", "--set", "Month=1",
                 "--set", "CursorPos=1995/1/1", "--events", "--send", "lbuttondown:150,150",
                 "--send", "lbuttonup:150,150", QMXLNDR_LIBRARY, "QMXCalendar"});
    ASSERT_EQ(result.Exit, 0) << result.Err;
    const auto lines = Lines(result.Out);
    // Has to stop the test when it fails, as back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "event Click");
    const auto clickDay = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
        return line.starts_with("event ClickDay ");
    });
    ASSERT_NE(clickDay, lines.end()) << result.Out;
    // The search finds the first ClickDay, so it must be the last line but one: with n lines it
    // stands at n - 2 and Click at n - 1. A second ClickDay or an event between the two fails the
    // check.
    EXPECT_EQ(clickDay + 2, lines.end()) << result.Out; // ClickDay, then Click
}

} // namespace
