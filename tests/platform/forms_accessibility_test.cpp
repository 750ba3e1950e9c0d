// What a screen reader is told of a form, read through Qt's accessibility
// interfaces as the desktop's bridge reads them: a hosted control that
// describes itself as a table is a table of named cells with the program's
// notes; a form window is a frame or a
// dialog; menu items are named without their access keys and tick items are
// check boxes; a locked text box is read-only text.
#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include "platform/forms/custom_control.h"
#include "platform/forms/forms.h"
#include "platform/host/host_runtime.h"
#include "platform/windows/windows.h"
#include "tests/support/form_widgets.h"

namespace {

// A control of three items in a row, the cursor on item Current.
#pragma pack(push, 1)
struct TableInstance {
    // Reached by its offset through kCurrent; TableProc has no code of its own for setting it. The
    // type has to agree with PROPERTY_INT16 there.
    int16_t Current;
};
#pragma pack(pop)

const PropertyDescriptor kCurrent{"Current",
                                  PROPERTY_INT16 | PROPERTY_STORE_FIELD | PROPERTY_READ_FIELD,
                                  offsetof(TableInstance, Current),
                                  0,
                                  0,
                                  nullptr,
                                  0};
// The list ends at the nullptr, so a new property goes before it.
const PropertyDescriptor *const kTableProperties[] = {HostStandardProperty(HOST_PROPERTY_NAME),
                                                      HostStandardProperty(HOST_PROPERTY_INDEX),
                                                      &kCurrent, nullptr};
// No events still takes a list with its end mark.
const EventDescriptor *const kNoEvents[] = {nullptr};

// Answers the host's two questions about the table and its items by filling the caller's structure
// behind lparam and returning 1. All other messages, and items out of range, go to the default
// procedure.
LRESULT TableProc(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto *i = static_cast<TableInstance *>(HostInstanceData(control));
    if (message == HOST_DESCRIBE_TABLE) {
        auto *t = reinterpret_cast<HostTableDescription *>(lparam);
        // Bounded by the size of the name field: a longer name would be cut and still end in a
        // NUL.
        std::snprintf(t->Name, sizeof t->Name, "三つの品");
        t->Rows = 1;
        t->Columns = 3;
        t->Items = 3;
        t->Current = i->Current;
        return 1;
    }
    // Items count from 0, so 0 to 2 are answered. wparam is unsigned, so there is no negative
    // number to check for.
    if (message == HOST_DESCRIBE_ITEM && wparam < 3) {
        auto *d = reinterpret_cast<HostItemDescription *>(lparam);
        std::snprintf(d->Name, sizeof d->Name, "品%d", static_cast<int>(wparam) + 1);
        d->Row = 0;
        d->Column = static_cast<int16_t>(wparam);
        // In the control's own coordinates, with right and bottom just outside the cell: item 2
        // gives left 20, right 30, top 0, bottom 10.
        d->Rect =
            RECT{static_cast<int16_t>(10 * wparam), 0, static_cast<int16_t>(10 * wparam + 10), 10};
        // Worked out from Current at each question, so a moved cursor shows in the next answer
        // without anything being stored per item.
        d->State =
            static_cast<int>(wparam) == i->Current ? HOST_ITEM_CURRENT | HOST_ITEM_SELECTED : 0;
        return 1;
    }
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}

// The same without the two answers: one plain element.
LRESULT PlainProc(ControlHandle control, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Handing both questions to the default procedure is what makes this control plain. The rest
    // is shared with TableProc, so the two types differ in nothing else that a test could pick up
    // by accident.
    if (message == HOST_DESCRIBE_TABLE || message == HOST_DESCRIBE_ITEM)
        return HostDefaultProcedure(control, window, message, wparam, lparam);
    return TableProc(control, window, message, wparam, lparam);
}

// Only the address is used, as a module handle of this program's own; the value is never read.
int g_module;
// The instance size given here is what HostInstanceData later hands to TableProc as a
// TableInstance, so both must name the same structure. "A11yItems" is the name by which the form
// text asks for the type.
const ControlTypeRecord kTableType{0x0200,
                                   0,
                                   &TableProc,
                                   0,
                                   0,
                                   sizeof(TableInstance),
                                   0,
                                   "Items",
                                   "A11yItems",
                                   nullptr,
                                   kTableProperties,
                                   kNoEvents,
                                   2,
                                   0,
                                   255};
// Uses the same instance structure and property list as kTableType, since PlainProc passes
// messages on to TableProc.
const ControlTypeRecord kPlainType{0x0200,
                                   0,
                                   &PlainProc,
                                   0,
                                   0,
                                   sizeof(TableInstance),
                                   0,
                                   "Plain",
                                   "A11yPlain",
                                   nullptr,
                                   kTableProperties,
                                   kNoEvents,
                                   2,
                                   0,
                                   255};

// Looks at direct children only and returns the first match. A null parent gives null, so the
// result of a lookup can be passed in unchecked and a single ASSERT on the end result is enough.
QAccessibleInterface *ChildNamed(QAccessibleInterface *parent, const QString &name) {
    for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) {
        QAccessibleInterface *c = parent->child(i);
        if (c != nullptr && c->text(QAccessible::Name) == name)
            return c;
    }
    return nullptr;
}

