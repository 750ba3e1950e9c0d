/*
 * Drives the menu commands for display lines, day change hour, start time option, help and the
 * about box, and checks what they store, return and tell. Typed answers come from a hook in place
 * of the input box, so a command runs to its result without waiting for a user. Each row of an
 * answer table resets the state, runs the command and takes the messages it left, so nothing
 * carries over to the next row. The key press tests use real Qt windows, made active before a key
 * is sent.
 */
#include "app/dialogs/menu_commands.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <optional>

#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "platform/dialogs/help.h"
#include "platform/forms/services.h"
#include "tests/app/dialog_fixture.h"

namespace {

using Answer = std::optional<std::string>; // nullopt: Cancel

class MenuCommands : public DialogTest {
protected:
    // The table tests clear this for each row, so a size of 1 means the command asked once and did
    // not ask again after a bad answer.
    std::vector<platform::InputBoxCall> asked;

    void Answering(Answer answer) {
        // The hook keeps a pointer to this fixture and a copy of the answer; every box opened
        // until the hook is replaced gets that same answer.
        platform::SetInputBoxHook([this, answer](const platform::InputBoxCall &c) {
            asked.push_back(c);
            return answer;
        });
    }
    void TearDown() override {
        // The hook points into this fixture, so it has to go before the fixture does; a later
        // input box would otherwise write to a dead object.
        platform::SetInputBoxHook({});
        DialogTest::TearDown();
    }
};

// A whole number outside 1..8 is brought into it and told; what is no whole
// number is told and changes nothing.
TEST_F(MenuCommands, DisplayLinesOutsideOneToEightAreTold) {
    struct Case {
        Answer answer;
        int16_t lines;
        bool told;
    };
    // Out of range and unreadable are different: "9" becomes 8 and "0" becomes 1, while "4.6" and
    // "1e400" leave the 3. The row of nines is beyond a 64-bit integer and still has to count as a
    // large number, giving 8.
    const Case cases[] = {
        {"12", 8, true},
        {"9", 8, true},
        {"0", 1, true},
        {"-3", 1, true},
        {"abc", 3, true},
        {std::nullopt, 3, false},
        {"", 3, false},
        {"5", 5, false},
        {" 6", 6, false},
        {"2行", 3, true},
        {"4.6", 3, true},
        {"1e400", 3, true},
        {"99999999999999999999", 8, true},
        {"-", 3, true},
    };
    for (const Case &c : cases) {
        // 3 is no limit of the range, so an unchanged value can be told from one brought to 1 or
        // 8.
        state.GridRowHeight = 3;
        asked.clear();
        Answering(c.answer);
        const std::string label = c.answer.value_or("(Cancel)");
        EXPECT_EQ(velmarl::DisplayLinesCommand(state), c.lines) << label;
        EXPECT_EQ(state.GridRowHeight, c.lines) << label;
        const std::vector<std::string> told = TakeMessages();
        ASSERT_EQ(told.size(), c.told ? 1u : 0u) << label;
        if (c.told) {
            // The message quotes the answer as it was typed: for "12" it holds 「12」, not the 8
            // that was stored.
            EXPECT_NE(told[0].find("「" + label + "」"), std::string::npos) << told[0];
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].prompt, "日記の表示行数を1から8の間で入力して下さい");
        EXPECT_EQ(asked[0].title, "表示行数の入力");
        EXPECT_EQ(asked[0].defaultAnswer, "3");
    }
}

TEST_F(MenuCommands, DayChangeHourTakesAWholeNumberBelowTwentyFour) {
    struct Case {
        Answer answer;
        const char *dayStart;
        bool told;
    };
    // Nothing is clamped here: 24 and -1 leave the old hour. An accepted answer is stored as
    // typed, so " 3" keeps its space and "007" its zeros, yet "0024" is refused, as is the
    // full-width １.
    const Case cases[] = {
        {"23", "23", false}, {"24", "5", true},          {"-1", "5", true},
        {"x", "5", true},    {std::nullopt, "5", false}, {"", "5", false},
        {"0", "0", false},   {" 3", " 3", false},        {"3時", "5", true},
        {"2.5", "5", true},  {"１", "5", true},          {"007", "007", false},
        {"0024", "5", true}, {"99999999999", "5", true},
    };
    for (const Case &c : cases) {
        state.DayStart = "5";
        asked.clear();
        Answering(c.answer);
        const std::string label = c.answer.value_or("(Cancel)");
        const bool changed = velmarl::DayStartCommand(state);
        // No row answers "5", so a changed text and a return value of true have to go together.
        EXPECT_EQ(changed, state.DayStart != "5") << label;
        EXPECT_EQ(state.DayStart, c.dayStart) << label;
        const std::vector<std::string> told = TakeMessages();
        EXPECT_EQ(told.size(), c.told ? 1u : 0u) << label;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].prompt, "日付を変更する時刻を 0～23 の間で入力してください。\r\n\r\n"
                                   "［例］ 3と入力しておくと午前3時に日付を次の日に進めます。");
        EXPECT_EQ(asked[0].title, "日付更新時刻");
        EXPECT_EQ(asked[0].defaultAnswer, "5");
    }
}

TEST_F(MenuCommands, StartTimeOptionIsReadFromTheSettings) {
    EXPECT_FALSE(velmarl::ReadTimeIns()); // no settings file
    // Only the exact spelling "True" switches the option on; "true" and an empty value read as
    // off, as does a missing file.
    for (const char *value : {"True", "False", "true", ""}) {
        velmarl::WriteIni("COMMON", "TimeIns", value);
        EXPECT_EQ(velmarl::ReadTimeIns(), std::string(value) == "True") << value;
    }
}

