// Forms built from descriptions on the offscreen platform, driven by real
// toolkit input: geometry in twips, events reaching handlers, swallowed keys,
// control arrays, menus and their shortcuts, the dialog hooks.
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/forms/custom_control.h"
#include "platform/forms/format.h"
#include "platform/forms/forms.h"
#include "platform/forms/services.h"
#include "platform/windows/message_box.h"
#include "tests/support/form_widgets.h"
#include "tests/support/temp_dir.h"

namespace {

using forms::Event;
using forms::Value;

// Returns null when the description does not load, with the loader's message in the test output.
// It uses EXPECT because ASSERT needs a function returning void, so a caller that must not go on
// without a form asserts the result itself.
std::unique_ptr<forms::Form> Build(const std::string &text) {
    std::string error;
    auto form = forms::LoadFormFromText(text, &error);
    EXPECT_TRUE(form) << error;
    return form;
}

using testsupport::WindowOf;

// The toolkit widget of a control: found by its place in the window.
template <class W> W *Child(const std::string &form, int n = 0) {
    // Takes the n-th widget of type W in the order findChildren gives, at whatever depth it lies.
    // A missing window and too small a count both give null, so callers can test the one result.
    QWidget *window = WindowOf(form);
    const QList<W *> all = window ? window->findChildren<W *>() : QList<W *>();
    return n < all.size() ? all[n] : nullptr;
}

// Key events and focus need an active window, and activation arrives through the event loop, hence
// the wait. A failed ASSERT leaves this helper and not the calling test.
void ShowAndActivate(forms::Form &form) {
    form.Show();
    QWidget *w = WindowOf(form.Name());
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Shared by many tests below, which rely on its details. TxtEditor is the one multi-line box, so
// Child<QPlainTextEdit> finds it at index 0. mnuFile comes before mnuEdit, which makes mnuEdit the
// second action of the menu bar. Lengths are twips: at 15 a pixel, Left 1500 is pixel 100 and
// Width 9000 is 600 pixels.
const char *kEditorForm = R"FRM(Form FrmEdit
  Caption = "編集"
  Left = 1500
  Top = 750
  Width = 9000
  Height = 6000
  Control TextBox TxtEditor
    MultiLine = True
    ScrollBars = 2
    Left = 150
    Top = 300
    Width = 3000
    Height = 1500
    BackColor = &H00800000&
    ForeColor = &H0000FFFF&
  End
  Control TextBox TxtDate
    Left = 3300
    Top = 0
    Width = 3000
    Height = 330
  End
  Control Label LblBaseSize
    Caption = "W"
    AutoSize = True
    FontName = "ＭＳ 明朝"
    FontSize = 9
  End
  Control CommandButton CmdOk
    Caption = "Ok"
    Left = 3300
    Top = 900
  End
  Control Timer Timer1
    Interval = 3000
  End
  Menu mnuFile
    Caption = "ﾌｧｲﾙ(&F)"
    Menu mnuMinas
      Caption = "前月"
      Shortcut = 1
    End
    Menu mnuExit
      Caption = "終了(&X&ｻ)"
    End
  End
  Menu mnuEdit
    Caption = "編集(&E)"
    Menu mnuEditItem(0)
      Caption = "切り抜き(&T&ｶ)"
      Shortcut = 24
    End
    Menu mnuEditItem(1)
      Caption = "コピー(&C&ｿ)"
      Shortcut = 3
    End
    Menu mnu2
      Caption = "-"
    End
  End
End
)FRM";

TEST(FormsRuntime, BuildsControlsWithTwipsGeometry) {
    auto form = Build(kEditorForm);
    ASSERT_TRUE(form);
    EXPECT_EQ(forms::TwipsPerPixelX(), 15); // the offscreen screen is 96 dpi
    EXPECT_EQ(form->Text("Caption"), "編集");
    EXPECT_EQ(form->Width(), 9000);
    EXPECT_EQ(form->Height(), 6000);
    EXPECT_EQ(form->Left(), 1500);
    QWidget *window = WindowOf("FrmEdit");
    ASSERT_TRUE(window);
    // The outer rectangle: the client area is what the frame leaves of it.
    EXPECT_EQ(window->pos(), QPoint(100, 50));
    // The outer size is 9000 / 15 = 600 by 6000 / 15 = 400 pixels. The widget itself may be
    // smaller by what the frame takes, so the checks allow a range and not one value.
    EXPECT_LE(window->width(), 600);
    EXPECT_GE(window->width(), 590);
    EXPECT_LE(window->height(), 400);
    EXPECT_GE(window->height(), 360);

    forms::Control &editor = (*form)("TxtEditor");
    EXPECT_EQ(editor.TypeName(), "TextBox");
    EXPECT_EQ(editor.Left(), 150);
    EXPECT_EQ(editor.Width(), 3000);
    auto *edit = Child<QPlainTextEdit>("FrmEdit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->geometry(), QRect(10, 20, 200, 100));
    // Colours are written blue, green, red from the high byte down: &H00800000& is blue 128, and
    // &H0000FFFF& is green and red at 255, which is yellow.
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_EQ(editor.Int("BackColor"), 0x800000);

    // The form's client area lies below the menu bar.
    EXPECT_GT(form->Int("ScaleHeight"), 0);
    EXPECT_LT(form->Int("ScaleHeight"), 6000);

    // An auto-sized label is as large as its caption.
    forms::Control &base = (*form)("LblBaseSize");
    EXPECT_GT(base.Width(), 0);
    EXPECT_GT(base.Height(), base.Width() / 2);
    const int32_t w1 = base.Width();
    // The label has to grow within the Set call itself: no events are processed between the new
    // caption and the reading of the width.
    EXPECT_TRUE(base.Set("Caption", "WW"));
    EXPECT_GT(base.Width(), w1);

    // 300, 450, 1500 and 750 twips are 20, 30, 100 and 50 pixels, and the widget has moved by the
    // time Move returns.
    EXPECT_TRUE(editor.Move(300, 450, 1500, 750));
    EXPECT_EQ(edit->geometry(), QRect(20, 30, 100, 50));
    EXPECT_EQ(editor.Set("Width", -1).number, forms::kErrInvalidValue);
    EXPECT_EQ(editor.Set("NoSuchThing", 1).number, forms::kErrNotSupported);
    // Noted for the tests' main, which fails on a name no control has.
    EXPECT_EQ(forms::TakeUnknownProperties(), std::vector<std::string>{"TxtEditor.NoSuchThing"});
    // MultiLine can be given in the description but not changed on a living control, so even a
    // valid value is answered with the read-only error.
    EXPECT_EQ(editor.Set("MultiLine", false).number, forms::kErrReadOnly);
    EXPECT_EQ(form->Find("Nothing"), nullptr);
    // "Form" stands for the form itself, whatever its own name is. Handlers are bound to the form
    // under the same word.
    EXPECT_EQ(form->Find("Form"), form.get());

    EXPECT_GT(form->TextHeight("A"), 0);
    EXPECT_GT(form->TextWidth("あ"), 0);
    EXPECT_GT(forms::ScreenWidth(), 0);
}

// The faces the forms name are drawn with the fonts the setup installs, and a
// control still reports the name it was given.
TEST(FormsRuntime, AliasedFaceNamesDrawWithTheInstalledFamily) {
    auto form = Build("Form F\n"
                      "  Control Label L1\n"
                      "    Caption = \"明朝の見本\"\n"
                      "    FontName = \"ＭＳ 明朝\"\n"
                      "  End\n"
                      "  Control Label L2\n"
                      "    Caption = \"ゴシックの見本\"\n"
                      "    FontName = \"ＭＳ ゴシック\"\n"
                      "  End\n"
                      "End\n");
    ASSERT_TRUE(form);
    EXPECT_EQ((*form)("L1").Text("FontName"), "ＭＳ 明朝");
    // allWidgets returns the widgets of the whole application, so the labels are told apart by
    // their captions. QFontInfo gives the family that is really drawn with, where the label's own
    // font would give the one asked for.
    std::map<QString, QString> drawnWith;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *label = qobject_cast<QLabel *>(w))
            drawnWith[label->text()] = QFontInfo(label->font()).family();
    EXPECT_EQ(drawnWith[QString::fromUtf8("明朝の見本")], QStringLiteral("IPAMincho"));
    EXPECT_EQ(drawnWith[QString::fromUtf8("ゴシックの見本")], QStringLiteral("IPAGothic"));
}

// A binding whose control or event the form does not have would never run:
// it is reported, with the pair, instead of failing silently.
TEST(FormsRuntime, ABindingOfAnUnknownControlOrEventIsReported) {
    auto form = Build(kEditorForm);
    ASSERT_TRUE(form);
    struct Case {
        const char *Control, *Event;
        bool Reported;
    };
    // The form answers both to "Form" and to its own name. Two of the bad pairs are misspelt on
    // purpose, one in the event and one in the control. In the last, Timer is a genuine event
    // name, but not one the form raises.
    const Case cases[] = {
        {"TxtEditor", "Change", false}, {"TxtEditor", "KeyPress", false},
        {"Form", "Load", false},        {"FrmEdit", "Unload", false},
        {"TxtEditor", "Chnage", true},  {"TxtEdtor", "Change", true},
        {"Form", "Timer", true},
    };
    for (const Case &c : cases) {
        // The list of faults keeps growing over the process, so the test compares its length
        // before and after the binding instead of expecting a fixed number.
        const std::size_t before = forms::BindingFaults().size();
        form->On(c.Control, c.Event, [](Event &) {});
        const auto faults = forms::BindingFaults();
        ASSERT_EQ(faults.size(), before + (c.Reported ? 1 : 0)) << c.Control << " " << c.Event;
        if (c.Reported) {
            // The report has to name the event between a space and a colon, as in " Chnage:", so
            // that the wrong pair can be found from the message alone.
            EXPECT_NE(faults.back().find(std::string(" ") + c.Event + ":"), std::string::npos)
                << faults.back();
        }
    }
}

TEST(FormsRuntime, MultiLineTextSpeaksCrLfAndSelections) {
    auto form = Build(kEditorForm);
    forms::Control &editor = (*form)("TxtEditor");
    int changes = 0;
    form->On("TxtEditor", "Change", [&](Event &) { ++changes; });
    // A text of several lines set in one go raises Change once, not once a line. The toolkit's box
    // keeps lone LF characters, and the CR LF pairs are put back when Text is read.
    EXPECT_TRUE(editor.Set("Text", "朝\r\n昼\r\n"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor.Text("Text"), "朝\r\n昼\r\n");
    auto *edit = Child<QPlainTextEdit>("FrmEdit");
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("朝\n昼\n"));

    // Positions count CR LF as two characters.
    EXPECT_TRUE(editor.Set("SelStart", 3));
    EXPECT_TRUE(editor.Set("SelLength", 1));
    EXPECT_EQ(editor.Text("SelText"), "昼");
    EXPECT_EQ(editor.Int("SelStart"), 3);
    EXPECT_TRUE(editor.Set("SelStart", 0));
    // In this text 朝 is at 0, CR at 1, LF at 2 and 昼 at 3, so four positions from 0 reach just
    // past 昼. Positions count characters, not the bytes of the UTF-8 string.
    EXPECT_TRUE(editor.Set("SelLength", 4));
    EXPECT_EQ(editor.Text("SelText"), "朝\r\n昼");
    EXPECT_EQ(editor.Int("SelLength"), 4);
    // Setting SelText replaces the selected four characters with one, which leaves 夜, CR and LF.
    EXPECT_TRUE(editor.Set("SelText", "夜"));
    EXPECT_EQ(editor.Text("Text"), "夜\r\n");
    // A start past the end is accepted and pulled back to the length of the text: 夜, CR and LF
    // make 3.
    EXPECT_TRUE(editor.Set("SelStart", 1000));
    EXPECT_EQ(editor.Int("SelStart"), 3);

    // Line ends in and out: CR LF, a lone LF or CR (each a line of the box),
    // blank lines, and more lines than the toolkit's replace took at once.
    std::string many, manyOut;
    // Even lines end in LF and odd ones in CR LF, so the input is mixed throughout, while the
    // expected text has CR LF on all 5000 lines.
    for (int i = 0; i < 5000; ++i) {
        many += std::to_string(i) + (i % 2 ? "\r\n" : "\n");
        manyOut += std::to_string(i) + "\r\n";
    }
    // A text without a final line end must not gain one, and the empty text stays empty. Each pair
    // goes through the same box in turn, so a new text must also replace the former one
    // completely.
    for (const auto &[in, out] : std::vector<std::pair<std::string, std::string>>{
             {"", ""},
             {"朝", "朝"},
             {"\r\n\r\n", "\r\n\r\n"},
             {"朝\n昼", "朝\r\n昼"},
             {"朝\r昼\r\n", "朝\r\n昼\r\n"},
             {"\r\n末", "\r\n末"},
             {many, manyOut},
         }) {
        EXPECT_TRUE(editor.Set("Text", in));
        EXPECT_EQ(editor.Text("Text"), out) << in.substr(0, 40);
    }

    forms::Control &date = (*form)("TxtDate");
    // MaxLength also limits what the program sets, not just typing: 12345 is cut to its first
    // three characters, and the Set still succeeds.
    EXPECT_TRUE(date.Set("MaxLength", 3));
    EXPECT_TRUE(date.Set("Text", "12345"));
    EXPECT_EQ(date.Text("Text"), "123");
    EXPECT_TRUE(date.Set("Locked", true));
    EXPECT_TRUE(date.Bool("Locked"));
}

TEST(FormsRuntime, KeysReachHandlersAndCanBeSwallowed) {
    auto form = Build(kEditorForm);
    std::vector<std::string> seen;
    // A handler answers by changing the event it is given. With keyCode set to 0 the key ends
    // here: no KeyPress follows and the box gets nothing.
    form->On("TxtEditor", "KeyDown", [&](Event &e) {
        seen.push_back("down " + std::to_string(e.keyCode) + "/" + std::to_string(e.shift));
        if (e.keyCode == forms::kKeyReturn && e.shift == forms::kShiftMask)
            e.keyCode = 0; // Shift+Enter commits, the box never sees it
    });
    form->On("TxtEditor", "KeyPress", [&](Event &e) {
        seen.push_back("press " + std::to_string(e.keyAscii));
        // A keyAscii of 0 drops the character, and another value replaces it: x never reaches the
        // text, and b arrives as B.
        if (e.keyAscii == 'x')
            e.keyAscii = 0;
        if (e.keyAscii == 'b')
            e.keyAscii = 'B';
    });
    // Counted from before the window is shown, so the expected 1 covers showing, activating and
    // SetFocus together. Focus the box already has must not raise GotFocus again.
    int focus = 0;
    form->On("TxtEditor", "GotFocus", [&](Event &) { ++focus; });
    ShowAndActivate(*form);
    forms::Control &editor = (*form)("TxtEditor");
    ASSERT_TRUE(editor.SetFocus());
    EXPECT_TRUE(editor.HasFocus());
    EXPECT_EQ(focus, 1);

    auto *edit = Child<QPlainTextEdit>("FrmEdit");
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_X);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(editor.Text("Text"), "a\r\n");
    // A and X each give a down and a press, though x is then dropped. Shift+Enter gives the Shift
    // key first (16), then Enter with shift 1, and no press because the handler cleared it. The
    // plain Enter passes through and adds the CR LF after the a.
    const std::vector<std::string> expected = {"down 65/0", "press 97",  "down 88/0", "press 120",
                                               "down 16/1", "down 13/1", "down 13/0", "press 13"};
    EXPECT_EQ(seen, expected);
    QTest::keyClick(edit, Qt::Key_B); // changed by the handler, raised once
    EXPECT_EQ(editor.Text("Text"), "a\r\nB");
    // Two more entries, the down and the press of the B key. Had the replaced character been sent
    // round again as a new key, there would be more.
    EXPECT_EQ(seen.size(), expected.size() + 2);

