// control-host's design mode against the calendar control library: the
// property list a design-time host shows, the editors run through the
// container with their dialogs driven by the test, and the toolbox picture.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/resource_image.h"
#include "platform/windows/application.h"
#include "platform/windows/message_box.h"
#include "platform/windows/windows.h"
#include "tools/control_host.h"
#include "tools/control_host_design.h"

namespace {

// Hosts a control from a loaded library with the host's run time switched off, builds the design
// panel over it and checks both against the platform's own records. The fixture loads the library,
// creates the control and fills the panel; requests then go through the panel's signals or
// straight to the controlhost functions. Dialogs are answered by a hook, and the results are read
// from the dialog log, the live window count and the lines the panel reports into notes. Hook, log
// and run-time setting are shared by the process, so tests reset them.
constexpr const char *kPrompt = "...をクリックしてください";

// A calendar control hosted at design time with the container's design panel.
class DesignMode : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but not TearDown, which is why TearDown checks what
    // exists before it releases it.
    void SetUp() override {
        platform::EnsureApplication();
        platform::SetHostRunTime(false);
        loaded = controlhost::LoadControlType(QMXLNDR_LIBRARY, "QMXCalendar");
        ASSERT_TRUE(loaded.has_value());
        control = platform::CreateControl(loaded->Type, nullptr, nullptr);
        ASSERT_NE(control, 0u);
        panel = std::make_unique<QWidget>();
        layout = new QVBoxLayout(panel.get());
        table = new QTableWidget(panel.get());
        layout->addWidget(table);
        // The callback writes to notes through this, so the panel must not report after the
        // fixture is gone.
        controlhost::SetUpDesignPanel(layout, table, control,
                                      platform::LibraryModule(loaded->Library),
                                      [this](const std::string &line) { notes.push_back(line); });
        platform::ClearDialogLog();
    }
    // Undoes SetUp in reverse: the hook goes first, the panel before the control it shows, and the
    // control before the library that holds its code. Run time is switched back on for whatever
    // test follows in the process.
    void TearDown() override {
        platform::SetDialogHook({});
        panel.reset();
        if (control != 0)
            platform::DestroyControl(control);
        if (loaded)
            platform::UnloadControlLibrary(loaded->Library);
        platform::SetHostRunTime(true);
    }

    // Looks a property up by the text of its name cell; -1 when the panel has no such row.
    int Row(const std::string &name) const {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text().toStdString() == name)
                return row;
        return -1;
    }
    // The index in the type's property table, which is not the row: the panel leaves out hidden
    // properties.
    int Index(const std::string &name) const { return platform::FindProperty(loaded->Type, name); }
    // Null when the cell holds no widget or one that is not a tool button.
    QToolButton *EditorButton(int row) const {
        return qobject_cast<QToolButton *>(table->cellWidget(row, 2));
    }

    std::optional<controlhost::LoadedType> loaded;
    ControlHandle control = 0;
    std::unique_ptr<QWidget> panel;
    // Both belong to panel through Qt's parent chain and dangle once it is reset.
    QVBoxLayout *layout = nullptr;
    QTableWidget *table = nullptr;
    std::vector<std::string> notes;
};

TEST_F(DesignMode, ListsThePropertiesADesignTimeHostShowsWithTheTwoEditorRowsAndTheirPrompt) {
    std::vector<std::string> names, editors;
    for (const controlhost::DesignRow &row : controlhost::DesignPropertyRows(loaded->Type)) {
        names.push_back(row.Name);
        if (row.EditorOnly)
            editors.push_back(row.Name);
    }
    // Host-standard ones the host names, then the control's own without the hidden ones.
    const std::vector<std::string> own = {
        "Year",       "Month",     "PageBox",        "SelectDays",   "SpecialDays",
        "MonthLabel", "WeekLabel", "(フォント設定)", "HolidayColor", "DayColor",
        "MonthColor", "WeekColor", "BackColor",      "YearVisible",  "(About)"};
    // Year splits the list: everything before it must be a host-standard entry, everything from it
    // on must match own exactly, order included.
    const auto first = std::find(names.begin(), names.end(), "Year");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, names.end()), own);
    for (auto name = names.begin(); name != first; ++name)
        EXPECT_TRUE(IsHostStandardEntry(platform::PropertyTable(loaded->Type)[Index(*name)]))
            << *name;
    EXPECT_EQ(editors, (std::vector<std::string>{"(フォント設定)", "(About)"}));

    // The panel shows the same rows, the prompt as the editor rows' value, not
    // editable in place, with a "..." button on them alone.
    ASSERT_EQ(table->rowCount(), static_cast<int>(names.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const std::string name = table->item(row, 0)->text().toStdString();
        EXPECT_EQ(name, names[row]);
        // The name cell carries the property index as user data, which ties a row to its property
        // whatever its position.
        EXPECT_EQ(table->item(row, 0)->data(Qt::UserRole).toInt(), Index(name)) << name;
        const bool editor = name == "(フォント設定)" || name == "(About)";
        EXPECT_EQ(EditorButton(row) != nullptr, editor) << name;
        EXPECT_EQ((table->item(row, 1)->flags() & Qt::ItemIsEditable) != 0, !editor) << name;
        if (editor) {
            EXPECT_EQ(table->item(row, 1)->text().toStdString(), kPrompt) << name;
        }
    }
    EXPECT_EQ(table->item(Row("WeekLabel"), 1)->text().toStdString(), "日,月,火,水,木,金,土");
}