class FormsAccessibility : public ::testing::Test {
protected:
    // Runs once for the suite, before any form is loaded. Each type is registered twice: with the
    // host under the module handle, and with the forms under the library name that form text
    // refers to. The text writes "items.so" and the registration "ITEMS.SO", so the match does not
    // depend on case.
    static void SetUpTestSuite() {
        hostlink::Entries = platform::HostEntryTable();
        platform::SetHostRunTime(true);
        HostRegisterControlType(reinterpret_cast<HINSTANCE>(&g_module), &kTableType);
        HostRegisterControlType(reinterpret_cast<HINSTANCE>(&g_module), &kPlainType);
        forms::RegisterHostedControlType("ITEMS.SO", &kTableType);
        forms::RegisterHostedControlType("ITEMS.SO", &kPlainType);
    }
};

TEST_F(FormsAccessibility, AHostedTableOfNamedCellsWithTheProgramsNotes) {
    auto form = forms::LoadFormFromText("Form FrmItems\n"
                                        "  Custom \"items.so\" A11yItems Items\n"
                                        "    Left = 0\n    Top = 0\n"
                                        "    Width = 1500\n    Height = 750\n"
                                        "  End\n"
                                        "  Custom \"items.so\" A11yPlain Plain\n"
                                        "  End\n"
                                        "End\n");
    ASSERT_TRUE(form);
    forms::Control &items = (*form)("Items");
    // Asked by item number, counted from 0. A note is added to the cell's name after a space,
    // making item 1 "品2 祝日"; an empty note adds nothing, so item 0 stays "品1" without a trailing
    // space.
    items.SetAccessibleItemNotes(
        [](int item) { return item == 1 ? std::string("祝日") : std::string(); });
    form->Show();
    QAccessibleInterface *window =
        QAccessible::queryAccessibleInterface(testsupport::WindowOf("FrmItems"));
    ASSERT_TRUE(window);
    QAccessibleInterface *table = nullptr;
    // The table is looked for by its role among all the widgets of the window. The loop would keep
    // the last one found; the count further down shows that there is only one.
    for (QWidget *w : testsupport::WindowOf("FrmItems")->findChildren<QWidget *>())
        if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
            i && i->role() == QAccessible::Table)
            table = i;
    ASSERT_TRUE(table);
    EXPECT_EQ(table->text(QAccessible::Name), "三つの品");
    // An ASSERT, because the lines below use the children without checking them for null.
    ASSERT_EQ(table->childCount(), 3);
    EXPECT_EQ(table->child(0)->text(QAccessible::Name), "品1");
    EXPECT_EQ(table->child(1)->text(QAccessible::Name), "品2 祝日");
    // The form text does not set Current, so it starts at 0 and the first cell is the selected
    // one.
    EXPECT_TRUE(table->child(0)->state().selected);
    EXPECT_FALSE(table->child(1)->state().selected);
    EXPECT_EQ(table->child(1)->role(), QAccessible::Cell);
    EXPECT_EQ(table->indexOfChild(table->child(2)), 2);
    // These comparisons are between pointers: child, cellAt and childAt must hand out the same
    // interface object for a cell, not an equal copy.
    EXPECT_EQ(table->child(2)->parent(), table);
    QAccessibleTableInterface *grid = table->tableInterface();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->cellAt(0, 2), table->child(2));
    // The cell where the control draws it, on the screen.
    const QPoint origin = table->rect().topLeft();
    // Item 2 has left 20 and right 30, so its cell starts 20 to the right of the table's corner
    // and is 10 by 10. The point 25, 5 used next lies inside it.
    EXPECT_EQ(table->child(2)->rect(), QRect(origin + QPoint(20, 0), QSize(10, 10)));
    EXPECT_EQ(table->childAt(origin.x() + 25, origin.y() + 5), table->child(2));

    // A control that does not describe itself is one plain element.
    int tables = 0;
    for (QWidget *w : testsupport::WindowOf("FrmItems")->findChildren<QWidget *>())
        if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w))
            tables += i->role() == QAccessible::Table ? 1 : 0;
    EXPECT_EQ(tables, 1);

    // The cursor moved by the program. (What the bridge is told then is read
    // through the real bus: tests/e2e/velmarl_accessibility_test.sh.)
    ASSERT_TRUE(items.Set("Current", 2));
    EXPECT_TRUE(table->child(2)->state().selected);
    EXPECT_FALSE(table->child(0)->state().selected);
}