    // A hidden control cannot take the focus.
    EXPECT_TRUE(editor.Set("Visible", false));
    EXPECT_EQ(editor.SetFocus().number, forms::kErrInvalidCall);
}

TEST(FormsRuntime, KeyPreviewGivesTheFormEveryKeyFirst) {
    auto form = Build("Form FrmTimeIns\n  KeyPreview = True\n"
                      "  Control Label LblMin\n    Caption = \"30\"\n  End\n"
                      "  Control CommandButton CmdOk\n    Caption = \"Ok\"\n  End\n"
                      "End\n");
    forms::Control &minutes = (*form)("LblMin");
    form->On("Form", "KeyDown", [&](Event &e) {
        // The focus is on the button, yet the form's handler runs first. The caption is read as a
        // number, so "30" becomes 40 and is written back with two digits. Clearing keyCode keeps
        // the arrow from the button.
        if (e.keyCode == forms::kKeyRight) {
            EXPECT_TRUE(minutes.Set("Caption", forms::Format(minutes.Int("Caption") + 10, "00")));
            e.keyCode = 0;
        }
    });
    int clicks = 0;
    form->On("CmdOk", "Click", [&](Event &) { ++clicks; });
    ShowAndActivate(*form);
    ASSERT_TRUE((*form)("CmdOk").SetFocus());
    auto *button = Child<QPushButton>("FrmTimeIns");
    QTest::keyClick(button, Qt::Key_Right);
    EXPECT_EQ(minutes.Text("Caption"), "40");
    // The handler leaves Space alone, so it goes on to the focused button and presses it.
    // KeyPreview lets the form look first but does not take the keys away.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

TEST(FormsRuntime, ControlArrayElementsCopyTheDesignedProperties) {
    auto form = Build("Form F\n"
                      "  Control Label Label1(0)\n    Caption = \"時\"\n    Left = 300\n"
                      "    Width = 450\n  End\n"
                      "  Control Label Label1(1)\n    Caption = \"分\"\n  End\n"
                      "End\n");
    std::vector<int> clicked, mouseUps;
    form->On("Label1", "Click", [&](Event &e) { clicked.push_back(e.index); });
    form->On("Label1", "MouseUp", [&](Event &e) { mouseUps.push_back(e.index); });
    // Changed before the new element is loaded, so that a copy of the current caption could be
    // told from a copy of the designed one.
    EXPECT_TRUE((*form)("Label1", 0).Set("Caption", "changed"));
    // The new element takes its caption and Left from element 0, not from element 1, whose caption
    // is 分. It starts hidden and stays so until the program sets Visible.
    ASSERT_TRUE(form->LoadElement("Label1", 2));
    forms::Control &two = (*form)("Label1", 2);
    EXPECT_EQ(two.Index(), 2);
    EXPECT_EQ(two.Text("Caption"), "時"); // designed, not current
    EXPECT_EQ(two.Left(), 300);
    EXPECT_FALSE(two.Visible());
    // An index in use and a name without an array are different errors, so a caller can tell a
    // repeated load from a misspelt name.
    EXPECT_EQ(form->LoadElement("Label1", 2).number, forms::kErrAlreadyLoaded);
    EXPECT_EQ(form->LoadElement("Nothing", 1).number, forms::kErrNoSuchElement);

    EXPECT_TRUE(two.Set("Visible", true));
    ShowAndActivate(*form);
    QWidget *window = WindowOf("F");
    QList<QWidget *> labels;
    // The list follows the order in which the labels were made, so labels[2] is the loaded element
    // 2. It lies at the same place as element 0, but mouseClick sends its events straight to the
    // widget given, so the overlap does not matter.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->inherits("QLabel"))
            labels << w;
    ASSERT_EQ(labels.size(), 3);
    QTest::mouseClick(labels[2], Qt::LeftButton);
    QTest::mouseClick(labels[0], Qt::LeftButton);
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));
    // One click raises MouseUp as well as Click, both with the index of the element that was hit.
    EXPECT_EQ(mouseUps, clicked);
    EXPECT_TRUE(form->UnloadElement("Label1", 2));
    EXPECT_EQ(form->Find("Label1", 2), nullptr);
}