// The host's place and size are the control window's, in twips (15 a pixel at
// 96 pixels per inch), also when the container moved the window itself; a
// value the program sets moves only its own side.
TEST_F(DesignMode, PlaceAndSizeAreTheControlWindowsInTwips) {
    const auto read = [&](const char *name) {
        return controlhost::ReadPropertyText(control, Index(name), nullptr);
    };
    // At 15 twips a pixel, x 10 gives 150, y 20 gives 300, width 300 gives 4500 and height 250
    // gives 3750.
    MoveWindow(platform::ControlWindow(control), 10, 20, 300, 250, TRUE);
    EXPECT_EQ(read("Left"), "150");
    EXPECT_EQ(read("Top"), "300");
    EXPECT_EQ(read("Width"), "4500");
    EXPECT_EQ(read("Height"), "3750");
    // A false result means the value was accepted. 3000 twips are 200 pixels, which the window's
    // rectangle confirms below, while the height stays at 250 pixels.
    EXPECT_FALSE(controlhost::AssignPropertyText(control, Index("Width"), "3000"));
    EXPECT_EQ(read("Width"), "3000");
    EXPECT_EQ(read("Height"), "3750");
    EXPECT_EQ(read("Left"), "150");
    RECT box{};
    GetWindowRect(platform::ControlWindow(control), &box);
    EXPECT_EQ(box.right - box.left, 200);
    EXPECT_EQ(box.bottom - box.top, 250);
}

// How the user asks for a row's editor.
enum class Ask { Button, NameDoubleClick, ValueDoubleClick };

TEST_F(DesignMode, AnEditorRequestShowsThePopupsDialogAndDestroysThePopupOnceTheDialogHasEnded) {
    // EndCommand is the command id that makes this dialog end itself; the two dialogs do not share
    // one.
    struct Case {
        const char *Row;
        const char *Template;
        const char *Caption;
        int EndCommand;
    };
    const Case cases[] = {
        {"(フォント設定)", "FontsetDlg", "フォントの設定", 200},
        {"(About)", "CopyrightDlg", "ＱＭＸ情報", IDOK},
    };
    for (const Case &c : cases) {
        // Two editors asked for in three ways make six runs on one control. Notes and log are
        // cleared for each run, so the counts below are per request, and a popup left over from
        // one run would spoil the next.
        for (Ask ask : {Ask::Button, Ask::NameDoubleClick, Ask::ValueDoubleClick}) {
            SCOPED_TRACE(std::string(c.Row) + " asked by " + std::to_string(static_cast<int>(ask)));
            notes.clear();
            platform::ClearDialogLog();
            const int row = Row(c.Row);
            ASSERT_GE(row, 0);
            const int windowsBefore = platform::LiveWindowCount();
            bool ran = false;
            // Runs while the dialog is open, inside the click or signal below. It captures locals
            // by reference, so it is taken out again before they go out of scope.
            platform::SetDialogHook([&](HWND dialog) {
                ran = true;
                char caption[64] = {};
                GetWindowText(dialog, caption, sizeof caption);
                EXPECT_STREQ(caption, c.Caption);
                // The popup is still there while its dialog runs: a second
                // request gets no editor.
                EXPECT_GT(platform::LiveWindowCount(), windowsBefore + 1);
                // This call bypasses the panel, so the refusal adds no line to notes, and the
                // log's size of 1 shows it opened no second dialog.
                EXPECT_FALSE(controlhost::RunPropertyEditor(control, Index(c.Row)));
                // Without this command the dialog would stay open and the request below would not
                // return.
                SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(c.EndCommand), 0);
            });
            switch (ask) {
            case Ask::Button:
                ASSERT_NE(EditorButton(row), nullptr);
                EditorButton(row)->click();
                break;
            case Ask::NameDoubleClick:
                emit table->cellDoubleClicked(row, 0);
                break;
            case Ask::ValueDoubleClick:
                emit table->cellDoubleClicked(row, 1);
                break;
            }
            platform::SetDialogHook({});
            // Checked first of all: if the hook never ran, none of the expectations inside it were
            // tested.
            EXPECT_TRUE(ran);
            const auto log = platform::DialogLog();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].Template, c.Template);
            EXPECT_TRUE(log[0].EndedByDialog);
            EXPECT_EQ(log[0].Result, 1);
            EXPECT_EQ(platform::LiveWindowCount(), windowsBefore); // popup and dialog are gone
            // One line when the editor starts and one when it has ended, so both in this order
            // show that the request ran to its end.
            EXPECT_EQ(notes, (std::vector<std::string>{"editor " + std::string(c.Row),
                                                       "editor " + std::string(c.Row) + " 終了"}));
        }
    }
}