TEST_F(FormsAccessibility, FramesDialogsMenusAndLockedText) {
    // The captions cover the ways an access key is written: in brackets, before trailing dots, two
    // keys in one bracket, and a doubled ampersand that stands for a real one. TxtDate is locked
    // and TxtFree is not.
    auto main =
        forms::LoadFormFromText("Form FrmMainA\n"
                                "  Caption = \"ベルマー\"\n"
                                "  Control TextBox TxtDate\n"
                                "    Locked = True\n"
                                "  End\n"
                                "  Control TextBox TxtFree\n"
                                "  End\n"
                                "  Menu mnuFile\n"
                                "    Caption = \"ﾌｧｲﾙ(&F)\"\n"
                                "    Menu mnuSearch\n      Caption = \"検索(&S)...\"\n    End\n"
                                "    Menu mnuBar\n      Caption = \"-\"\n    End\n"
                                "    Menu mnuTick\n      Caption = \"印(&M&ｼ)\"\n    End\n"
                                "    Menu mnuExit\n      Caption = \"終了(&X&ｻ)\"\n    End\n"
                                "    Menu mnuAnd\n      Caption = \"A && B\"\n    End\n"
                                "  End\n"
                                "End\n");
    // BorderStyle 3 is what makes this form a dialog; FrmMainA does not set it and is reported as
    // a plain window.
    auto about = forms::LoadFormFromText("Form frmAboutA\n"
                                         "  Caption = \"バージョン情報\"\n"
                                         "  BorderStyle = 3\n"
                                         "End\n");
    ASSERT_TRUE(main && about);
    // Setting Checked, even to false, is what turns the entry into a tick item. The other entries
    // never have it set and stay ordinary menu items.
    EXPECT_TRUE((*main)("mnuTick").Set("Checked", false));
    EXPECT_TRUE((*main)("TxtDate").Set("Text", "1995年5月3日"));
    (*main)("TxtDate").SetAccessibleName("日付");
    main->Show();
    about->Show();

    QAccessibleInterface *frame =
        QAccessible::queryAccessibleInterface(testsupport::WindowOf("FrmMainA"));
    QAccessibleInterface *dialog =
        QAccessible::queryAccessibleInterface(testsupport::WindowOf("frmAboutA"));
    ASSERT_TRUE(frame && dialog);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "ベルマー");
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "バージョン情報");

    QMenuBar *bar = testsupport::WindowOf("FrmMainA")->findChild<QMenuBar *>();
    ASSERT_TRUE(bar);
    // The caption is "ﾌｧｲﾙ(&F)"; the access key goes together with its brackets.
    QAccessibleInterface *file = ChildNamed(QAccessible::queryAccessibleInterface(bar), "ﾌｧｲﾙ");
    ASSERT_TRUE(file);
    // The entry on the bar has one child, the menu that opens from it, and the items are that
    // menu's children.
    ASSERT_EQ(file->childCount(), 1);
    QAccessibleInterface *menu = file->child(0);
    std::vector<std::pair<QString, QAccessible::Role>> items;
    // Names and roles are gathered in pairs, so one comparison checks order, number, name and
    // role, and a failure prints the whole menu.
    for (int i = 0; i < menu->childCount(); ++i)
        items.emplace_back(menu->child(i)->text(QAccessible::Name), menu->child(i)->role());
    // "検索(&S)..." loses the bracket but keeps the dots, "終了(&X&ｻ)" loses both keys at once, "-"
    // becomes a separator without a name, and "A && B" reads "A & B".
    const std::vector<std::pair<QString, QAccessible::Role>> expected{
        {"検索...", QAccessible::MenuItem}, {"", QAccessible::Separator},
        {"印", QAccessible::CheckBox},      {"終了", QAccessible::MenuItem},
        {"A & B", QAccessible::MenuItem},
    };
    EXPECT_EQ(items, expected);
    QAccessibleInterface *tick = ChildNamed(menu, "印");
    ASSERT_TRUE(tick);
    EXPECT_TRUE(tick->state().checkable);
    EXPECT_FALSE(tick->state().checked);
    // A click leaves the tick as the program has it (here: no handler sets it).
    tick->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Qt flips a checkable action by itself when it is triggered. Here the item and the form's
    // property must both still say unchecked, or the screen reader and the program would disagree.
    EXPECT_FALSE(tick->state().checked);
    EXPECT_FALSE((*main)("mnuTick").Bool("Checked"));
    // The program's own change does reach the item, through the interface fetched before it.
    EXPECT_TRUE((*main)("mnuTick").Set("Checked", true));
    EXPECT_TRUE(tick->state().checked);

    // The text boxes are children of the window's first child, not of the window itself. The box
    // is found by the name given with SetAccessibleName, since a text box has no caption to be
    // named after.
    QAccessibleInterface *date = ChildNamed(
        QAccessible::queryAccessibleInterface(testsupport::WindowOf("FrmMainA"))->child(0), "日付");
    ASSERT_TRUE(date);
    // Both flags are checked because they are separate bits in Qt, and a locked box must not be
    // announced as one that takes typing.
    EXPECT_TRUE(date->state().readOnly);
    EXPECT_FALSE(date->state().editable);
    ASSERT_TRUE(date->textInterface());
    // The end position is exclusive, so the character count as the end gives the whole text. The
    // same text must also come back as the Value below, the other way to ask for it.
    EXPECT_EQ(date->textInterface()->text(0, date->textInterface()->characterCount()),
              "1995年5月3日");
    EXPECT_EQ(date->text(QAccessible::Value), "1995年5月3日");
}

} // namespace
