// Reading form descriptions: the shape of a good one, and the line of a fault.
#include <gtest/gtest.h>

#include "platform/forms/form_description.h"

namespace {

using forms::ControlDescription;

// One description that uses the whole grammar, checked for values, order, array indexes and line
// numbers. Controls and menus come back in separate lists, and menus keep their nesting.
TEST(FormReader, ReadsFormControlsArraysCustomAndNestedMenus) {
    const char *text = "' a form\n"
                       "Form FrmTest\r\n"
                       "  Caption = \"テスト \"\"引用\"\"\"\n"
                       "  Width = 4800\n"
                       "  BackColor = &H00C0C0C0&\n"
                       "  ForeColor = &H80000008&\n"
                       "  FontSize = 9.75\n"
                       "  KeyPreview = True\n"
                       "\n"
                       "  Control TextBox TxtEditor\n"
                       "    MultiLine = True\n"
                       "    Left = -15\n"
                       "  End\n"
                       "  Control Label Label1(0)\n"
                       "  End\n"
                       "  Control Label Label1(1)\n"
                       "    Caption = \"分\"   ' minutes\n"
                       "  End\n"
                       "  Custom \"QMXLNDR.SO\" QMXCalendar QMXlndr(0)\n"
                       "    WeekLabel = \"日,月,火,水,木,金,土\"\n"
                       "  End\n"
                       "  Menu mnuEdit\n"
                       "    Caption = \"編集(&E)\"\n"
                       "    Menu mnuEditItem(0)\n"
                       "      Shortcut = 24\n"
                       "    End\n"
                       "    Menu mnu2\n"
                       "      Menu mnuDeep\n"
                       "      End\n"
                       "    End\n"
                       "  End\n"
                       "  ColWidth(1) = 300\n"
                       "End\n";
    forms::FormDescription d;
    forms::FormReadError e;
    ASSERT_TRUE(forms::ReadFormDescription(text, d, e)) << e.line << ": " << e.message;
    EXPECT_EQ(d.name, "FrmTest");
    // Six properties before the controls and ColWidth(1) after them: those of the form may stand
    // on either side and keep their order.
    ASSERT_EQ(d.properties.size(), 7u);
    // A doubled quote inside a text stands for one quote.
    EXPECT_EQ(d.properties[0].value.AsString(), "テスト \"引用\"");
    EXPECT_EQ(d.properties[0].line, 3);
    EXPECT_EQ(d.properties[2].value.AsInt(), 0xC0C0C0);
    // The hexadecimal value is beyond the largest 32-bit signed number and must wrap to the
    // negative one with the same bits, not be refused.
    EXPECT_EQ(d.properties[3].value.AsInt(), static_cast<int32_t>(0x80000008));
    EXPECT_DOUBLE_EQ(d.properties[4].value.AsDouble(), 9.75);
    EXPECT_TRUE(d.properties[5].value.IsBool() && d.properties[5].value.AsBool());
    EXPECT_EQ(d.properties[6].name, "ColWidth");
    EXPECT_EQ(d.properties[6].index, 1);

    // TxtEditor, the two Label1 elements and the custom control; the menus are not counted here.
    ASSERT_EQ(d.controls.size(), 4u);
    EXPECT_EQ(d.controls[0].type, "TextBox");
    EXPECT_EQ(d.controls[0].properties[1].value.AsInt(), -15);
    EXPECT_EQ(d.controls[2].name, "Label1");
    EXPECT_EQ(d.controls[2].index, 1);
    // The comment after the closing quote is dropped and does not become part of the value.
    EXPECT_EQ(d.controls[2].properties[0].value.AsString(), "分");
    EXPECT_EQ(d.controls[3].kind, ControlDescription::Kind::Custom);
    EXPECT_EQ(d.controls[3].library, "QMXLNDR.SO");
    EXPECT_EQ(d.controls[3].type, "QMXCalendar");

    ASSERT_EQ(d.menus.size(), 1u);
    const ControlDescription &edit = d.menus[0];
    // The second child, mnu2, holds a child of its own, so nesting goes deeper than one level.
    ASSERT_EQ(edit.children.size(), 2u);
    EXPECT_EQ(edit.children[0].index, 0);
    EXPECT_EQ(edit.children[0].properties[0].value.AsInt(), 24);
    ASSERT_EQ(edit.children[1].children.size(), 1u);
    EXPECT_EQ(edit.children[1].children[0].name, "mnuDeep");
}

TEST(FormReader, ReportsTheLineOfEachFault) {
    struct Case {
        const char *text;
        int line;
    };
    const Case cases[] = {
        {"", 0},
        {"Control Label A\nEnd\n", 1},
        {"Form F\n  Caption = \"open\n", 2},
        {"Form F\n  Caption \"x\"\nEnd\n", 2},
        {"Form F\n  Width = 12abc\nEnd\n", 2},
        {"Form F\n  Width = &HZZ\nEnd\n", 2},
        {"Form F\n  Width = Maybe\nEnd\n", 2},
        {"Form F\n  Control Label\n  End\nEnd\n", 2},
        {"Form F\n  Control Label A(99999)\n  End\nEnd\n", 2},
        {"Form F\n  Control Label A\n  End\n  Control Label A\n  End\nEnd\n", 4},
        {"Form F\n  Control Label A(1)\n  End\n  Control Label A(1)\n  End\nEnd\n", 4},
        {"Form F\n  Control Label A(1)\n  End\n  Menu A\n  End\nEnd\n", 4},
        {"Form F\n  Control Label A\n    Control Label B\n    End\n  End\nEnd\n", 3},
        {"Form F\n  Control Label A\n    Menu m\n    End\n  End\nEnd\n", 3},
        {"Form F\n  Custom QMXCalendar\n  End\nEnd\n", 2},
        {"Form F\n  Control Label A\n  End\n", 3},
        {"Form F\nEnd\nCaption = \"x\"\n", 3},
        {"Form F\nForm G\nEnd\n", 2},
        {"Form F\n  Control Label F\n  End\nEnd\n", 2},
        {"Form F\n  Width = 1234567890123456789012\nEnd\n", 2},
        {"Form F\n  Caption = \"\xff\"\nEnd\n", 0},
        {"Form F\n  Caption = \"\xe3\x81\"\nEnd\n", 0},
        {"Form F\n  Control Label AVeryLongNameThatGoesOnAndOnPastFortyCharacters\n  End\nEnd\n",
         2},
        {"Form F\n Menu a\n Menu b\n Menu c\n Menu d\n Menu e\n Menu f\n Menu g\n Menu h\n"
         " Menu i\n",
         10},
    };
    for (const Case &c : cases) {
        // Both are made anew for each case, so a line or message left from the one before cannot
        // pass for a result.
        forms::FormDescription d;
        forms::FormReadError e;
        EXPECT_FALSE(forms::ReadFormDescription(c.text, d, e)) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_FALSE(e.message.empty());
    }
}

} // namespace