TEST_F(DesignMode, CancelDoesNotEndTheFontDialogSoThePopupStaysUntilItsOwnEnd) {
    bool stillOpen = false;
    platform::SetDialogHook([&](HWND dialog) {
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        // Handles whatever the cancel may have posted, so that a delayed close would show before
        // the dialog is looked at.
        platform::PumpMessages();
        // An empty log means no dialog has ended yet; together with the visible window it shows
        // the cancel had no effect.
        stillOpen = IsWindowVisible(dialog) && platform::DialogLog().empty();
        SendMessage(dialog, WM_COMMAND, 200, 0);
    });
    const int windowsBefore = platform::LiveWindowCount();
    EXPECT_TRUE(controlhost::RunPropertyEditor(control, Index("(フォント設定)")));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(platform::LiveWindowCount(), windowsBefore);
    // Destroyed, so the next request opens it again.
    platform::SetDialogHook([](HWND dialog) { SendMessage(dialog, WM_COMMAND, 200, 0); });
    // A popup still alive would make this request return false, as the nested one does in the test
    // before.
    EXPECT_TRUE(controlhost::RunPropertyEditor(control, Index("(フォント設定)")));
}

TEST_F(DesignMode, RowsWithoutAnEditorSayOnDoubleClickOfTheNameAndEditTheirValueInPlace) {
    const int row = Row("Year");
    ASSERT_GE(row, 0);
    const int windowsBefore = platform::LiveWindowCount();
    // Emitting the signal by hand tests the panel's handler alone and opens no cell editor. The
    // value column goes first, so that notes is still empty when it is checked.
    emit table->cellDoubleClicked(row, 1); // the value is edited in place: no request
    EXPECT_TRUE(notes.empty());
    emit table->cellDoubleClicked(row, 0);
    EXPECT_EQ(notes, (std::vector<std::string>{"「Year」のエディタは開けません。"}));
    EXPECT_TRUE(platform::DialogLog().empty());
    EXPECT_EQ(platform::LiveWindowCount(), windowsBefore);
}

TEST_F(DesignMode, ShowsTheToolboxBitmapOfTheRegisteredType) {
    ASSERT_EQ(loaded->Type->ToolboxBitmap, 8000);
    const QImage picture =
        controlhost::ToolboxPicture(platform::LibraryModule(loaded->Library), loaded->Type);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(28, 28));
    // The resource is named by its number as text, and the same picture loaded directly serves as
    // the reference.
    EXPECT_EQ(picture, platform::LoadResourceImage(platform::LibraryModule(loaded->Library),
                                                   platform::ResourceKind::Bitmap, "8000"));
    const auto *label = panel->findChild<QLabel *>(QStringLiteral("toolboxPicture"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pixmap().size(), QSize(28, 28));
    // QImage's comparison also looks at the format, which the way through a pixmap may change, so
    // the image is converted back first.
    EXPECT_EQ(label->pixmap().toImage().convertToFormat(picture.format()), picture);
    // The label sits in a widget of its own, and it is that parent the layout holds.
    EXPECT_EQ(layout->indexOf(label->parentWidget()), 0); // at the top of the panel
}

// Uses another library than the fixture, so it does the fixture's setup and release by itself, in
// the same order.
TEST(DesignModeToolbox, ATypeWithoutItsBitmapSaysSo) {
    platform::EnsureApplication();
    platform::SetHostRunTime(false);
    auto loaded = controlhost::LoadControlType(PROBE_LIBRARY, "HostProbe");
    ASSERT_TRUE(loaded.has_value());
    const HINSTANCE module = platform::LibraryModule(loaded->Library);
    EXPECT_TRUE(controlhost::ToolboxPicture(module, loaded->Type).isNull());
    const ControlHandle control = platform::CreateControl(loaded->Type, nullptr, nullptr);
    ASSERT_NE(control, 0u);
    {
        // The inner scope destroys the panel, with its table and layout, before the control it was
        // set up for.
        QWidget panel;
        auto *layout = new QVBoxLayout(&panel);
        auto *table = new QTableWidget(&panel);
        layout->addWidget(table);
        // The empty callback stands for a host that wants no notes; only the caption is looked at
        // here.
        controlhost::SetUpDesignPanel(layout, table, control, module, {});
        const auto *caption = panel.findChild<QLabel *>(QStringLiteral("toolboxCaption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(),
                  QStringLiteral("HostProbe: ツールボックスのビットマップ 0 がありません。"));
    }
    platform::DestroyControl(control);
    platform::UnloadControlLibrary(loaded->Library);
    platform::SetHostRunTime(true);
}

} // namespace