TEST(FormsRuntime, MenusWithCaptionsShortcutsAndDisabledParents) {
    auto form = Build(kEditorForm);
    std::vector<std::string> clicks;
    // The name is captured by value because the loop variable changes. One binding to mnuEditItem
    // serves both of its elements, and e.index tells them apart. For a control outside an array
    // the index is -1, hence "mnuMinas-1" below.
    for (const char *name : {"mnuMinas", "mnuEditItem", "mnuEdit"})
        form->On(name, "Click", [&, name](Event &e) {
            clicks.push_back(std::string(name) + std::to_string(e.index));
        });
    ShowAndActivate(*form);
    forms::Control &exit = (*form)("mnuExit");
    EXPECT_EQ(exit.Text("Caption"), "終了(&X&ｻ)");
    EXPECT_EQ((*form)("mnuEditItem", 0).Int("Shortcut"), 24);

    QWidget *window = WindowOf("FrmEdit");
    // Ctrl+A is the shortcut of mnuMinas. Its parent mnuFile has no handler here, so the item's
    // own Click is the sole entry this key adds.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // The menu's Ctrl+C comes before the text box's own copy; its menu's
    // Click comes first, as when the menu is opened.
    ASSERT_TRUE((*form)("TxtEditor").SetFocus());
    QTest::keyClick(Child<QPlainTextEdit>("FrmEdit"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clicks, (std::vector<std::string>{"mnuMinas-1", "mnuEdit-1", "mnuEditItem1"}));

    // Under a disabled menu an item's shortcut does nothing.
    EXPECT_TRUE((*form)("mnuFile").Set("Enabled", false));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // Still the three entries from before: the key was ignored. Enabling the parent again brings
    // the shortcut back without touching the item, and the count goes to 4.
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_TRUE((*form)("mnuFile").Set("Enabled", true));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(clicks.size(), 4u);

    forms::Control &item = (*form)("mnuEditItem", 1);
    EXPECT_TRUE(item.Set("Checked", true));
    EXPECT_TRUE(item.Bool("Checked"));
    EXPECT_TRUE(item.Set("Enabled", false));
    EXPECT_FALSE(item.Bool("Enabled"));
    // The value 27 lies outside the shortcuts the menu knows and is refused, where 1, 3 and 24 in
    // the description were taken.
    EXPECT_EQ(item.Set("Shortcut", 27).number, forms::kErrInvalidValue);

    // Opening a top-level menu raises its Click.
    auto *bar = Child<QMenuBar>("FrmEdit");
    ASSERT_TRUE(bar);
    // The second action of the bar is mnuEdit, since the bar follows the order of the description.
    QMenu *edit = bar->actions()[1]->menu();
    ASSERT_TRUE(edit);
    // popup returns at once, where exec would wait for a choice. Hiding the menu right after it
    // keeps it from holding the input for what follows, and the Click has been raised by then.
    edit->popup(QPoint(0, 0));
    edit->hide();
    EXPECT_EQ(clicks.back(), "mnuEdit-1");
}

TEST(FormsRuntime, LoadShowUnloadAndCancel) {
    auto form = Build(kEditorForm);
    std::vector<std::string> order;
    bool refuse = true;
    // Load is raised by the first Show, and its handler calls Show again from inside. With the two
    // calls below that makes three, yet Load and Activate may each come just once.
    form->On("Form", "Load", [&](Event &) {
        order.push_back("Load");
        form->Show(); // the load handler shows its own form
    });
    form->On("Form", "Activate", [&](Event &) { order.push_back("Activate"); });
    form->On("FrmEdit", "Resize", [&](Event &) { order.push_back("Resize"); });
    form->On("Form", "QueryUnload", [&](Event &e) {
        order.push_back("QueryUnload" + std::to_string(e.unloadMode));
        e.cancel = refuse;
    });
    form->On("Form", "Unload", [&](Event &) { order.push_back("Unload"); });
    form->Show();
    form->Show();
    EXPECT_EQ(std::count(order.begin(), order.end(), "Load"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "Activate"), 1);
    // Dropped because showing the window may have raised Resize too, and the next check wants the
    // one caused by the new width alone.
    order.clear();

    EXPECT_TRUE(form->Set("Width", 7500));
    // The toolkit reports the new size through its event loop, so the events must run before the
    // order is read.
    QApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"Resize"}));
    order.clear();

    // The handler refuses this time, so the form stays loaded and visible. A close by the user
    // asks with mode 0, the program's own Unload below asks with mode 1, and Unload is raised only
    // after the second question was not cancelled.
    WindowOf("FrmEdit")->close(); // the frame's close box
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_TRUE(form->Visible());
    refuse = false;
    EXPECT_TRUE(form->Unload());
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(order, (std::vector<std::string>{"QueryUnload0", "QueryUnload1", "Unload"}));
}