TEST_F(MenuCommands, HelpContentsSaysWhyTheHelpFileIsNotShown) {
    // No user guide: not the one of the build tree either.
    setenv("QMX_HELP_DIR", (program / "no-guide").c_str(), 1);
    velmarl::HelpContentsCommand();
    std::vector<std::string> told = TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\"VELMARL.HLP\" が見つかりません"), std::string::npos) << told[0];

    program.Write("velmarl.hlp", "?_\x03"); // found whatever its case
    velmarl::HelpContentsCommand();
    told = TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(program / "velmarl.hlp"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("ビューアーがこのシステムにはありません"), std::string::npos) << told[0];
    unsetenv("QMX_HELP_DIR");
}

// The user guide: the help contents open it at its top in the help window, F1
// in a form at the section named after the form.
TEST_F(MenuCommands, HelpOpensTheUserGuideAndF1ItsFormsSection) {
    setenv("QMX_HELP_DIR", QMX_GUIDE_DIR, 1);
    const std::string guide = std::string(QMX_GUIDE_DIR) + "/index.html";
    velmarl::HelpContentsCommand();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(platform::ShownHelpPage(), guide);
    auto *window = qobject_cast<QTextBrowser *>(WindowOf("qmx-help"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "ベルマー 使い方");
    EXPECT_EQ(window->verticalScrollBar()->value(), 0);

    forms::SetHelpFile(velmarl::kHelpFile);
    for (const char *name : {"frmPathSet", "frmTimeIns"}) {
        auto form = Load(name);
        ASSERT_TRUE(form);
        form->Show();
        QWidget *shown = WindowOf(name);
        shown->activateWindow(); // F1 is a shortcut of the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        QTest::keyClick(shown, Qt::Key_F1);
        EXPECT_EQ(platform::ShownHelpPage(), guide + "#" + name);
        // Scrolled down to the section, which lies below the first screen.
        window = qobject_cast<QTextBrowser *>(WindowOf("qmx-help"));
        ASSERT_NE(window, nullptr);
        EXPECT_GT(window->verticalScrollBar()->value(), 0) << name;
        form->Unload();
    }
    // Without a help file the program named, F1 opens nothing.
    window->close();
    forms::SetHelpFile("");
    auto form = Load("frmTimeIns");
    form->Show();
    QWidget *shown = WindowOf("frmTimeIns");
    shown->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(shown, Qt::Key_F1);
    // The help window was closed before this key press, so a page left over from the loop cannot
    // hide that F1 opened nothing.
    EXPECT_EQ(platform::ShownHelpPage(), "");
    form->Unload();
    unsetenv("QMX_HELP_DIR");
}

TEST_F(MenuCommands, AboutBoxShowsTheIconAndItsTwoLabelsCentredOnTheScreen) {
    auto about = Load("frmAbout");
    ASSERT_TRUE(about);
    // Both captions are blanked first, so the texts checked below must be put there by BindAbout
    // or by showing the form.
    EXPECT_TRUE((*about)("Label1").Set("Caption", ""));
    EXPECT_TRUE((*about)("Label2").Set("Caption", ""));
    velmarl::BindAbout(*about);
    about->Show();
    EXPECT_EQ(about->Text("Caption"), "バージョン情報");
    EXPECT_EQ((*about)("Label1").Text("Caption"), "ベルマー Light");
    EXPECT_EQ((*about)("Label2").Text("Caption"), "Velmar Light Ver2.6");
    // The program's version (--version, the packages) is the one the box shows.
    const std::string version = VELMARL_VERSION;
    // The part from the last dot on is dropped before comparing, so a version such as "2.6.1"
    // matches a label ending in "Ver2.6".
    EXPECT_EQ("Velmar Light Ver" + version.substr(0, version.rfind('.')),
              (*about)("Label2").Text("Caption"));
    // Positions are in twips but a window sits on whole pixels, so the centre may be off by up to
    // one pixel's worth.
    EXPECT_NEAR(about->Left(), (forms::ScreenWidth() - about->Width()) / 2,
                forms::TwipsPerPixelX());
    EXPECT_NEAR(about->Top(), (forms::ScreenHeight() - about->Height()) / 2,
                forms::TwipsPerPixelY());
    ExpectInsideClient(*about, {"Image1", "Label1", "Label2", "Command1"});
    // Each label is wide enough for its text.
    for (const char *label : {"Label1", "Label2"})
        EXPECT_GE((*about)(label).Width(), about->TextWidth((*about)(label).Text("Caption")));
    bool iconShown = false;
    for (QLabel *l : WindowOf("frmAbout")->findChildren<QLabel *>())
        iconShown = iconShown || !l->pixmap().isNull();
    EXPECT_TRUE(iconShown);
    Screenshot("frmAbout", "frmAbout.png");
    QTest::mouseClick(Button("frmAbout", "Ok"), Qt::LeftButton);
    EXPECT_FALSE(about->IsLoaded());
}

TEST_F(MenuCommands, TheAboutBoxClosesByEnterOrEscape) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        auto about = Load("frmAbout");
        ASSERT_TRUE(about);
        velmarl::BindAbout(*about);
        about->Show();
        QWidget *window = WindowOf("frmAbout");
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // A typed key goes to the widget with the focus; the window itself is used only when none
        // has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, key);
        QApplication::processEvents();
        EXPECT_FALSE(about->IsLoaded()) << key;
    }
}

} // namespace
