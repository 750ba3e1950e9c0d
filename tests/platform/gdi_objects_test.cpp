// Graphics objects: creation, selection, deletion and the live count.
#include <cstring>

#include "tests/platform/gdi_fixture.h"

namespace {

// Exercises the life of pens, brushes and fonts against the live count: creating raises it, a
// successful delete lowers it, and a selected object cannot be deleted. Tests put the old object
// back, or drop or restore the context, before they delete. The fixture's TearDown expects no live
// object, so a test that leaves one behind fails there even if its own checks pass.
class GdiObjects : public GdiImage {};

TEST_F(GdiObjects, EveryCreatedObjectIsCountedUntilDeleted) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(4, 5, 6));
    HFONT font =
        CreateFont(-240, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    ASSERT_TRUE(brush && pen && font);
    EXPECT_EQ(platform::LiveGdiObjects(), 3u);
    GetStockObject(WHITE_BRUSH);
    // Still 3, from the brush, pen and font above.
    EXPECT_EQ(platform::LiveGdiObjects(), 3u) << "stock objects are not counted";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(platform::LiveGdiObjects(), 0u);
}

// The order matters: the first delete fails because the context holds the brush, selecting the old
// one hands it back, and only then does the second delete succeed.
TEST_F(GdiObjects, SelectedObjectIsNotDeletedAndStillCounts) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH)) << "a new context holds the stock brush";
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(platform::LiveGdiObjects(), 1u);
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(GdiObjects, DeletingAContextDeselectsItsObjects) {
    HPEN pen = CreatePen(PS_DOT, 0, 0);
    SelectObject(dc, pen);
    platform::DeleteImageDC(dc);
    // TearDown deletes whatever dc holds, so it is cleared to keep it from deleting this context a
    // second time.
    dc = nullptr;
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(GdiObjects, BadHandlesAreRefusedNotFollowed) {
    int junk = 0;
    HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(&junk);
    HBRUSH gone = CreateSolidBrush(0);
    DeleteObject(gone);
    // Three kinds of bad handle: null, the address of a local int that was never an object, and a
    // brush already deleted.
    for (HGDIOBJ h : {HGDIOBJ{nullptr}, bogus, gone}) {
        EXPECT_FALSE(DeleteObject(h));
        EXPECT_EQ(SelectObject(dc, h), nullptr);
        EXPECT_EQ(GetObjectType(h), 0);
        LOGFONT lf{};
        EXPECT_EQ(GetObject(h, sizeof lf, &lf), 0);
    }
    const RECT r{0, 0, 4, 4};
    // A refused brush must also leave the image untouched, which the check for changed pixels
    // confirms.
    EXPECT_EQ(FillRect(dc, &r, bogus), 0);
    EXPECT_TRUE(Changed().empty());
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "deleting a stock object does nothing";
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST_F(GdiObjects, GetObjectDescribesFonts) {
    HFONT font = CreateFont(-240, 0, 0, 0, 700, 1, 0, 1, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ 明朝");
    LOGFONT lf{};
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), 50);
    EXPECT_EQ(lf.lfHeight, -240);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ 明朝");
    DeleteObject(font);

    // The device-default font of a Japanese system is in the Shift_JIS set.
    EXPECT_EQ(GetObject(GetStockObject(DEVICE_DEFAULT_FONT), sizeof lf, &lf), 50);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
}

TEST_F(GdiObjects, LongFaceNamesAreCutBetweenCharacters) {
    // 11 three-byte characters: only 10 fit the 31 bytes before the zero.
    HFONT font = CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "あいうえおかきくけこさ");
    LOGFONT lf{};
    GetObject(font, sizeof lf, &lf);
    // Ten characters take 30 bytes. The one byte left over cannot hold a whole character, so it
    // stays unused.
    EXPECT_STREQ(lf.lfFaceName, "あいうえおかきくけこ");
    DeleteObject(font);
}

TEST_F(GdiObjects, SaveAndRestoreBringBackObjectsColoursAndMapping) {
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    // Saved before the brush is selected, so restoring also deselects the brush and it can be
    // deleted at the end.
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc, brush);
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    SetMapMode(dc, MM_ANISOTROPIC);
    // A level of −1 means the most recent save. It is used up here, so the same call fails further
    // down.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing saved any more";
    EXPECT_TRUE(DeleteObject(brush)) << "no longer selected anywhere";
}

TEST_F(GdiObjects, ContextStartsWithTheOriginalDefaults) {
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    // The setter returns the previous mode, so its 0 for an unknown mode cannot be mistaken for
    // one. The last check shows that the refused call left TRANSPARENT in force.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, 7), 0) << "an unknown mode is refused";
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
}

} // namespace