// Left, Top, Width and Height are the outer rectangle: the frame the window
// system adds once the window is shown (two pixels a side on the offscreen
// platform) comes off the client area, not on top of the size asked for, in
// the normal state and back from maximised; a place off the screen is moved
// onto it when the window is shown.
TEST(FormsRuntime, GeometryIsTheOuterRectangleFrameIncluded) {
    const int tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
    struct Case {
        const char *what;
        int left, top, width, height; // twips, set before the window is shown
        int shownLeft, shownTop;      // where it is shown
    };
    // The screen is measured in pixels and the form in twips, so sw and sh are converted once here
    // for the cases below.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int sw = screen.width() * tx, sh = screen.height() * ty;
    // A form too far right or down is moved until its far edges meet those of the screen: with its
    // width of 9000 its left becomes sw - 9000. One that starts before the screen goes to 0, 0.
    // The size does not change in these cases.
    for (const Case &c : {
             Case{"on the screen", 1500, 750, 9000, 6000, 1500, 750},
             Case{"past the right and bottom", 3 * sw, 2 * sh, 9000, 6000, sw - 9000, sh - 6000},
             Case{"before the left and top", -5000, -3000, 9000, 6000, 0, 0},
         }) {
        SCOPED_TRACE(c.what);
        auto form = Build(kEditorForm);
        EXPECT_TRUE(form->Move(c.left, c.top, c.width, c.height));
        ShowAndActivate(*form);
        QApplication::processEvents();
        QWidget *w = WindowOf("FrmEdit");
        // The margins are known only once the window is on the screen. The assertion below keeps
        // the test from passing without having tried a frame at all.
        const QMargins frame = w->windowHandle()->frameMargins();
        ASSERT_FALSE(frame.isNull()) << "the platform draws no frame";
        const QRect outer = w->geometry().marginsAdded(frame);
        EXPECT_EQ(outer, QRect(c.shownLeft / tx, c.shownTop / ty, c.width / tx, c.height / ty));
        EXPECT_EQ(form->Left(), c.shownLeft);
        EXPECT_EQ(form->Top(), c.shownTop);
        EXPECT_EQ(form->Width(), c.width);
        EXPECT_EQ(form->Height(), c.height);
        // With two pixels on either side the client width is 9000 - 4 * 15 = 8940 twips.
        EXPECT_EQ(form->Int("ScaleWidth"), c.width - (frame.left() + frame.right()) * tx);

        // Set while shown, the outer size is still what was asked for.
        EXPECT_TRUE(form->Set("Width", 7500));
        QApplication::processEvents();
        EXPECT_EQ(form->Width(), 7500);
        EXPECT_EQ(w->geometry().marginsAdded(frame).width(), 7500 / tx);

        // Maximised and back: the normal geometry reads back at once.
        EXPECT_TRUE(form->Set("WindowState", 2));
        QApplication::processEvents();
        EXPECT_EQ(form->Int("WindowState"), 2);
        EXPECT_NE(form->Width(), 7500);
        // The Normal values hold the rectangle to return to, including the width of 7500 set a
        // moment ago, while Width itself now gives the maximised size. They can be read but not
        // set.
        EXPECT_EQ(form->Int("NormalLeft"), c.shownLeft) << "kept while maximised";
        EXPECT_EQ(form->Int("NormalTop"), c.shownTop);
        EXPECT_EQ(form->Int("NormalWidth"), 7500);
        EXPECT_EQ(form->Int("NormalHeight"), c.height);
        EXPECT_EQ(form->Set("NormalWidth", 100).number, forms::kErrReadOnly);
        EXPECT_TRUE(form->Set("WindowState", 0));
        // Read before events are processed on purpose: the form must not report the maximised size
        // in the meantime. The window itself is checked after the events have run.
        EXPECT_EQ(form->Left(), c.shownLeft);
        EXPECT_EQ(form->Top(), c.shownTop);
        EXPECT_EQ(form->Width(), 7500);
        EXPECT_EQ(form->Height(), c.height);
        QApplication::processEvents();
        // The margins are asked for again instead of reusing frame, since they belong to the
        // window's present state.
        EXPECT_EQ(w->geometry().marginsAdded(w->windowHandle()->frameMargins()),
                  QRect(c.shownLeft / tx, c.shownTop / ty, 7500 / tx, c.height / ty));
        EXPECT_TRUE(form->Unload());
    }
}

// Once a window has had a frame, a form sized before it is shown is taken
// to get the same: a dialog laid out from its client area before it is
// shown keeps that client area when the frame comes.
TEST(FormsRuntime, AFormSizedBeforeItIsShownHasItsClientAreaAtOnce) {
    // This form serves only to get a framed window onto the screen, so that the frame's size is
    // known before the second form is built.
    auto first = Build(kEditorForm);
    ShowAndActivate(*first);
    QApplication::processEvents();
    EXPECT_TRUE(first->Unload());

    auto form = Build(kEditorForm);
    EXPECT_TRUE(form->Move(1500, 750, 9000, 6000));
    // Taken before the second form is shown and compared afterwards. Without the known frame the
    // client width would read as the full 9000 and shrink on showing.
    const int64_t before = form->Int("ScaleWidth");
    EXPECT_LT(before, 9000) << "the frame is left out of the client area";
    ShowAndActivate(*form);
    QApplication::processEvents();
    EXPECT_EQ(form->Int("ScaleWidth"), before);
    EXPECT_EQ(form->Width(), 9000);
    EXPECT_TRUE(form->Unload());
}

// A window larger than the screen is shown as large as the screen.
TEST(FormsRuntime, AWindowLargerThanTheScreenIsFittedIntoIt) {
    const int tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
    auto form = Build(kEditorForm);
    // Three screens wide and two high. What comes out is the available area of the screen with the
    // frame counted in, so the outer rectangle and not the client area fills it.
    EXPECT_TRUE(form->Move(0, 0, 3 * forms::ScreenWidth(), 2 * forms::ScreenHeight()));
    ShowAndActivate(*form);
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->Width(), screen.width() * tx);
    EXPECT_EQ(form->Height(), screen.height() * ty);
    QWidget *w = WindowOf("FrmEdit");
    EXPECT_EQ(w->geometry().marginsAdded(w->windowHandle()->frameMargins()), screen);
    EXPECT_TRUE(form->Unload());
}

TEST(FormsRuntime, ModalFormReturnsWhenClosed) {
    auto main = Build(kEditorForm);
    auto dialog = Build("Form frmAbout\n  Caption = \"バージョン情報\"\n"
                        "  Control CommandButton Command1\n    Caption = \"Ok\"\n"
                        "    Default = True\n  End\nEnd\n");
    dialog->On("Command1", "Click", [&](Event &) { dialog->Unload(); });
    main->Show();
    bool pressed = false;
    // Queued before ShowModal because that call does not return until the dialog is closed. The
    // lambda then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget *w = WindowOf("frmAbout");
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        // The key goes to the window and not to the button, so it reaches Command1 only through
        // Default. The button's Click handler unloads the dialog, and that ends ShowModal.
        QTest::keyClick(w, Qt::Key_Return); // the default button
        // Remembers whether the key did its work. If it did not, the dialog is unloaded here, so
        // the test fails at the check below instead of hanging in ShowModal.
        pressed = !dialog->IsLoaded();
        if (!pressed)
            dialog->Unload();
    });
    dialog->ShowModal();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(dialog->IsLoaded());
}

TEST(FormsRuntime, TimerRaisesTimer) {
    auto form = Build("Form F\n  Control Timer Timer1\n    Interval = 10\n  End\nEnd\n");
    int ticks = 0;
    form->On("Timer1", "Timer", [&](Event &) { ++ticks; });
    // The form is never shown: a timer runs as soon as it is built with an interval. The limit is
    // long for a slow machine, but the wait ends at the second tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 60000));
    EXPECT_TRUE((*form)("Timer1").Set("Enabled", false));
    const int stopped = ticks;
    // Five intervals of 10 ms, enough for a timer still running to give itself away. Interval
    // keeps its value while the timer is disabled.
    QTest::qWait(50);
    EXPECT_EQ(ticks, stopped);
    EXPECT_EQ((*form)("Timer1").Int("Interval"), 10);
}

TEST(FormsRuntime, DirectoryAndDriveLists) {
    QTemporaryDir temp;
    QDir(temp.path()).mkpath("data/a");
    QDir(temp.path()).mkpath("data/b");
    auto form = Build("Form frmPathSet\n  Control DirListBox Dir1\n  End\n"
                      "  Control DriveListBox Drive1\n  End\nEnd\n");
    forms::Control &dir = (*form)("Dir1");
    int changes = 0;
    form->On("Dir1", "Change", [&](Event &) { ++changes; });
    const std::string data = (temp.path() + "/data").toStdString();
    ASSERT_TRUE(dir.Set("Path", data + "/"));
    EXPECT_EQ(dir.Text("Path"), data); // the list's own form, no trailing separator
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dir.Int("ListCount"), 2);
    EXPECT_EQ(dir.Get("List", 0).AsString(), data + "/a");
    // Indexes from 0 up are the folders inside Path, -1 is Path itself, and lower ones climb to
    // its parents one at a time.
    EXPECT_EQ(dir.Get("List", -1).AsString(), data);
    EXPECT_EQ(dir.Get("List", -2).AsString(), temp.path().toStdString());
    // The root is the last folder above; below it and past the last folder in it there is none.
    const int depth = static_cast<int>(std::count(data.begin(), data.end(), '/')) + 1;
    // For a path such as /tmp/x/data the three separators give a depth of 4: -1 is the folder
    // itself, -2 is /tmp/x, -3 is /tmp and -4 is the root.
    EXPECT_EQ(dir.Get("List", -depth).AsString(), "/");
    forms::Value none;
    EXPECT_EQ(dir.Get("List", -depth - 1, none).number, forms::kErrInvalidValue);
    EXPECT_EQ(dir.Get("List", 2, none).number, forms::kErrInvalidValue);
    EXPECT_EQ(dir.Int("ListIndex"), -1);
    // Choosing an entry does not enter the folder: the list is still that of data when List is
    // read on the next line, and only setting Path moves there.
    EXPECT_TRUE(dir.Set("ListIndex", 1));
    EXPECT_TRUE(dir.Set("Path", dir.Get("List", dir.Int("ListIndex"))));
    EXPECT_EQ(dir.Text("Path"), data + "/b");
    // A folder that does not exist is refused, and the path from before stays in force.
    EXPECT_EQ(dir.Set("Path", data + "/missing").number, forms::kErrPathNotFound);
    EXPECT_EQ(dir.Text("Path"), data + "/b");

    forms::Control &drive = (*form)("Drive1");
    // Any path selects the drive it lies on. Which one that is depends on the machine, so the test
    // checks its first character and that ListIndex points at the same entry.
    EXPECT_TRUE(drive.Set("Drive", data));
    EXPECT_EQ(drive.Text("Drive").substr(0, 1), "/");
    EXPECT_EQ(drive.Get("List", drive.Int("ListIndex")).AsString(), drive.Text("Drive"));
    // The drives are the system's: the program reads them, it lists none.
    EXPECT_EQ(drive.Set("List", 0, "/elsewhere").number, forms::kErrReadOnly);
    EXPECT_EQ(drive.Set("ListCount", 0).number, forms::kErrReadOnly);
    forms::Value past;
    EXPECT_EQ(drive.Get("List", static_cast<int>(drive.Int("ListCount")), past).number,
              forms::kErrInvalidValue);
}

// What the program sets reads back as set, frames and styles included: a
// property the runtime knows is never one it cannot read.
TEST(FormsRuntime, SettingsReadBackAsSet) {
    auto form = Build("Form FrmMain\n"
                      "  Control Label Label1\n  End\n"
                      "  Control TextBox Text1\n  End\n"
                      "  Control Image Image1\n  End\n"
                      "  Custom \"GRID\" Grid Grid1\n  End\n"
                      "End\n");
    const struct {
        const char *control, *property;
        int64_t value;
    } cases[] = {
        {"FrmMain", "BorderStyle", 3}, {"FrmMain", "BackColor", 0x00C0C0C0},
        {"FrmMain", "FontBold", 1},    {"FrmMain", "FontItalic", 1},
        {"Label1", "BorderStyle", 1},  {"Label1", "BackStyle", 1},
        {"Text1", "BorderStyle", 0},   {"Text1", "Alignment", 2},
        {"Image1", "Stretch", 1},      {"Image1", "BorderStyle", 1},
        {"Grid1", "BorderStyle", 0},
    };
    for (const auto &c : cases) {
        forms::Control &control =
            std::string_view(c.control) == "FrmMain" ? *form : (*form)(c.control);
        EXPECT_TRUE(control.Set(c.property, c.value)) << c.control << "." << c.property;
        forms::Value out;
        // The index -1 is for a property that is not a list. This form of Get returns a result
        // next to the value, so a failed read shows as an error and not as a 0 that could equal
        // the expected value.
        EXPECT_TRUE(control.Get(c.property, -1, out)) << c.control << "." << c.property;
        EXPECT_EQ(out.AsInt(), c.value) << c.control << "." << c.property;
    }
    EXPECT_TRUE(forms::TakeUnknownProperties().empty());
}

// Items are added at the end as List(ListCount), changed in place, dropped by
// a smaller ListCount; choosing one raises Click, dropping items does not.
TEST(FormsRuntime, ListBoxItemsAndTheChosenOne) {
    auto form = Build("Form frmSync\n  Control ListBox LstCalendars\n  End\nEnd\n");
    forms::Control &list = (*form)("LstCalendars");
    int clicks = 0;
    form->On("LstCalendars", "Click", [&](Event &) { ++clicks; });
    for (const char *name : {"仕事", "日記", "家族"})
        EXPECT_TRUE(list.Set("List", static_cast<int>(list.Int("ListCount")), name));
    // An index below ListCount changes that item and the index equal to it appends. Index 4 with
    // three items would leave a gap and is refused.
    EXPECT_TRUE(list.Set("List", 1, "日記 (個人)"));
    EXPECT_EQ(list.Set("List", 4, "past the end").number, forms::kErrInvalidValue);
    EXPECT_EQ(list.Int("ListCount"), 3);
    EXPECT_EQ(list.Get("List", 1).AsString(), "日記 (個人)");
    forms::Value out;
    // Reading stops one earlier than writing: index 3 would append when set, but there is nothing
    // there to read.
    EXPECT_EQ(list.Get("List", 3, out).number, forms::kErrInvalidValue);

    EXPECT_EQ(list.Int("ListIndex"), -1);
    EXPECT_EQ(list.Text("Text"), "");
    // A choice made by the program raises Click just as one made by the user would, so a handler
    // must expect it from its own code too.
    EXPECT_TRUE(list.Set("ListIndex", 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.Text("Text"), "家族");
    EXPECT_EQ(list.Set("ListIndex", 3).number, forms::kErrInvalidValue);
    EXPECT_EQ(list.Set("Text", "仕事").number, forms::kErrReadOnly);

    // ListCount can shorten the list but not lengthen it, since new items would have no text.
    EXPECT_EQ(list.Set("ListCount", 4).number, forms::kErrInvalidValue);
    // The chosen item, index 2, is among the two dropped here, and the count of clicks must still
    // stay at 1.
    EXPECT_TRUE(list.Set("ListCount", 1));
    EXPECT_EQ(list.Int("ListCount"), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(forms::TakeUnknownProperties().empty());
}

TEST(FormsRuntime, MessageAndInputBoxHooks) {
    // The log is shared by the whole process, so it is emptied first. The single call expected
    // below is then the one made here.
    platform::ClearMessageBoxLog();
    // With a hook in place its return value is the answer to the box. The log still records the
    // call, with the application title as the caption because none was passed.
    platform::SetMessageBoxHook([](const platform::MessageBoxCall &) { return forms::kNo; });
    forms::SetAppTitle("ベルマー Light");
    EXPECT_EQ(forms::MsgBox("既に ベルマー Light が起動されています。",
                            forms::kYesNo + forms::kExclamation),
              forms::kNo);
    const std::vector<platform::MessageBoxCall> calls = platform::MessageBoxLog();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "ベルマー Light");
    EXPECT_EQ(calls[0].text, "既に ベルマー Light が起動されています。");
    EXPECT_EQ(calls[0].type, static_cast<UINT>(forms::kYesNo + forms::kExclamation));
    platform::SetMessageBoxHook({});

    // The hook answers only when the default is 4, so one hook covers both outcomes: a string is
    // the user's input, and nullopt is a cancel, which the caller gets as an empty string.
    platform::SetInputBoxHook([](const platform::InputBoxCall &c) -> std::optional<std::string> {
        if (c.defaultAnswer == "4")
            return std::string("12");
        return std::nullopt;
    });
    EXPECT_EQ(forms::InputBox("日記の表示行数を1から8の間で入力して下さい", "表示行数の入力", "4"),
              "12");
    EXPECT_EQ(forms::InputBox("?", "t", "0"), ""); // cancelled
    platform::SetInputBoxHook({});
    EXPECT_EQ(forms::InputBox("?", "t", "4"), ""); // nobody to ask: cancelled, not blocked
}

TEST(FormsRuntime, ClipboardText) {
    // Emptied first because the clipboard may hold text from an earlier test. The text set
    // afterwards must keep its CR LF pairs.
    forms::ClipboardClear();
    EXPECT_FALSE(forms::ClipboardHasText());
    forms::ClipboardSetText("朝\r\n昼");
    EXPECT_TRUE(forms::ClipboardHasText());
    EXPECT_EQ(forms::ClipboardGetText(), "朝\r\n昼");
}

TEST(FormsRuntime, PreviousInstanceIsSeenByALaterProcess) {
    // The locks go to a folder of this test's own, which the later copies inherit.
    const testsupport::TempDir records;
    const testsupport::ScopedEnv recordDir("VELMARL_INSTANCE_DIR", records.Path());
    const std::string name = "forms-test";
    // Starts this same test program again with a variable that names the instance to ask about.
    // The copy answers by its exit code: 10 when it sees an earlier instance, 11 when it does not.
    // The environment is read after recordDir is set, so the copy looks in the same folder.
    auto second = [&](const std::string &program) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QMX_FORMS_TEST_PROGRAM", QString::fromStdString(program));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {}); // answers as a second copy

        EXPECT_TRUE(p.waitForFinished(120000)); // a Qt program's start, on a loaded machine
        return p.exitCode();
    };
    // This order matters. The first copy has ended before the parent asks, and must leave nothing
    // behind that counts as running. The parent's own first question then registers it, which is
    // what the next copy sees.
    EXPECT_EQ(second(name), 11);             // nobody runs it yet
    EXPECT_FALSE(forms::PrevInstance(name)); // the first one runs alone
    EXPECT_FALSE(forms::PrevInstance(name)); // and the answer is kept
    EXPECT_EQ(second(name), 10);             // a later copy sees it
    EXPECT_EQ(second(name + "-other"), 11);
}

// A custom control that keeps its properties and refuses some values, as a
// control library's control does.
class FakeControl : public forms::CustomControl {
public:
    bool RaisesEvent(std::string_view e) const override { return e == "Click"; }
    explicit FakeControl(const forms::CustomControlSite &site) : site_(site) {
        // The widget is made as a child of the site's parent, so Qt deletes it with that parent
        // and this class keeps a plain pointer without a destructor.
        widget_ = new QWidget(site.parent);
        widget_->setFocusPolicy(Qt::StrongFocus);
    }
    QWidget *Widget() override { return widget_; }
    forms::Result SetProperty(std::string_view name, int, const Value &v) override {
        if (name == "MonthFontName" && v.AsString() == "Times New Roman")
            return forms::Result{30012, "フォント名が正しくありません。"};
        if (name != "MonthFontName" && name != "Month" && name != "BackColor")
            return forms::Error(forms::kErrNotSupported);
        // Stored before the event is raised, so a Click handler that reads Month back gets the new
        // value. A refused value returns earlier and leaves the former one in place.
        props_[std::string(name)] = v;
        if (name == "BackColor")
            lastBackColor = v.AsInt();
        if (name == "Month") {
            Event e;
            e.name = "Click";
            site_.raise(e);
        }
        return {};
    }
    forms::Result GetProperty(std::string_view name, int, Value &out) const override {
        const auto it = props_.find(std::string(name));
        // A property that was never successfully set counts as not supported. The test below
        // relies on it: MonthFontName is refused at design time, so reading it is noted as an
        // unknown property.
        if (it == props_.end())
            return forms::Error(forms::kErrNotSupported);
        out = it->second;
        return {};
    }
    void Move(int x, int y, int w, int h) override {
        // Counts the call and then leaves the placing to the base class, so the control still
        // moves.
        ++moves;
        CustomControl::Move(x, y, w, h);
    }
    // Static because the controls are made by the form through the registered factory and the test
    // has no pointer to them. Both values are therefore shared by all elements. -1 is no colour,
    // so it shows that none was set yet.
    static inline int moves = 0;
    static inline int64_t lastBackColor = -1;

private:
    forms::CustomControlSite site_;
    QWidget *widget_;
    std::map<std::string, Value> props_;
};

TEST(FormsRuntime, CustomControlsThroughTheLibraryLoader) {
    std::vector<std::string> asked;
    // The form asks for the library in the spelling of the description, QMXLNDR.SO, while the
    // class is registered in lower case: the two are matched without regard to case. The loader's
    // part is to register the classes, and the form then makes the control through the factory.
    forms::SetCustomControlLibraryLoader([&](std::string_view library) {
        asked.emplace_back(library);
        forms::RegisterCustomControlClass("qmxlndr.so", "QMXCalendar",
                                          [](const forms::CustomControlSite &site) {
                                              return std::make_unique<FakeControl>(site);
                                          });
        return true;
    });
    const char *text = "Form FrmMain\n"
                       "  Custom \"QMXLNDR.SO\" QMXCalendar QMXlndr(0)\n"
                       "    MonthFontName = \"Times New Roman\"\n"
                       "    Month = 5\n"
                       "    BackColor = &H00FFFFFF&\n"
                       "    Width = 3600\n"
                       "  End\n"
                       "End\n";
    testing::internal::CaptureStderr();
    auto form = Build(text);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(form);
    EXPECT_EQ(asked, (std::vector<std::string>{"QMXLNDR.SO"}));
    EXPECT_NE(err.find("(3)"), std::string::npos) << err;
    EXPECT_NE(err.find("30012"), std::string::npos) << err;
    EXPECT_NE(err.find("フォント名が正しくありません。"), std::string::npos) << err;

    std::vector<int> clicks;
    // Bound after element 0 was built, so the Click from its designed Month goes unheard. Element
    // 1 is loaded with the handler in place, and its copied Month = 5 raises a Click with index 1.
    form->On("QMXlndr", "Click", [&](Event &e) { clicks.push_back(e.index); });
    ASSERT_TRUE(form->LoadElement("QMXlndr", 1));
    EXPECT_EQ(clicks, (std::vector<int>{1})); // raised by the designed Month
    clicks.clear();
    forms::Control &one = (*form)("QMXlndr", 1);
    EXPECT_EQ(one.Int("Month"), 5);
    // A control's colour is its own property, not the palette of the frame around it.
    EXPECT_EQ(FakeControl::lastBackColor, 0xFFFFFF);
    EXPECT_TRUE(one.Set("BackColor", 0xC0C0C0));
    EXPECT_EQ(FakeControl::lastBackColor, 0xC0C0C0);
    EXPECT_EQ(one.Int("BackColor"), 0xC0C0C0);
    EXPECT_EQ(one.Width(), 3600);
    EXPECT_TRUE(one.Get("MonthFontName").IsEmpty()); // refused at design, refused again
    EXPECT_EQ(forms::TakeUnknownProperties(), std::vector<std::string>{"QMXlndr.MonthFontName"});
    EXPECT_TRUE(one.Set("Month", 6));
    EXPECT_EQ(clicks, (std::vector<int>{1}));
    // The counter covers both elements and the moves made while loading, so just its growth over
    // this one call is checked.
    const int before = FakeControl::moves;
    EXPECT_TRUE(one.Move(0, 1650, 3600, 1650));
    EXPECT_GT(FakeControl::moves, before);
    EXPECT_EQ(one.Top(), 1650);
    EXPECT_FALSE(one.Visible());

    // A library nobody can load: the form is not built, and says why.
    std::string error;
    EXPECT_FALSE(
        forms::LoadFormFromText("Form G\n  Custom nothing.so Thing T\n  End\nEnd\n", &error));
    EXPECT_NE(error.find("(2)"), std::string::npos) << error;
    // The loader set above refers to the local vector asked, so it has to be replaced before this
    // test ends. The later tests get the loader for hosted libraries.
    forms::SetCustomControlLibraryLoader(forms::LoadHostedControlLibrary);
}

// A form's Icon names a picture beside the forms and becomes the window's
// icon (what a window manager shows); a file that is not a picture is refused
// and the icon kept; an empty name takes it away.
TEST(FormsRuntime, FormIconIsAPictureBesideTheForms) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile xpm(dir.filePath("sheet.xpm"));
    ASSERT_TRUE(xpm.open(QIODevice::WriteOnly));
    // A picture of two by two pixels in two colours, r for red and the dot for transparent. The
    // rows "r." and ".r" put red at (0, 0) and nothing at (1, 0), which is what the checks below
    // read.
    xpm.write(
        "/* XPM */\nstatic const char *sheet[] = {\n\"2 2 2 1\",\n\". c None\",\n\"r c #C00000\",\n"
        "\"r.\",\n\".r\"};\n");
    xpm.close();
    QFile text(dir.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QByteArray formsDir = dir.path().toUtf8();
    // Set before the form is built because Icon is looked up in this folder while the description
    // loads. setenv copies the string.
    setenv("QMX_FORMS_DIR", formsDir.constData(), 1);

    testing::internal::CaptureStderr();
    auto form = Build("Form FrmIcon\n  Icon = \"sheet.xpm\"\nEnd\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(form);
    QWidget *window = WindowOf("FrmIcon");
    ASSERT_TRUE(window);
    EXPECT_EQ(form->Text("Icon"), "sheet.xpm");
    // Asked for in the picture's own size, so no scaling blends the pixels and their colours can
    // be compared exactly.
    const QImage icon = window->windowIcon().pixmap(QSize(2, 2)).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixelColor(0, 0), QColor(0xC0, 0, 0));
    EXPECT_EQ(icon.pixelColor(1, 0).alpha(), 0);

    // One file exists but holds plain text, the other does not exist. Both give the same error,
    // and both the property and the window's icon must stay as they were.
    for (const char *refused : {"notes.txt", "missing.xpm"}) {
        const forms::Result result = form->Set("Icon", Value(std::string(refused)));
        EXPECT_EQ(result.number, forms::kErrInvalidValue) << refused;
        EXPECT_EQ(form->Text("Icon"), "sheet.xpm") << refused;
        EXPECT_FALSE(window->windowIcon().isNull()) << refused;
    }
    EXPECT_TRUE(form->Set("Icon", Value(std::string())));
    EXPECT_EQ(form->Text("Icon"), "");
    EXPECT_TRUE(window->windowIcon().availableSizes().isEmpty());
    // Taken away again because the environment belongs to the whole process, and the folder is
    // deleted when this test ends.
    unsetenv("QMX_FORMS_DIR");
}

} // namespace
